/*
 * Exercises CChannel through TTestLink: how device answers are checked (start, address, length,
 * checksum, hex digits) and decoded into TDeviceValues, and what each answer, error or group
 * change tells the fake window of a channel. Links and views meet only through channel slots: a
 * TViewSlot puts a TFakeView into a channel, and each call names the channel whose view it
 * reaches. Serial and RS485 links drop a faulty answer silently, while a network link raises
 * CommError and logs it. The last part tracks which value groups count as current across request
 * cycles, against real sleeps or, in SlowDeviceTest, a clock moved by hand.
 */
#include "CommTestSupport.h"

#include "comm/Zsocket.h"
#include "tests/support/DeviceSimulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Switches to English before each test, so device names and log texts compare against English
// strings.
class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override { UseLanguage(LanguageEnglish); }

    // The window of channel 1, where the links of these tests write unless a test gives them another.
    TFakeView view;
    // Declared after view, so it is constructed once view exists and destroyed before it.
    TViewSlot viewSlot {1, &view};
};

// A G answer with a valid checksum: its characters up to the C add up to 1240, and 1240 mod 256 =
// 216 = D8. The 15 after G is the body length, 0x15 = 21 characters. The fields are hundredths:
// 07D0 = 2000 gives setpoint 20, 0898 = 2200 gives 22 inside, and FF9C read as signed 16-bit is
// -100, i.e. -1 outside.
const AnsiString GAnswer = "[S01G150007D00898FF9CD8\r";

TEST_F(ChannelTest, FreshLinkStartsWithAPollRequestAndZeroValues)
{
    TTestLink link;
    EXPECT_TRUE(link.PollRequest);
    EXPECT_FALSE(link.CommError);
    // The loop below reads the values as 22 doubles from TIntern onward; the assertion stops the
    // build if the struct no longer holds exactly 22 doubles.
    static_assert(sizeof(TDeviceValues) == 22 * sizeof(double));
    const double* values = &link.DeviceValues.TIntern;
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(values[i], 0.0) << "value " << i;
    EXPECT_EQ(link.GetDeviceName(), "Unknown");
    EXPECT_TRUE(link.GetSerialNumber().IsEmpty());
    EXPECT_TRUE(link.GetPortName().IsEmpty());
    EXPECT_TRUE(link.GetInterfaceName().IsEmpty());
}

TEST_F(ChannelTest, DeviceNameOfAFreshLinkFollowsTheLanguageAtConstruction)
{
    // The name is fixed when the link is built, so switching back to English afterwards does not
    // change it.
    UseLanguage(LanguageGerman);
    TTestLink german;
    UseLanguage(LanguageEnglish);
    EXPECT_EQ(german.GetDeviceName(), "Unbekannt");
}

TEST_F(ChannelTest, GAnswerGivesSetpointAndTemperatures)
{
    TTestLink link;
    link.ParseAnswer(nullptr, GAnswer, 1);
    EXPECT_DOUBLE_EQ(link.DeviceValues.Sollwert, 20.0);
    EXPECT_DOUBLE_EQ(link.DeviceValues.TIntern, 22.0);
    EXPECT_DOUBLE_EQ(link.DeviceValues.TExtern, -1.0);
}

TEST_F(ChannelTest, DeviceNameSelectsUnsignedFields)
{
    struct Case {
        const char* name;
        double value;
    };
    // FF9C is -1.00 when read signed and 65436 / 100 = 654.36 when read unsigned. Unsigned reading
    // needs the first model word, or both words of the second, in any letter case and joined by a
    // space or a hyphen; either word of the second alone keeps it signed.
    const Case cases[] = {
        {"Unknown", -1.0},
        {"QUORVANTEL 300", 654.36},
        {"quorvantel", 654.36},
        {"VORK VJ 25", 654.36},
        {"vork-vj", 654.36},
        {"VORK 25", -1.0},
        {"VJ 25", -1.0},
    };
    for (const Case& c : cases) {
        TTestLink link;
        link.DeviceName = c.name;
        EXPECT_DOUBLE_EQ(link.DecodeHexValue("FF9C", 1, 4), c.value) << c.name;
    }
}

TEST_F(ChannelTest, DecodersAbsorbFieldsThatAreNoNumbers)
{
    // DecodeHexValue yields 0 for a field with any non-hex character, and reads only the
    // characters left when the text ends early (0xAB = 171, so 1.71). It treats four digits as
    // signed 16-bit hundredths: 0x7FFF = 32767 gives 327.67 and 0x8000 = -32768 gives -327.68.
    // DecodeHexInt reads eight digits as signed 32-bit: 0x0001E240 = 123456, and all F is -1.
    TTestLink link;
    EXPECT_EQ(link.DecodeHexValue("****", 1, 4), 0.0);
    EXPECT_EQ(link.DecodeHexValue("12 4", 1, 4), 0.0);
    EXPECT_EQ(link.DecodeHexValue("AB", 1, 4), 1.71); // a field cut short by the end of the text
    EXPECT_EQ(link.DecodeHexValue("AB", 3, 4), 0.0);
    EXPECT_EQ(link.DecodeHexValue("7fff", 1, 4), 327.67);
    EXPECT_EQ(link.DecodeHexValue("8000", 1, 4), -327.68);
    EXPECT_EQ(CChannel::DecodeHexInt("0001E240", 1, 8), 123456);
    EXPECT_EQ(CChannel::DecodeHexInt("FFFFFFFF", 1, 8), -1);
    EXPECT_EQ(CChannel::DecodeHexInt("0001E24*", 1, 8), 0);
}

TEST_F(ChannelTest, EachAnswerTypeFillsItsFields)
{
    using V = TDeviceValues;
    struct Field {
        double V::*value;
        double expected;
    };
    struct Case {
        const char* answer;
        std::vector<Field> fields;
    };
    // After the letter come two hex digits of body length (0x1C = 28 for the S answers), then for
    // S a sub-command digit, then the fields. Temperatures are hundredths (0x0898 gives 22.0,
    // 0xFF38 gives -2.0), AIF is tenths (0x04D2 = 1234 gives 123.4), and the C and P counts are
    // plain (0x0BB8 gives 3000, 0xFFFF gives -1). Asterisk fields are not checked.
    const Case cases[] = {
        {"[S01S1C1"
         "0898"
         "FF38"
         "03E8"
         "********",
            {{&V::T0, 22.0}, {&V::TC, -2.0}, {&V::T1, 10.0}}},
        {"[S01S1C2"
         "05"
         "0A"
         "38"
         "00"
         "FF38"
         "****"
         "04D2",
            {{&V::V, 5.0}, {&V::HT, 10.0}, {&V::Heizung, 56.0}, {&V::F, -100.0}, {&V::I, -2.0},
                {&V::AIF, 123.4}}},
        {"[S01S1C3"
         "0064"
         "00C8"
         "012C"
         "********",
            {{&V::TU, 1.0}, {&V::TX1, 2.0}, {&V::TX0, 3.0}}},
        {"[S01P10"
         "*"
         "0BB8"
         "0032",
            {{&V::Drehzahl, 3000.0}, {&V::Druck, 50.0}}},
        {"[S01C19"
         "****"
         "0064"
         "0000"
         "FFFF"
         "1"
         "0",
            {{&V::AIF_Out, 100.0}, {&V::AIF_Out2, 0.0}, {&V::AIF_Out3, -1.0}, {&V::Poko, 100.0},
                {&V::ECS, 0.0}}},
    };
    // One link takes all the answers, so values from earlier cases remain, and each case checks
    // only its own fields.
    TTestLink link;
    for (const Case& c : cases) {
        link.ParseAnswer(nullptr, TvrAnswer(c.answer), 1);
        for (const Field& f : c.fields)
            EXPECT_EQ(link.DeviceValues.*f.value, f.expected) << c.answer;
    }

    link.ParseAnswer(nullptr,
        TvrAnswer("[S01L17"
                  "F830"
                  "2710"
                  "********"),
        1);
    // L carries the limits as signed hundredths (0xF830 = -2000 gives -20, 0x2710 = 10000 gives
    // 100), and they are read back through the view of channel 1.
    EXPECT_DOUBLE_EQ(link.GetLowerLimit(1), -20.0);
    EXPECT_DOUBLE_EQ(link.GetUpperLimit(1), 100.0);

    link.ParseAnswer(nullptr,
        TvrAnswer("[S01F23"
                  "0001E240"
                  "********************"),
        1);
    // F gives the serial number 0x0001E240 = 123456, which the link keeps as text and the view
    // receives as a number.
    EXPECT_EQ(link.GetSerialNumber(), "123456");
    EXPECT_EQ(view.SerialNumber, 123456);
    EXPECT_TRUE(view.SerialNumberKnown);
}

TEST_F(ChannelTest, UnknownLettersAndSubCommandsChangeNothing)
{
    TTestLink link;
    link.ParseAnswer(nullptr, GAnswer, 1);
    const TDeviceValues before = link.DeviceValues;
    // Sub-command 4 of S and the letter X have no decoding, so the values stay byte for byte as
    // they were after the G answer, and nothing is logged.
    for (const char* body : {"[S01S1C4"
                             "0898FF3803E8********",
             "[S01X15"
             "0007D00898FF9C"})
        link.ParseAnswer(nullptr, TvrAnswer(body), 1);
    EXPECT_EQ(std::memcmp(&before, &link.DeviceValues, sizeof before), 0);
    EXPECT_TRUE(view.SerialData.empty());
}

TEST_F(ChannelTest, MalformedAnswersAreIgnored)
{
    // "[S01G15...(" sums to 0 modulo 256: non-hexadecimal checksum digits must not pass as 00.
    const AnsiString zeroSum = "[S01G150007D00898FF9C(";
    struct Case {
        const char* what;
        AnsiString answer;
    };
    // Each case must leave the preset values alone on every link kind. "checksum of another
    // answer" carries 00 where the sum gives D8; the non-hex and signed cases build on zeroSum, so
    // a parser that read ZZ, 0Z or -0 as zero would accept them.
    const Case cases[] = {
        {"six characters", "[S01G1"},
        {"empty", ""},
        {"bad start", TvrAnswer("[M01G150007D00898FF9C")},
        {"no bracket", TvrAnswer("S01G150007D00898FF9C0")},
        {"wrong checksum", "[S01G150007D00898FF9CD9 "},
        {"checksum of another answer", "[S01G150007D00898FF9C00 "},
        {"non-hex checksum", zeroSum + "ZZ "},
        {"half hex checksum", zeroSum + "0Z "},
        {"signed checksum", zeroSum + "-0 "},
        {"answer cut short", "[S01G150007D00898FF9"},
    };
    for (TTestLink::TKind kind : {TTestLink::Serial, TTestLink::RS485, TTestLink::Network}) {
        for (const Case& c : cases) {
            TTestLink link(kind);
            // The presets are values no case decodes to, so any write would show.
            link.DeviceValues.TIntern = 5.0;
            link.DeviceValues.Sollwert = 6.0;
            link.ParseAnswer(nullptr, c.answer, 1);
            EXPECT_EQ(link.DeviceValues.TIntern, 5.0) << c.what << " kind " << kind;
            EXPECT_EQ(link.DeviceValues.Sollwert, 6.0) << c.what << " kind " << kind;
        }
    }
}

TEST_F(ChannelTest, ValueFieldsThatAreNotHexadecimalMakeAFaultyAnswer)
{
    // Each answer is first taken whole (it decodes), then with one decoded field spoiled, which
    // must change nothing, as a wrong checksum changes nothing; position 0 takes the answer as it is.
    struct Case {
        const char* what;
        const char* body;
        int position;
        char spoiler;
    };
    // Positions count from 1, as in AnsiString. In the G body, "[S01G1500" takes positions 1 to 9,
    // so 10 is the first digit of the setpoint 07D0, 14 the first digit of 0898, and 21 the last
    // digit of FF9C.
    const Case cases[] = {
        {"G setpoint", "[S01G150007D00898FF9C", 10, '*'},
        {"G internal", "[S01G150007D00898FF9C", 14, ' '},
        {"G external, last digit", "[S01G150007D00898FF9C", 21, 'G'},
        {"G cut before its last field", "[S01G150007D00898", 0, 0},
        {"L upper limit", "[S01L17F8302710********", 15, '-'},
        {"S1 first field", "[S01S1C10898FF3803E8********", 9, '*'},
        {"S2 two-digit field", "[S01S1C2050A3800FF38****04D2", 15, 'x'},
        {"S2 last field", "[S01S1C2050A3800FF38****04D2", 25, '*'},
        {"S3 last digit",
            "[S01S1C30064"
            "00C8"
            "012C********",
            20, '+'},
        {"P pressure", "[S01P10*0BB80032", 13, '*'},
        {"C one-digit contact", "[S01C19****00640000FFFF10", 24, '*'},
        {"C one-digit ECS", "[S01C19****00640000FFFF10", 25, '\0'},
        {"F serial number", "[S01F230001E240********************", 8, '*'},
        {"V length field", "[S01V2FCirculator 200                          ", 6, '*'},
    };
    for (TTestLink::TKind kind : {TTestLink::Serial, TTestLink::RS485, TTestLink::Network}) {
        for (const Case& c : cases) {
            if (c.position > 0) {
                TTestLink whole(kind);
                TFakeView wholeView;
                TViewSlot wholeSlot(1, &wholeView);
                const TFakeView before = wholeView;
                const TDeviceValues values = whole.DeviceValues;
                whole.ParseAnswer(nullptr, TvrAnswer(c.body), 1);
                EXPECT_FALSE(whole.CommError) << c.what;
                // The unspoilt body must show some effect: a changed value, or, for the F, L and V
                // answers, which set no value, a serial number, a limit or a connection in the
                // view.
                EXPECT_TRUE(std::memcmp(&values, &whole.DeviceValues, sizeof values) != 0
                    || wholeView.SerialNumberKnown || wholeView.UpperLimit != before.UpperLimit
                    || !wholeView.Connections.empty())
                    << c.what << ": the whole answer decodes";
            }
            AnsiString body = c.body;
            if (c.position > 0)
                body[c.position] = c.spoiler;
            TTestLink link(kind);
            TFakeView linkView;
            TViewSlot linkSlot(1, &linkView);
            const AnsiString name = link.GetDeviceName();
            const TDeviceValues values = link.DeviceValues;
            link.ParseAnswer(nullptr, TvrAnswer(body), 1);
            // Every field is checked before any is applied: even when only the last field is
            // spoilt, the fields before it must not reach the values.
            EXPECT_EQ(std::memcmp(&values, &link.DeviceValues, sizeof values), 0)
                << c.what << " kind " << kind;
            EXPECT_FALSE(linkView.SerialNumberKnown) << c.what;
            EXPECT_EQ(linkView.UpperLimit, TFakeView().UpperLimit) << c.what;
            EXPECT_TRUE(linkView.Connections.empty()) << c.what;
            EXPECT_EQ(link.GetDeviceName(), name) << c.what;
            // As with a checksum mismatch: the TCP/IP link reports it, the serial links drop it.
            EXPECT_EQ(link.CommError, kind == TTestLink::Network) << c.what;
            EXPECT_EQ(linkView.SerialData.size(), kind == TTestLink::Network ? 1u : 0u) << c.what;
        }
    }

    // Lower-case digits are hexadecimal all the same.
    TTestLink link;
    // Lower-case digits decode the same way: 07d0 gives 20 and ff9c gives -1.
    link.ParseAnswer(nullptr, TvrAnswer("[S01G150007d00898ff9c"), 1);
    EXPECT_DOUBLE_EQ(link.DeviceValues.Sollwert, 20.0);
    EXPECT_DOUBLE_EQ(link.DeviceValues.TExtern, -1.0);
}

TEST_F(ChannelTest, SerialLinksStaySilentOnBadAnswers)
{
    TTestLink link;
    // D9 where the sum gives D8.
    link.ParseAnswer(nullptr, "[S01G150007D00898FF9CD9 ", 1);
    EXPECT_FALSE(link.CommError);
    EXPECT_TRUE(view.SerialData.empty());
}

TEST_F(ChannelTest, NetworkLinkReportsChecksumMismatch)
{
    TTestLink link(TTestLink::Network);
    link.ParseAnswer(nullptr, "[S01G150007D00898FF9CD9 ", 1);
    EXPECT_TRUE(link.CommError);
    ASSERT_EQ(view.SerialData.size(), 1u);
    const std::string line = view.SerialData[0].str();
    // The logged line is a dotted date and a time, followed by the error text.
    EXPECT_TRUE(
        std::regex_match(line, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d Error in synchronising !)")))
        << line;
}

TEST_F(ChannelTest, ErrorTextsReachTheEventLogWhileTheErrorFlagIsUp)
{
    const AnsiString timeout = "01.02.2024 10:11:12 Timeout !";
    {
        TTestLink link;
        link.ParseAnswer(nullptr, timeout, 1); // no error flag: nothing logged
        link.CommError = true;
        link.ParseAnswer(nullptr, timeout, 1);
        link.ParseAnswer(nullptr, "[S01G1", 1); // too short to decode, logged all the same
        link.ParseAnswer(nullptr, GAnswer, 1);
        // The short answer is logged but leaves the values alone, and the G answer after it still
        // decodes, so logging does not stop decoding.
        ASSERT_EQ(view.SerialData.size(), 3u);
        EXPECT_EQ(view.SerialData[0], timeout);
        EXPECT_EQ(view.SerialData[1], "[S01G1");
        EXPECT_DOUBLE_EQ(link.DeviceValues.TIntern, 22.0);
    }
    {
        TTestLink link(TTestLink::Network);
        TFakeView networkView;
        TViewSlot networkSlot(1, &networkView);
        link.CommError = true;
        link.ParseAnswer(nullptr, timeout, 1);
        link.ParseAnswer(nullptr, "", 1);
        link.ParseAnswer(nullptr, GAnswer, 1);
        // On the network link only the timeout text is logged; the empty answer and the G answer
        // add no entry, even with the flag up.
        ASSERT_EQ(networkView.SerialData.size(), 1u);
        EXPECT_EQ(networkView.SerialData[0], timeout);
    }
}

TEST_F(ChannelTest, RS485LinkTakesOnlyItsOwnAddress)
{
    TTestLink link(TTestLink::RS485, 1);
    // An answer addressed to slave 2 leaves the slave 1 link at its initial zero.
    link.ParseAnswer(nullptr, TvrAnswer("[S02G150007D00898FF9C"), 1);
    EXPECT_EQ(link.DeviceValues.TIntern, 0.0);
    link.ParseAnswer(nullptr, TvrAnswer("[SxyG150007D00898FF9C"), 1); // no number: address 1
    EXPECT_DOUBLE_EQ(link.DeviceValues.TIntern, 22.0);

    TTestLink slave12(TTestLink::RS485, 12);
    slave12.ParseAnswer(nullptr, TvrAnswer("[S12G150007D00898FF9C"), 1);
    EXPECT_DOUBLE_EQ(slave12.DeviceValues.TIntern, 22.0);
}

TEST_F(ChannelTest, LastCharacterIsNotCoveredByTheChecksum)
{
    for (char last : {'\r', ' ', 'x', '\0'}) {
        TTestLink link;
        // The second argument of TvrAnswer sets the final character. The checksum covers
        // everything before its two digits, so any final character, NUL included, leaves the
        // answer valid.
        link.ParseAnswer(nullptr, TvrAnswer("[S01G150007D00898FF9C", last), 1);
        EXPECT_DOUBLE_EQ(link.DeviceValues.TIntern, 22.0) << int(last);
    }
}

AnsiString VAnswer(const char* name)
{
    // The name is padded with spaces to 40 characters, so with the 7 characters of "[S01V2F" the
    // body is 47 = 0x2F long, which matches its length digits.
    AnsiString field = name;
    while (field.Length() < 40)
        field += ' ';
    return TvrAnswer("[S01V2F" + field);
}

TEST_F(ChannelTest, VAnswerNamesTheDeviceAndShowsTheConnection)
{
    TTestLink link;
    TFakeView view4;
    // The view is found by the channel number passed to ParseAnswer, here 4; the link itself sits
    // in no slot.
    TViewSlot slot4(4, &view4);
    link.ParseAnswer(nullptr, VAnswer("Circulator 200"), 4);
    EXPECT_EQ(link.GetDeviceName(), "Circulator 200");
    EXPECT_EQ(view4.SeriesTitles, "Circulator 200");
    ASSERT_EQ(view4.Connections.size(), 1u);
    // A serial link names its port as COM 1; the connection, the chart title and the second info
    // line all read "name / interface".
    EXPECT_EQ(view4.Connections[0], "Circulator 200 / COM 1");
    EXPECT_EQ(view4.ChartTitle, "Circulator 200 / COM 1");
    ASSERT_EQ(view4.Info.size(), 2u);
    EXPECT_EQ(view4.Info[0], "Device name / interface:");
    EXPECT_EQ(view4.Info[1], "Circulator 200 / COM 1");
}

TEST_F(ChannelTest, VAnswerWithBlankNameGivesUnknown)
{
    TTestLink link(TTestLink::RS485, 3);
    link.DeviceName = "something else";
    // Forty blanks give no name, so the previous name is replaced by the word for unknown, and the
    // RS485 link adds its slave number to the interface.
    link.ParseAnswer(nullptr, TvrAnswer("[S03V2F" + AnsiString(std::string(40, ' '))), 1);
    EXPECT_EQ(link.GetDeviceName(), "Unknown");
    ASSERT_EQ(view.Connections.size(), 1u);
    EXPECT_EQ(view.Connections[0], "Unknown / COM 1 / SLAVE 3");
    EXPECT_EQ(view.Info.size(), 2u);
}

TEST_F(ChannelTest, ModelWordsSelectUnsignedFieldsAndTheSuffix)
{
    TTestLink link(TTestLink::Network);
    link.ParseAnswer(nullptr, VAnswer("vork vj 25"), 1);
    EXPECT_EQ(view.SeriesTitles, "vork vj 25");
    // The model words add a suffix to the device name but not to the series title, and from this
    // answer on, fields such as FF9C are read unsigned.
    EXPECT_EQ(link.GetDeviceName(), "vork vj 25 (VT25Q)");
    EXPECT_EQ(view.Connections[0], "vork vj 25 (VT25Q) / 192.168.0.7");
    EXPECT_DOUBLE_EQ(link.DecodeHexValue("FF9C", 1, 4), 654.36);
}

TEST_F(ChannelTest, VAnswerWithGarbledLengthFieldNeverReadsOutsideTheText)
{
    // None of these lengths matches the 11-character body "[S01VxxName", yet each hex length still
    // yields a name and one connection; a non-hex length digit, as in the V case of the
    // faulty-field test, rejects the answer instead.
    for (const char* length : {"00", "FF", "05"}) {
        TTestLink link;
        TFakeView lengthView;
        TViewSlot lengthSlot(1, &lengthView);
        AnsiString body = AnsiString("[S01V") + length + "Name";
        link.ParseAnswer(nullptr, TvrAnswer(body), 1);
        EXPECT_FALSE(link.GetDeviceName().IsEmpty()) << length;
        EXPECT_EQ(lengthView.Connections.size(), 1u);
    }
}

TEST_F(ChannelTest, ValueGroupsSwitchTheirSeries)
{
    TTestLink link;
    // The third and fourth arguments become each series' tag and legend flag; the S2 group covers
    // six series and leaves others, such as TIntern, untouched.
    link.ShowValueGroup(prS2, 1, 1, true);
    for (int s : {vsHT, vsV, vsHeizung, vsF, vsI, vsAIF}) {
        EXPECT_EQ(view.SeriesTag[s], 1) << s;
        EXPECT_TRUE(view.SeriesInLegend[s]) << s;
    }
    EXPECT_EQ(view.SeriesTag[vsTIntern], 0);

    view.SeriesTag[vsAIF_Out2] = 1;
    view.SeriesInLegend[vsAIF_Out3] = true;
    // Showing the C group shows AIF_Out, Poko and ECS and hides AIF_Out2 and AIF_Out3, clearing
    // even a tag and a legend flag that were set beforehand.
    link.ShowValueGroup(prC, 1, 1, true);
    for (int s : {vsAIF_Out, vsPoko, vsECS})
        EXPECT_EQ(view.SeriesTag[s], 1) << s;
    for (int s : {vsAIF_Out2, vsAIF_Out3}) {
        EXPECT_EQ(view.SeriesTag[s], 0) << s;
        EXPECT_FALSE(view.SeriesInLegend[s]) << s;
    }

    link.ShowValueGroup(prG, 1, 0, false);
    EXPECT_EQ(view.SeriesTag[vsSollwert], 0);

    const TFakeView before = view;
    // The groups without series (V, L and F) and an unknown group change no tag.
    for (char group : {char(prV), char(prL), char(prF), char(42)})
        link.ShowValueGroup(group, 1, 1, true);
    EXPECT_EQ(std::memcmp(before.SeriesTag, view.SeriesTag, sizeof before.SeriesTag), 0);
}

TEST_F(ChannelTest, ProbeAnswersAreRecognisedByTheirCommand)
{
    // ProbeResult is 0 when the expected letter stands at position 5 and 1 otherwise, including
    // short or empty text; a "[M" start fails even with the right letter. ProbeSubResult also
    // checks the S sub-command digit at position 8.
    EXPECT_EQ(CChannel::ProbeResult(GAnswer, 'G'), 0);
    EXPECT_EQ(CChannel::ProbeResult(GAnswer, 'V'), 1);
    EXPECT_EQ(CChannel::ProbeResult("[S01", 'G'), 1);
    EXPECT_EQ(CChannel::ProbeResult("[M01G", 'G'), 1);
    EXPECT_EQ(CChannel::ProbeResult("", 'G'), 1);
    EXPECT_EQ(CChannel::ProbeSubResult("[S01S1C2", "S2"), 0);
    EXPECT_EQ(CChannel::ProbeSubResult("[S01S1C2", "S1"), 1);
    EXPECT_EQ(CChannel::ProbeSubResult("[S01S1C", "S2"), 1);
}

// The device simulator encodes its state independently; what it sends must decode to that state.
TEST_F(ChannelTest, DecodesTheSimulatedDevice)
{
    DeviceState state;
    state.TExtern = -12.5;
    state.F = -30;
    TTestLink link;
    // V goes first, because the device name decides whether later fields are read signed or
    // unsigned.
    for (const char* command : {"V", "F", "G", "L", "S1", "S2", "S3", "C", "P"}) {
        std::string answer = DeviceSimulator::Answer(state, command, 1);
        // The simulator's final character is replaced by a space, which the checksum does not
        // cover.
        answer.back() = ' ';
        link.ParseAnswer(nullptr, AnsiString(answer), 1);
    }
    const TDeviceValues& v = link.DeviceValues;
    EXPECT_EQ(link.GetDeviceName(), AnsiString(state.Name));
    EXPECT_EQ(link.GetSerialNumber(), AnsiString(int(state.SerialNumber)));
    EXPECT_DOUBLE_EQ(v.Sollwert, state.Setpoint);
    EXPECT_DOUBLE_EQ(v.TIntern, state.TIntern);
    EXPECT_DOUBLE_EQ(v.TExtern, state.TExtern);
    EXPECT_DOUBLE_EQ(link.GetLowerLimit(1), state.LowerLimit);
    EXPECT_DOUBLE_EQ(link.GetUpperLimit(1), state.UpperLimit);
    EXPECT_DOUBLE_EQ(v.T0, state.T0);
    EXPECT_DOUBLE_EQ(v.TC, state.TC);
    EXPECT_DOUBLE_EQ(v.T1, state.T1);
    EXPECT_EQ(v.V, state.V);
    EXPECT_EQ(v.HT, state.HT);
    EXPECT_EQ(v.Heizung, state.Heizung);
    EXPECT_EQ(v.F, state.F);
    EXPECT_DOUBLE_EQ(v.I, state.I);
    EXPECT_DOUBLE_EQ(v.AIF, state.AIF);
    EXPECT_DOUBLE_EQ(v.TU, state.TU);
    EXPECT_DOUBLE_EQ(v.TX0, state.TX0);
    EXPECT_DOUBLE_EQ(v.TX1, state.TX1);
    EXPECT_EQ(v.AIF_Out, state.AIF_Out);
    EXPECT_EQ(v.AIF_Out2, state.AIF_Out2);
    EXPECT_EQ(v.AIF_Out3, state.AIF_Out3);
    EXPECT_EQ(v.Poko, state.Poko);
    EXPECT_EQ(v.ECS, state.ECS);
    EXPECT_EQ(v.Drehzahl, state.Drehzahl);
    EXPECT_EQ(v.Druck, state.Druck);
}

TEST_F(ChannelTest, ConnectionResultReachesTheWindow)
{
    TTestLink link;
    link.ConnectionResult(1, true);
    EXPECT_EQ(view.ConnectionResults, 1);
    EXPECT_TRUE(view.ConnectionSucceeded);
}

TEST_F(ChannelTest, LinkTalksToTheViewOfItsChannelOnly)
{
    TTestLink link;
    TFakeView mine;
    TFakeView other;
    // The link sits in slot 2 and every call names channel 2, so only the view in slot 2 may hear
    // from it; the view in slot 1 is the check.
    TLinkSlot linkSlot(2, &link);
    TViewSlot mineSlot(2, &mine);
    TViewSlot otherSlot(1, &other);

    link.CommError = true;
    link.ParseAnswer(nullptr, "05.03.2024 10:11:12 Timeout !", 2);
    link.CommError = false;
    link.ParseAnswer(nullptr, TvrAnswer("[S01L17F8302710********"), 2);
    link.ParseAnswer(nullptr, TvrAnswer("[S01F230001E240********************"), 2);
    link.ParseAnswer(nullptr, VAnswer("Circulator 200"), 2);
    link.ShowValueGroup(prP, 2, 1, true);
    link.ConnectionResult(2, true);
    link.WindowSetUpdateTimer(2, 5);

    // The view's calls in order: the timeout line is logged because the error flag is up, the
    // limits, serial number, title and connection come from the L, F and V answers, and the P
    // group shows series 20 and 21.
    const std::vector<std::string> expected = {
        "LogLine 05.03.2024 10:11:12 Timeout !",
        "SetLimits -20 100",
        "SetSerialNumber 123456",
        "SetSeriesTitles Circulator 200 2",
        "ShowConnection Circulator 200 / COM 1",
        "ShowSeries 20 1 1",
        "ShowSeries 21 1 1",
        "OnConnectionResult 2 1",
        "SetUpdateTimer 2 5",
    };
    EXPECT_EQ(mine.Calls, expected);
    EXPECT_TRUE(other.Calls.empty());
    EXPECT_EQ(mine.SerialData, (std::vector<AnsiString> {"05.03.2024 10:11:12 Timeout !"}));
    EXPECT_EQ(mine.Connections, (std::vector<AnsiString> {"Circulator 200 / COM 1"}));
    EXPECT_EQ(mine.SerialNumber, 123456);
    EXPECT_EQ(mine.UpdateInterval, 5);

    // The reads answer from the view while there is one; once it is gone, a link reads what an
    // empty window holds, and what it tells reaches nobody.
    TZSocket socket(nullptr);
    mine.LowerLimit = -5.0;
    mine.UpperLimit = 55.0;
    mine.Controls.Port = "COM9";
    mine.Socket = &socket;
    mine.Recording = true;
    EXPECT_DOUBLE_EQ(link.GetLowerLimit(2), -5.0);
    EXPECT_DOUBLE_EQ(link.GetUpperLimit(2), 55.0);
    EXPECT_EQ(link.WindowControls(2).Port, "COM9");
    EXPECT_EQ(link.WindowSocket(2), &socket);
    EXPECT_TRUE(CChannel::WindowRecording(2));

    // This takes the view out of its slot directly: reads now give defaults and writes are
    // dropped, so the counts below stay as they were.
    ChannelViews[2] = nullptr;
    EXPECT_DOUBLE_EQ(link.GetLowerLimit(2), 0.0);
    EXPECT_DOUBLE_EQ(link.GetUpperLimit(2), 0.0);
    EXPECT_TRUE(link.WindowControls(2).Port.IsEmpty());
    EXPECT_TRUE(link.WindowControls(2).Slave.IsEmpty());
    EXPECT_EQ(link.WindowSocket(2), nullptr);
    EXPECT_FALSE(CChannel::WindowRecording(2));
    link.ConnectionResult(2, false);
    EXPECT_EQ(mine.Calls.size(), expected.size());
    EXPECT_EQ(mine.ConnectionResults, 1);
    EXPECT_TRUE(mine.ConnectionSucceeded);
    // Outside 1 to 10 there is no view.
    EXPECT_EQ(ChannelView(0), nullptr);
    EXPECT_EQ(ChannelView(ChannelSlots), nullptr);
}

// --- Whether the device is heard, group by group ---

// A link whose cycle and time-out span the test sets.
class TSpanLink : public TTestLink {
public:
    // 0 until a test sets it; the freshness checks measure against the value StaleAfterMs returns.
    int SpanMs = 0;
    int StaleAfterMs() const override { return SpanMs; }
};

// The test link's span, a wait well within it and one well past it (generous: a loaded machine).
constexpr int SpanMs = 150;
constexpr int WithinSpanMs = 20;
constexpr int PastSpanMs = 250;

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The six groups that carry measured values; V, F and L, which give the name, serial number and
// limits, are left out.
const int ValueGroupRows[] = {prG, prS1, prS2, prS3, prC, prP};

TEST_F(ChannelTest, EachAnswerRenewsItsOwnGroupOnly)
{
    struct Case {
        const char* command;
        int group; // -1: none
        bool spoil; // a wrong checksum: no value, no group
    };
    const Case cases[] = {{"G", prG, false}, {"S1", prS1, false}, {"S2", prS2, false}, {"S3", prS3, false},
        {"C", prC, false}, {"P", prP, false}, {"V", prV, false}, {"F", prF, false}, {"L", prL, false},
        {"G", -1, true}, {"S2", -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.spoil ? " spoilt" : ""));
        TTestLink link;
        std::string answer = DeviceSimulator::Answer(DeviceState(), c.command, 1);
        answer.back() = ' ';
        if (c.spoil)
            answer[answer.size() - 2] = answer[answer.size() - 2] == '0' ? '1' : '0';
        link.ParseAnswer(nullptr, AnsiString(answer), 1);
        // Every table row is checked: a valid answer must mark exactly its own group current, with
        // answer number 1, and a spoilt one must mark none.
        for (int group = 0; group < CBrenkProtocol::TableRows; ++group) {
            EXPECT_EQ(link.GroupCurrent(group), group == c.group) << group;
            EXPECT_EQ(link.GroupAnswerNumber(group), group == c.group ? 1u : 0u) << group;
        }
    }
}

TEST_F(ChannelTest, ALossForgetsEveryGroupUntilItIsAnsweredAnew)
{
    TTestLink link;
    for (int group : ValueGroupRows)
        link.NoteAnswer(1, group);
    // The second argument marks this failure as a loss of the link, which is logged and makes
    // every group stale.
    link.NoteFailure(1, true);
    EXPECT_TRUE(link.LinkLost());
    for (int group : ValueGroupRows)
        EXPECT_FALSE(link.GroupCurrent(group)) << group;
    link.NoteAnswer(1, prS1);
    EXPECT_FALSE(link.LinkLost());
    EXPECT_TRUE(link.GroupCurrent(prS1));
    EXPECT_FALSE(link.GroupCurrent(prG));
    // Answer numbers keep counting across the loss: six answers came before, so this one is the
    // seventh, while G's number is cleared to 0.
    EXPECT_EQ(link.GroupAnswerNumber(prS1), 7u);
    EXPECT_EQ(link.GroupAnswerNumber(prG), 0u);
    ASSERT_EQ(view.SerialData.size(), 2u);
    // Pos returns 0 when the text is absent, so a non-zero result means it was found.
    EXPECT_NE(view.SerialData[0].Pos("Connection to the device lost"), 0);
    EXPECT_NE(view.SerialData[1].Pos("Connection to the device restored"), 0);
}

TEST_F(ChannelTest, GroupStaysCurrentForTheCycleItWasAnsweredIn)
{
    struct Case {
        const char* name;
        std::function<void(TSpanLink&)> after; // what follows a cycle in which every group answered
        bool gCurrent;
        bool overdue;
        int answersAgeMs = 0; // how old the cycle's answers are at its end
    };
    // Each case starts from one cycle in which all six groups answered, aged by answersAgeMs
    // before its end; after then goes on in one way, and the expectations show which ways keep G's
    // answer current and which leave an answer owed past the span.
    const Case cases[] = {
        {"just answered", [](TSpanLink&) {}, true, false},
        {"the next cycle owed longer than its span",
            [](TSpanLink& l) {
                // A new cycle begins and nothing answers within the span, so G is stale and the
                // answers are overdue.
                l.RequestCycle();
                SleepMs(PastSpanMs);
            },
            false, true},
        {"the first request of a cycle owes it too",
            [](TSpanLink& l) {
                // A lone request, with no RequestCycle, also leaves an answer owed once the span
                // passes.
                l.NoteRequest();
                SleepMs(PastSpanMs);
            },
            false, true},
        {"waiting for the next tick, however long", [](TSpanLink&) { SleepMs(PastSpanMs); }, true, false},
        {"waiting for the next tick after a cycle that ran past its span", [](TSpanLink&) {}, false, false,
            PastSpanMs},
        {"a later cycle completed without G",
            [](TSpanLink& l) {
                // S1 answered and the cycle ended without G, so G's answer no longer counts,
                // though nothing is owed.
                l.NoteAnswer(1, prS1);
                l.NoteCycleEnd();
                SleepMs(PastSpanMs);
            },
            false, false},
        {"two cycles whose G row a command took",
            [](TSpanLink& l) {
                // The cycle before these and the first of them hand G's row to a command, so G is
                // not asked in either and its answer stands; the last end expects G again, but no
                // cycle follows.
                for (int cycle = 0; cycle < 2; ++cycle) {
                    l.NoteAnswer(1, prF);
                    l.NoteAnswer(1, prS1);
                    l.NoteCycleEnd(cycle == 0);
                }
                SleepMs(PastSpanMs);
            },
            true, false},
        {"a command took the G row, and the device was silent",
            [](TSpanLink& l) {
                // A cycle with no answer at all ends; G is stale although a command had its row.
                l.NoteCycleEnd(true);
                SleepMs(PastSpanMs);
            },
            false, false},
        {"a cycle whose G row a command took, in progress",
            [](TSpanLink& l) {
                // A command has G's row in this cycle, so G's answer, though older than the span,
                // stays current while the cycle is within its span.
                l.RequestCycle();
                SleepMs(WithinSpanMs);
            },
            true, false, PastSpanMs},
        {"a cycle whose G row a command took, past its span",
            [](TSpanLink& l) {
                // The same cycle past its span: G is stale and the answers are overdue.
                l.RequestCycle();
                SleepMs(PastSpanMs);
            },
            false, true, PastSpanMs},
        {"a cycle that asks G again, past its span",
            [](TSpanLink& l) {
                // No command here: the cycle asks G again, so G's aged answer is stale at once,
                // yet nothing is overdue within the span.
                l.RequestCycle();
                SleepMs(WithinSpanMs);
            },
            false, false, PastSpanMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSpanLink link;
        link.SpanMs = SpanMs;
        link.NoteRequest();
        for (int group : ValueGroupRows)
            link.NoteAnswer(1, group);
        SleepMs(c.answersAgeMs);
        // The cycle's end, and whether a command takes G's row in the next one.
        link.NoteCycleEnd(std::string(c.name).find("command") != std::string::npos);
        c.after(link);
        EXPECT_EQ(link.GroupCurrent(prG), c.gCurrent);
        EXPECT_EQ(link.AnswersOverdue(), c.overdue);
    }
}

// A device that takes its time: every request is answered within the link's wait, but a cycle takes
// several times the span a prompt device's would. The test's clock moves by hand.
class SlowDeviceTest : public ChannelTest {
public:
    // The fault cases below work the link through these.
    void SetUp() override
    {
        ChannelTest::SetUp();
        NewLink();
        // From here on the link reads time from clockMs, so each test moves time by hand; TearDown
        // hands the real clock back.
        SetFreshnessClockForTesting([this] { return clockMs; });
    }
    void TearDown() override { SetFreshnessClockForTesting(nullptr); }

    void NewLink()
    {
        // A fresh link with the test span; each fault case starts from one, so no state carries
        // over.
        link = std::make_unique<TSpanLink>();
        link->SpanMs = SpanMs;
    }

    // One request of a group and its answer, requestMs apart; the next one asks after the pause.
    void Answered(int group, std::uint32_t requestMs)
    {
        link->NoteRequest(group);
        clockMs += requestMs;
        link->NoteAnswer(1, group);
        clockMs += PauseMs;
    }
    void AnsweredCycle(std::uint32_t requestMs)
    {
        for (int group : ValueGroupRows)
            Answered(group, requestMs);
        link->NoteCycleEnd();
    }
    // Groups come out in ValueGroupRows order, which the expected vectors must follow.
    std::vector<int> StaleGroups() const
    {
        std::vector<int> stale;
        for (int group : ValueGroupRows)
            if (!link->GroupCurrent(group))
                stale.push_back(group);
        return stale;
    }

    // Added after each answer, so with 120 ms requests a group's steps are at most 130 ms apart,
    // within the 150 ms span.
    static constexpr std::uint32_t PauseMs = 10;
    std::unique_ptr<TSpanLink> link;
    std::uint32_t clockMs = 100000;
};

TEST_F(SlowDeviceTest, EveryValueCountsWhileTheDeviceAnswersEveryRequestHoweverLongTheCyclesTake)
{
    // Each answer comes 120 ms after its request: a cycle of 780 ms, five spans, and no step of the
    // link further apart than one span.
    link->RequestCycle();
    for (int group : ValueGroupRows) {
        Answered(group, 120);
        EXPECT_FALSE(link->AnswersOverdue()) << "first cycle, group " << group;
    }
    link->NoteCycleEnd();
    for (int cycle = 0; cycle < 4; ++cycle) {
        // Between two cycles, and at every step of the next one.
        EXPECT_EQ(StaleGroups(), std::vector<int>()) << "before cycle " << cycle;
        link->RequestCycle();
        for (int group : ValueGroupRows) {
            link->NoteRequest(group);
            clockMs += 120;
            EXPECT_EQ(StaleGroups(), std::vector<int>())
                << "cycle " << cycle << ", group " << group << " asked";
            EXPECT_FALSE(link->AnswersOverdue());
            link->NoteAnswer(1, group);
            clockMs += PauseMs;
        }
        link->NoteCycleEnd();
    }
}

TEST_F(SlowDeviceTest, AValuePastTheSpanEndsWithTheFirstRequestOfItsGroupThatGoesUnanswered)
{
    struct Case {
        const char* name;
        std::function<void(SlowDeviceTest&)> fault; // in the cycle after a slow, healthy one
        std::vector<int> stale;
        bool overdue;
    };
    // Each case runs after one slow, healthy cycle and a new RequestCycle; stale lists, in
    // ValueGroupRows order, the groups that must no longer count.
    const Case cases[] = {
        {"S1's request times out",
            [](SlowDeviceTest& t) {
                t.Answered(prG, 120);
                t.link->NoteRequest(prS1);
                t.clockMs += 120;
                // A time-out that is not a loss makes stale the group that was asked, and only
                // that group.
                t.link->NoteFailure(1, false);
            },
            {prS1}, false},
        {"S1's reply could not be taken (bytes of no answer, a wrong checksum)",
            [](SlowDeviceTest& t) {
                t.Answered(prG, 120);
                t.link->NoteRequest(prS1);
                t.clockMs += 120;
                // NoteReply records bytes that gave no answer; S1 stays stale even after S2
                // answers.
                t.link->NoteReply();
                t.Answered(prS2, 120);
            },
            {prS1}, false},
        {"the cycle's last request went unanswered",
            [](SlowDeviceTest& t) {
                for (int group : {prG, prS1, prS2, prS3, prC})
                    t.Answered(group, 120);
                t.link->NoteRequest(prP);
                t.clockMs += 120;
                t.link->NoteCycleEnd();
            },
            {prP}, false},
        {"a command in G's row got an answer of no group",
            [](SlowDeviceTest& t) {
                // -1 is a request of no group, and its reply makes nothing stale.
                t.link->NoteRequest(-1);
                t.clockMs += 120;
                t.link->NoteReply();
                t.Answered(prS1, 120);
            },
            {}, false},
        {"a cycle completed without S2",
            [](SlowDeviceTest& t) {
                for (int group : {prG, prS1, prS3, prC, prP})
                    t.Answered(group, 120);
                t.link->NoteCycleEnd();
                t.link->RequestCycle();
            },
            {prS2}, false},
        {"the link stands still longer than a request may take",
            [](SlowDeviceTest& t) {
                t.Answered(prG, 120);
                t.link->NoteRequest(prS1);
                // 151 ms pass with S1's request unanswered, past the span: every group goes stale
                // and the answers are overdue.
                t.clockMs += SpanMs + 1;
            },
            {prG, prS1, prS2, prS3, prC, prP}, true},
        {"the link stood still a while, then went on",
            [](SlowDeviceTest& t) {
                t.Answered(prG, 120);
                // The pause passes with nothing owed; the S1 answer that follows is current, but
                // the groups before the pause are not.
                t.clockMs += SpanMs + 1;
                t.Answered(prS1, 120);
            },
            {prG, prS2, prS3, prC, prP}, false},
        {"a cycle asked for and never begun", [](SlowDeviceTest& t) { t.clockMs += SpanMs + 1; },
            {prG, prS1, prS2, prS3, prC, prP}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewLink();
        // First a healthy cycle of 6 × 130 = 780 ms, then a new cycle is asked for before the
        // fault.
        link->RequestCycle();
        AnsweredCycle(120);
        link->RequestCycle();
        c.fault(*this);
        EXPECT_EQ(StaleGroups(), c.stale);
        EXPECT_EQ(link->AnswersOverdue(), c.overdue);
    }
}

// RequestGroup takes the command letter at position 5 and, for S, the digit after the two length
// digits: 1 to 3 give S1 to S3, and 4 gives -1. Frames that are cut short, lack the bracket, are
// empty or use an unknown letter give -1; the slave address plays no part.
TEST(RequestGroupTest, TheGroupOfARequestIsItsCommandLetterAndStatusDigit)
{
    struct Case {
        const char* frame;
        int group;
    };
    const Case cases[] = {{"[M01G0D******B3\r", prG}, {"[M01V07A1\r", prV}, {"[M01S0811E\r", prS1},
        {"[M01S0821F\r", prS2}, {"[M12S08320\r", prS3}, {"[M01C14*************4C\r", prC},
        {"[M01L0F********99\r", prL}, {"[M01P10*********AA\r", prP}, {"[M01F07B0\r", prF},
        {"[M01S0841\r", -1}, {"[M01S", -1}, {"[M01O0412\r", -1}, {"M01G0D", -1}, {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CChannel::RequestGroup(c.frame), c.group) << c.frame;
}

} // namespace
