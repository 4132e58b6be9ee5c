#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>

#include <memory>

namespace {

// The application's style, counting how often it draws a group box.
class TPaintCounter : public QProxyStyle {
public:
    int Paints = 0;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget) const override
    {
        if (control == CC_GroupBox)
            ++const_cast<TPaintCounter*>(this)->Paints;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

// A form with a group box holding a framed and a frame-less edit, as the control panels have them.
class GroupBoxPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 260, 160);
        // A colour the group box never shows, so that a pixel no one painted over stands out.
        Form->SetColor(clRed);
        Box = new TGroupBox(Form.get());
        Box->SetBounds(8, 4, 240, 140);
        Box->SetCaption("Functions");
        Box->SetParent(Form.get());
        Framed = new TEdit(Form.get());
        Framed->SetBounds(16, 30, 140, 21);
        Framed->SetText("Channel 1");
        Framed->SetParent(Box);
        Bare = new TEdit(Form.get());
        Bare->SetBounds(16, 80, 140, 21);
        Bare->SetBorderStyle(bsNone);
        Bare->SetParent(Box);
        Form->Show();
        Application->ProcessMessages();
        BoxPaints = new TPaintCounter;
        Box->Impl()->Widget->setStyle(BoxPaints);
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        Form.reset();
        delete BoxPaints;
    }

    QLineEdit* Native(TEdit* edit) { return static_cast<QLineEdit*>(edit->Impl()->Widget.data()); }
    // What the form shows on the screen, from the window's back buffer.
    QImage Shown()
    {
        QWidget* window = Form->Impl()->Widget->window();
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<TForm> Form;
    TGroupBox* Box = nullptr;
    TEdit* Framed = nullptr;
    TEdit* Bare = nullptr;
    TPaintCounter* BoxPaints = nullptr;
};

TEST_F(GroupBoxPaint, TheBoxIsPaintedOnlyWhereItStaysVisible)
{
    struct Case {
        const char* what;
        bool framed;
        QRect area; // in the edit
        bool boxPainted;
    };
    const Case cases[] = {
        {"a blink of the cursor in a framed edit", true, QRect(60, 5, 2, 11), false},
        {"the whole framed edit, frame and corners", true, QRect(0, 0, 140, 21), true},
        {"a corner of the framed edit", true, QRect(0, 0, 2, 2), true},
        {"a blink of the cursor in a frame-less edit", false, QRect(60, 5, 2, 11), true},
    };
    for (const Case& c : cases) {
        QLineEdit* edit = Native(c.framed ? Framed : Bare);
        const int before = BoxPaints->Paints;
        edit->update(c.area);
        Application->ProcessMessages();
        EXPECT_EQ(BoxPaints->Paints > before, c.boxPainted) << c.what;
    }
    // A change of the box itself still paints it.
    const int before = BoxPaints->Paints;
    Box->Impl()->Widget->update(QRect(180, 40, 20, 20));
    Application->ProcessMessages();
    EXPECT_GT(BoxPaints->Paints, before);
}

TEST_F(GroupBoxPaint, ABlinkOfTheCursorLeavesThePicturePixelForPixel)
{
    // No focus: a cursor that blinks by itself would change the picture between the two looks.
    QWidget* edit = Native(Framed);
    Form->Impl()->Widget->window()->repaint();
    Application->ProcessMessages();
    const QImage whole = Shown();
    ASSERT_FALSE(whole.isNull());
    // The cursor's rectangle alone painted again: the edit covers it without the box under it.
    const QRect cursor(60, 4, 3, 13);
    const int before = BoxPaints->Paints;
    edit->update(cursor);
    Application->ProcessMessages();
    EXPECT_EQ(BoxPaints->Paints, before);
    const QImage blinked = Shown();
    const QRect area = cursor.translated(edit->mapTo(edit->window(), QPoint(0, 0)));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            ASSERT_EQ(blinked.pixel(x, y), whole.pixel(x, y)) << "at " << x << "," << y;
            ASSERT_NE(QColor(blinked.pixel(x, y)), QColor(Qt::red)) << "at " << x << "," << y;
        }
    EXPECT_EQ(blinked, whole);
}

} // namespace
