// The value-format dialog: how a format opens, what OK builds from the controls, and Cancel.

#include "EditorsFixture.h"

#include "chart/editors/RirFormatting.h"
#include "platform/rtl/SysUtils.h"

#include <functional>
#include <string>

namespace {

// Fixture that initialises the format dialog's unit around every test.
class FormatEditor : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        // The format unit is initialised after the base SetUp; TearDown finalises it before the
        // base, in reverse order.
        InitializeRirFormatting();
    }
    void TearDown() override
    {
        FinalizeRirFormatting();
        EditorsTest::TearDown();
    }
    // Runs Change on the format; Look sees the dialog as it opened, then OK or Cancel closes it.
    AnsiString Run(
        const AnsiString& format, const std::function<void(TFormatEditor*)>& look, int result = mrOk)
    {
        // One expectation, so each Run opens the dialog exactly once.
        ModalScript script;
        script.Expect("TFormatEditor", [&](const TModalRequest& r) {
            TFormatEditor* d = FormOf<TFormatEditor>(r);
            // look may be empty; then the dialog closes unexamined.
            if (look)
                look(d);
            // mrOk or mrCancel decides whether Change returns the format built from the controls
            // or the incoming one.
            return result;
        });
        return TFormatEditor::Change(nullptr, format, true);
    }
    // Reads the radio buttons in a fixed order and reports the first checked one; RBInteger
    // reports as "Number", and "none" means none is checked.
    static const char* Kind(TFormatEditor* d)
    {
        if (d->RBCustom->Checked())
            return "Custom";
        if (d->RBDate->Checked())
            return "Date";
        if (d->RBGeo->Checked())
            return "Geo";
        if (d->RBInteger->Checked())
            return "Number";
        return "none";
    }
};

} // namespace

// For each format the dialog must pick its kind and number settings, and OK with no changes must
// return the exact format.
TEST_F(FormatEditor, FormatsOpenAsTheirKindAndOkWithoutChangesGivesThemBack)
{
    struct Case {
        const char* Format;
        const char* Kind;
        bool Percent, Thousands, FixedDecimals;
        // Decimals and Fixed are the positions of UpDown1 and UpDown2, checked only on Number
        // rows.
        int Decimals, Fixed;
    };
    const Case cases[] = {
        {"#,##0.00", "Number", false, true, true, 2, 1},
        {"0.0%", "Number", true, false, true, 1, 1},
        {"#.#", "Number", false, false, false, 1, 0},
        {"#,##0.###", "Number", false, true, false, 3, 1},
        {"000", "Number", false, false, false, 0, 3},
        {"00e-0", "Custom", false, false, false, 0, 0},
        {"#,##0.00;(#,##0.00)", "Custom", false, false, false, 0, 0},
        {"dd-mm-yyyy", "Date", false, false, false, 0, 0},
        {"dd.mm.yyyy", "Date", false, false, false, 0, 0},
        {"ddd mm ss", "Geo", false, false, false, 0, 0},
        {"ddd\xB0 mm' ss\".zzz", "Geo", false, false, false, 0, 0},
        // More digits than the up-downs hold: kept as typed.
        {"0.000000000000000000000", "Custom", false, false, false, 0, 0},
        {"0000000000000000000000", "Custom", false, false, false, 0, 0},
        {"00000000000000000000.00000000000000000000", "Number", false, false, true, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Format);
        const AnsiString result = Run(c.Format, [&](TFormatEditor* d) {
            EXPECT_STREQ(Kind(d), c.Kind);
            // Number rows check each number control; Custom rows check that the free-text box
            // holds the format; the date and geo lists' enablement is checked for every kind.
            if (std::string(c.Kind) == "Number") {
                EXPECT_EQ(d->CBPercent->Checked(), c.Percent);
                EXPECT_EQ(d->CBThousands->Checked(), c.Thousands);
                EXPECT_EQ(d->CBFixedDecimals->Checked(), c.FixedDecimals);
                EXPECT_EQ(d->UpDown1->Position(), c.Decimals);
                EXPECT_EQ(d->UpDown2->Position(), c.Fixed);
                EXPECT_FALSE(d->CBCustom->Enabled());
            }
            if (std::string(c.Kind) == "Custom") {
                EXPECT_TRUE(d->CBCustom->Enabled());
                EXPECT_EQ(d->CBCustom->Text(), c.Format);
            }
            EXPECT_EQ(d->CBDate->Enabled(), std::string(c.Kind) == "Date");
            EXPECT_EQ(d->CBGeo->Enabled(), std::string(c.Kind) == "Geo");
        });
        // Whatever the kind, OK with no changes returns the input byte for byte, including formats
        // kept as Custom.
        EXPECT_EQ(result, c.Format);
    }
}

// Each case starts from "#", sets the controls, and checks the pattern OK builds.
TEST_F(FormatEditor, NumberControlsBuildThePattern)
{
    struct Case {
        const char* Name;
        bool Thousands, Currency, Percent, FixedDecimals;
        int Decimals, Fixed;
        const char* Expected;
    };
    const Case cases[] = {
        {"nothing", false, false, false, false, 0, 0, "#"},
        {"thousands", true, false, false, false, 0, 0, "#,###"},
        {"fixed 5 with thousands", true, false, false, false, 0, 5, "00,000"},
        {"fixed 2 with thousands", true, false, false, false, 0, 2, "#,#00"},
        {"fixed 3 with thousands", true, false, false, false, 0, 3, "#,000"},
        {"fixed 2", false, false, false, false, 0, 2, "00"},
        {"two fixed decimals", false, false, false, true, 2, 1, "0.00"},
        {"three optional decimals", false, false, false, false, 3, 0, "#.###"},
        {"currency", false, true, false, false, 2, 1,
            "\x80"
            "0.##"},
        {"percent", false, false, true, true, 1, 1, "0.0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const AnsiString result = Run("#", [&](TFormatEditor* d) {
            if (c.Percent)
                d->CBPercent->Click();
            if (c.Thousands)
                d->CBThousands->Click();
            if (c.Currency)
                d->CBCurrency->Click();
            if (c.FixedDecimals)
                d->CBFixedDecimals->Click();
            // Both positions are set in every case after the clicks, even when zero.
            d->UpDown1->SetPosition(c.Decimals);
            d->UpDown2->SetPosition(c.Fixed);
        });
        EXPECT_EQ(result, c.Expected);
    }
}

// Percent clears and disables thousands and disables currency; clicking it again enables thousands
// again.
TEST_F(FormatEditor, PercentExcludesThousandsAndCurrency)
{
    Run("#,##0", [&](TFormatEditor* d) {
        EXPECT_TRUE(d->CBThousands->Checked());
        d->CBPercent->Click();
        EXPECT_FALSE(d->CBThousands->Checked());
        EXPECT_FALSE(d->CBThousands->Enabled());
        EXPECT_FALSE(d->CBCurrency->Enabled());
        d->CBPercent->Click();
        EXPECT_TRUE(d->CBThousands->Enabled());
    });
}

// Steps through every kind in one dialog, checking which controls each enables, then returns to
// Number and changes the decimals.
TEST_F(FormatEditor, ChoosingAKindEnablesItsListAndNumberBringsTheDecimalsBack)
{
    const AnsiString result = Run("0.00", [&](TFormatEditor* d) {
        d->RBDate->Click();
        EXPECT_FALSE(d->RBInteger->Checked());
        EXPECT_TRUE(d->CBDate->Enabled());
        EXPECT_FALSE(d->CBGeo->Enabled());
        EXPECT_FALSE(d->Edit1->Enabled());
        EXPECT_FALSE(d->UpDown1->Enabled());
        EXPECT_EQ(d->CBDate->Text(), "dd.mm.yyyy"); // the short date format fills an empty list

        d->RBGeo->Click();
        EXPECT_FALSE(d->CBDate->Enabled());
        EXPECT_EQ(d->CBGeo->Text(), "ddd\xB0 mm' ss\".zzz"); // the first pattern, with the degree byte

        d->RBCustom->Click();
        EXPECT_TRUE(d->Edit1->Enabled());
        EXPECT_FALSE(d->CBPercent->Enabled());
        EXPECT_EQ(d->CBCustom->Text(), "0.00"); // what the number controls describe

        d->RBInteger->Click();
        EXPECT_FALSE(d->CBCustom->Enabled());
        EXPECT_TRUE(d->Edit1->Enabled());
        EXPECT_TRUE(d->UpDown1->Enabled());
        EXPECT_TRUE(d->CBPercent->Enabled());
        // One decimal with the number controls gives "0.0", where the incoming "0.00" had two.
        d->UpDown1->SetPosition(1);
    });
    EXPECT_EQ(result, "0.0");
}

// Checks the caption and the fixed entries of each list.
TEST_F(FormatEditor, ListsHoldTheirEntries)
{
    Run("#", [&](TFormatEditor* d) {
        EXPECT_EQ(d->Caption(), "Numeric Format");
        ASSERT_EQ(d->CBGeo->Items()->Count(), 8);
        EXPECT_EQ(d->CBGeo->Items()->Get(0), AnsiString("ddd\xB0 mm' ss\".zzz"));
        // Reads the fifth character as an unsigned byte, so the check does not depend on how the
        // string is shown.
        EXPECT_EQ(static_cast<unsigned char>(d->CBGeo->Items()->Get(0)[4]), 0xB0);
        EXPECT_EQ(d->CBGeo->Items()->Get(7), "ddd");
        // Items Text ends every entry with CRLF, so two entries give a trailing "\r\n".
        EXPECT_EQ(d->CBCustom->Items()->Text(), "#.#\r\n0.0%\r\n");
        // The system's short date and time formats follow the fixed entries.
        EXPECT_EQ(d->CBDate->Items()->Text(),
            AnsiString("mm-yyyy\r\nmm-dd-yy\r\ndd-mm-yyyy\r\nmmm\r\nddd\r\nMM\r\n")
                + FormatSettings.ShortDateFormat.ToString() + "\r\n"
                + FormatSettings.ShortTimeFormat.ToString() + "\r\n");
        EXPECT_TRUE(d->Panel1->Visible());
    });
}

// Cancel returns the incoming format even after kind, text and position were changed; the empty
// format is included.
TEST_F(FormatEditor, CancelGivesTheIncomingFormatBack)
{
    for (const char* format : {"#,##0.00", "00e-0", "dd-mm-yyyy", ""}) {
        SCOPED_TRACE(format);
        const AnsiString result = Run(
            format,
            [&](TFormatEditor* d) {
                d->RBCustom->Click();
                d->CBCustom->SetText("something else");
                d->UpDown1->SetPosition(7);
            },
            mrCancel);
        EXPECT_EQ(result, format);
    }
}
