#include "platform/forms/Mask.h"
#include "platform/forms/Forms.h"

#include <gtest/gtest.h>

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
