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

class EditorScreenshots : public EditorsTest {
};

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
    GrabShown(d.get(), "BrushDialog");
    d->LStyle->SetTopIndex(14);
    d->LStyle->SetItemIndex(23);
    d->LStyleClick(d->LStyle);
    GrabShown(d.get(), "BrushDialogTextures");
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
        GrabShown(e.get(), ("GradientEditor" + std::to_string(page)).c_str());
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
    GrabShown(&host, "GradientEditorEmbedded");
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
    GrabShown(f.get(), "FontEditor");

    TRirShadow* shadow = chart->Title()->Shadow();
    shadow->SetColor(clGray);
    shadow->SetSize(4);
    std::unique_ptr<TRirShadowEditor> s(RirCreateForm<TRirShadowEditor>(nullptr));
    s->TheShadow = shadow;
    GrabShown(s.get(), "ShadowEditor");
}
