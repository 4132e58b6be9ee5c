#include "platform/forms/Mask.h"
#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

TEST(MaskEdit, IpAddressMaskKeepsLiteralsAndBlanks)
{
    TForm form(nullptr);
    auto* ed = new TMaskEdit(&form);
    ed->SetParent(&form);
    ed->SetEditMask("999.999.999.999;1; ");
    EXPECT_EQ(ed->EditText(), "   .   .   .   ");

    ed->SetText("192.168.  1. 20");
    EXPECT_EQ(ed->Text(), "192.168.  1. 20");
    EXPECT_EQ(ed->EditText(), "192.168.  1. 20");

    // A letter where a digit belongs leaves the position blank.
    ed->SetText("19x.000.000.001");
    EXPECT_EQ(ed->Text(), "19 .000.000.001");
}

TEST(MaskEdit, MaskFieldsDecideLiteralsAndBlankCharacter)
{
    struct Case {
        const char* mask;
        const char* setEdit;
        const char* text;
        const char* editText;
        bool valid;
    } cases[] = {
        {"00:00;1;_", "12:3_", "12:3 ", "12:3_", false},
        {"00:00;0;_", "12:34", "1234", "12:34", true},
        {"LL-999;1;*", "AB-1**", "AB-1  ", "AB-1**", true},
        {"\\(000\\);1;_", "(12_)", "(12 )", "(12_)", false},
        {"cccc", "ab  ", "ab  ", "ab__", true},
    };
    for (const Case& c : cases) {
        TMaskEdit ed(nullptr);
        ed.SetEditMask(c.mask);
        ed.SetEditText(c.setEdit);
        EXPECT_EQ(ed.Text(), c.text) << c.mask;
        EXPECT_EQ(ed.EditText(), c.editText) << c.mask;
        EXPECT_EQ(ed.ValidateEdit(), c.valid) << c.mask;
    }
}

TEST(MaskEdit, WithoutMaskItIsAPlainEdit)
{
    TMaskEdit ed(nullptr);
    ed.SetText("free text");
    EXPECT_EQ(ed.Text(), "free text");
    EXPECT_EQ(ed.EditText(), "free text");
}

namespace {

// Types the text where the keyboard is, key by key, as the user does.
void TypeAtFocus(const std::string& text)
{
    for (char ch : text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const QString key(QChar::fromLatin1(ch));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (ch - '0'), Qt::NoModifier, key);
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_0 + (ch - '0'), Qt::NoModifier, key);
        QApplication::sendEvent(focus, &release);
    }
}

bool FocusedSoon(TWinControl* control)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!control->Focused()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

// The field that has the keyboard as its window opens holds its whole text selected, as a field the
// user enters from the keyboard does: what is typed replaces what the field was given, with a mask or
// without one. The serial number prompt opens with "00000", and a number typed into its full field
// was lost. Only as the window opens: a field the program focuses afterwards keeps its caret where it
// was.
TEST(MaskEdit, WhatIsTypedAsTheWindowOpensReplacesTheFieldsText)
{
    struct Case {
        const char* mask;
        const char* given;
        const char* typed;
        const char* text;
    } cases[] = {
        {"99999;0; ", "00000", "4711", "4711 "},
        {"", "00000", "4711", "4711"},
        {"", "25", "3", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mask \"") + c.mask + "\", given " + c.given);
        TForm form(nullptr);
        form.SetBounds(100, 100, 300, 100);
        auto* field = new TMaskEdit(&form);
        field->SetParent(&form);
        field->SetBounds(12, 40, 80, 21);
        field->SetEditMask(c.mask);
        auto* other = new TEdit(&form);
        other->SetParent(&form);
        other->SetBounds(120, 40, 80, 21);
        field->SetText(c.given);
        form.Show();
        ASSERT_TRUE(FocusedSoon(field));
        TypeAtFocus(c.typed);
        EXPECT_EQ(field->Text(), c.text);
        // Focused by the program once the window is open: the caret stays at the end of the text.
        other->SetFocus();
        ASSERT_TRUE(FocusedSoon(other));
        field->SetText(c.given);
        field->SetFocus();
        ASSERT_TRUE(FocusedSoon(field));
        EXPECT_EQ(field->SelLength(), 0);
        form.Hide();
    }
}
