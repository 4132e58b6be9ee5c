// Every dialog drawn off screen as the user would see it. With KELVANOR_SCREENSHOTS set to a folder,
// the pictures are written there to be looked at.

#include "EditorsFixture.h"

#include "platform/forms/ComCtrls.h"
#include "platform/forms/QtForms.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <cstdlib>
#include <set>
#include <string>

namespace {

class EditorScreenshots : public EditorsTest { };

} // namespace

TEST_F(EditorScreenshots, PenDialog)
{
    TChartPen* pen = chart->Title()->Frame();
    pen->SetColor(clNavy);
    pen->SetWidth(3);
    pen->SetStyle(psDashDot);
    std::unique_ptr<TPenDialog> d(RirCreateForm<TPenDialog>(nullptr));
    d->ThePen = pen;
    const QImage image = GrabShown(d.get(), "PenDialog");
    EXPECT_EQ(image.width(), d->Width());

    // The closed style box draws its row through the owner-drawn path: navy sample line.
    QImage combo = d->CBStyle->Impl()->Widget->grab().toImage();
    int navy = 0;
    for (int y = 0; y < combo.height(); ++y)
        for (int x = 0; x < combo.width(); ++x)
            navy += QColor(combo.pixel(x, y)) == QColor(0, 0, 0x80);
    EXPECT_GT(navy, 5);
    if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
        combo.save(QString::fromStdString(std::string(folder) + "/PenDialogStyleBox.png"));
}

TEST_F(EditorScreenshots, BrushDialog)
{
    TChartBrush* brush = chart->Title()->Brush();
    brush->SetStyle(bsDiagCross);
    brush->SetColor(clGreen);
    std::unique_ptr<TBrushDialog> d(RirCreateForm<TBrushDialog>(nullptr));
    d->TheBrush = brush;
    const QImage hatched = GrabShown(d.get(), "BrushDialog");
    // The list marks the brush's style and the colour button shows its colour.
    EXPECT_EQ(d->LStyle->ItemIndex(), static_cast<int>(bsDiagCross));
    EXPECT_TRUE(ShownIn(hatched, d.get(), d->LStyle));
    EXPECT_EQ(SampleOf(hatched, d.get(), d->BColor), ToQColor(clGreen));

    // A texture row gives the brush that picture, and the picture button turns into the one
    // that clears it.
    d->LStyle->SetTopIndex(14);
    d->LStyle->SetItemIndex(23);
    d->LStyleClick(d->LStyle);
    const QImage textured = GrabShown(d.get(), "BrushDialogTextures");
    ASSERT_NE(brush->Image(), nullptr);
    ASSERT_NE(brush->Image()->Graphic(), nullptr);
    EXPECT_FALSE(brush->Image()->Graphic()->Empty());
    EXPECT_EQ(d->Button1->Tag(), 1);
    EXPECT_TRUE(ShownIn(textured, d.get(), d->Button1));
}

TEST_F(EditorScreenshots, GradientEditorTabs)
{
    TRirGradient* g = chart->Title()->GetGradient();
    g->SetVisible(true);
    TRirGradientEditor::DefaultGradient(g, 0);
    std::unique_ptr<TRirGradientEditor> e(RirCreateForm<TRirGradientEditor>(nullptr));
    RirSetTagObject(e.get(), g);
    for (int page = 0; page < e->PageControl1->PageCount(); ++page) {
        e->PageControl1->SetActivePageIndex(page);
        const QImage image = GrabShown(e.get(), ("GradientEditor" + std::to_string(page)).c_str());
        // The chosen page is the one shown, whole, and no other.
        for (int other = 0; other < e->PageControl1->PageCount(); ++other)
            EXPECT_EQ(ShownIn(image, e.get(), e->PageControl1->Pages(other)), other == page) << page << other;
        // The colours page shows the gradient's start and end colours on its buttons.
        if (e->PageControl1->Pages(page) == e->TabSheet1) {
            EXPECT_EQ(SampleOf(image, e.get(), e->BStart), ToQColor(g->StartColor()));
            EXPECT_EQ(SampleOf(image, e.get(), e->BEnd), ToQColor(g->EndColor()));
        }
    }
}

TEST_F(EditorScreenshots, EmbeddedGradientEditor)
{
    TForm host(nullptr);
    host.SetBounds(0, 0, 280, 240);
    host.SetCaption("Embedded");
    auto* panel = new TPanel(&host);
    panel->SetParent(&host);
    panel->SetAlign(alClient);
    TRirGradient g;
    g.SetVisible(true);
    TRirGradientEditor::DefaultGradient(&g, 7);
    auto* editor = new TRirGradientEditor(&host, &g);
    editor->AfterConstruction();
    AddFormTo(editor, panel, &g);
    const QImage image = GrabShown(&host, "GradientEditorEmbedded");
    // Inside the panel, without a frame and without the dialog's own buttons.
    EXPECT_FALSE(editor->Impl()->Widget->isWindow());
    EXPECT_EQ(editor->Parent(), panel);
    EXPECT_TRUE(ShownIn(image, &host, editor->CBDirection));
    EXPECT_TRUE(ShownIn(image, &host, editor->PageControl1));
    EXPECT_FALSE(ShownIn(image, &host, editor->BOk));
    EXPECT_FALSE(ShownIn(image, &host, editor->BCancel));
    EXPECT_TRUE(editor->CBVisible->Checked());
}

TEST_F(EditorScreenshots, FontAndShadowEditors)
{
    TRirFont* font = chart->Title()->Font();
    font->SetColor(clRed);
    font->GetOutLine()->SetColor(clBlue);
    font->GetOutLine()->SetWidth(2);
    font->GetOutLine()->SetVisible(true);
    std::unique_ptr<TRirFontEditor> f(RirCreateForm<TRirFontEditor>(nullptr));
    f->TheFont = font;
    const QImage fontImage = GrabShown(f.get(), "FontEditor");
    // The text sample is filled with the font's colour.
    EXPECT_EQ(ColorAt(fontImage, f.get(), f->SHText, f->SHText->Width() / 2, f->SHText->Height() / 2),
        ToQColor(clRed));
    EXPECT_TRUE(ShownIn(fontImage, f.get(), f->BOutline));

    TRirShadow* shadow = chart->Title()->Shadow();
    shadow->SetColor(clGray);
    shadow->SetSize(4);
    std::unique_ptr<TRirShadowEditor> s(RirCreateForm<TRirShadowEditor>(nullptr));
    s->TheShadow = shadow;
    const QImage shadowImage = GrabShown(s.get(), "ShadowEditor");
    // The size and the colour of the shadow.
    EXPECT_EQ(s->Edit1->Text(), "4");
    EXPECT_TRUE(ShownIn(shadowImage, s.get(), s->Edit1));
    EXPECT_EQ(SampleOf(shadowImage, s.get(), s->BShadowColor), ToQColor(clGray));
}
