/*
 * Checks how CBrenkProtocol turns a request text into a frame and fills its probe and poll tables.
 * A protocol finds its link through the slot of its channel, so each test puts a TTestLink into a
 * TLinkSlot of the same channel number before it builds frames; with no link there, the address is
 * 1. Probe rows and poll rows are separate tables, and GetRowCount counts only the poll rows that
 * were appended.
 */
#include "CommTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct FrameCase {
    int slave;
    const char* text;
    const char* checksum;
};

TEST(BrenkProtocol, FramesCarryTwoDigitAddressChecksumAndCarriageReturn)
{
    // Worked checksum for the first row: the characters of "[M01G0D******" add up to 704, and 704
    // mod 256 = 192 = C0; slave 12 adds 2 to the sum, which gives C2.
    const FrameCase cases[] = {
        {1, "G0D******", "C0"},
        {12, "G0D******", "C2"},
        {1, "V07", "C6"},
        {1, "F07", "B6"},
        {1, "C14*************", "D3"},
    };
    for (const FrameCase& c : cases) {
        TTestLink link(TTestLink::RS485, c.slave);
        TLinkSlot slot(3, &link);
        CBrenkProtocol protocol(3);
        // The address goes in without padding; the frame must carry it as two digits, which the
        // snprintf below renders for the comparison.
        const AnsiString frame = protocol.BuildFrame("[M" + AnsiString(c.slave) + c.text);
        char address[3];
        snprintf(address, sizeof address, "%02d", c.slave);
        EXPECT_EQ(frame, AnsiString("[M") + address + c.text + c.checksum + "\r")
            << c.text << " to " << c.slave;
    }
}

TEST(BrenkProtocol, ProbeTableHoldsTheNineReadRequestsWithTheirLengths)
{
    // Each frame length is the body plus three characters for the two checksum digits and the
    // carriage return, e.g. 13 + 3 = 16 for the G row.
    const int frameLengths[] = {16, 10, 11, 11, 11, 23, 18, 19, 10};
    const int answerLengths[] = {24, 50, 31, 31, 31, 28, 26, 19, 38};
    for (int slave : {1, 12}) {
        TTestLink link(TTestLink::RS485, slave);
        TLinkSlot slot(2, &link);
        CBrenkProtocol protocol(2);
        protocol.FillProbeTable();
        for (int row = 0; row < CBrenkProtocol::ProbeRequestCount; ++row) {
            const AnsiString frame = protocol.ProbeCell(row, pcFrame);
            EXPECT_EQ(frame.Length(), frameLengths[row]) << "row " << row;
            EXPECT_EQ(protocol.ProbeCell(row, pcFrameLength), AnsiString(frameLengths[row]));
            EXPECT_EQ(protocol.ProbeCell(row, pcAnswerLength), AnsiString(answerLengths[row]));
            EXPECT_EQ(frame.SubString(3, 2), slave == 1 ? AnsiString("01") : AnsiString("12"));
            // AnsiString indices start at 1: characters 3 and 4 are the address and character 5 is
            // the command letter.
            EXPECT_EQ(frame.SubString(5, 1), AnsiString(ProbeRequests[row].Command).SubString(1, 1));
        }
        for (int row = CBrenkProtocol::ProbeRequestCount; row < CBrenkProtocol::TableRows; ++row)
            EXPECT_TRUE(protocol.ProbeCell(row, pcFrame).IsEmpty());
        // Filling the probe table leaves the poll row count at zero.
        EXPECT_EQ(protocol.GetRowCount(), 0);
    }
}

TEST(BrenkProtocol, FreshProtocolIsEmptyUntilFilled)
{
    CBrenkProtocol protocol(1);
    EXPECT_EQ(protocol.GetRowCount(), 0);
    EXPECT_EQ(protocol.Channel, 1);
    for (int row = 0; row < CBrenkProtocol::TableRows; ++row)
        for (int column = 0; column < 3; ++column) {
            EXPECT_TRUE(protocol.ProbeTable[row][column].IsEmpty());
            EXPECT_TRUE(protocol.PollTable[row][column].IsEmpty());
        }
    // Rows or columns out of range read as empty instead of failing.
    EXPECT_TRUE(protocol.ProbeCell(-1, 0).IsEmpty());
    EXPECT_TRUE(protocol.ProbeCell(0, 3).IsEmpty());
}

TEST(BrenkProtocol, PollRowsAreCountedOnlyWhenAppended)
{
    CBrenkProtocol protocol(1);
    protocol.AppendPollRow("[M01G0D******C0\r", 24);
    EXPECT_EQ(protocol.GetRowCount(), 1);
    // The frame length is counted from the frame text itself: 16 characters.
    EXPECT_EQ(protocol.PollTable[0][pcFrameLength], "16");
    EXPECT_EQ(protocol.PollTable[0][pcAnswerLength], "24");

    // SetPollRow writes a fixed row without counting it.
    protocol.SetPollRow("[M01C14*************D3\r", 4, 23, 28);
    EXPECT_EQ(protocol.GetRowCount(), 1);
    EXPECT_EQ(protocol.PollTable[4][pcFrame], "[M01C14*************D3\r");
    EXPECT_EQ(protocol.PollTable[4][pcFrameLength], "23");

    // Beyond the table nothing is written and nothing is counted.
    protocol.SetPollRow("x", CBrenkProtocol::TableRows, 1, 1);
    // These appends continue from row 1 and overwrite row 4 until the count reaches TableRows; the
    // append after that is dropped.
    for (int i = 1; i < CBrenkProtocol::TableRows; ++i)
        protocol.AppendPollRow("row", 5);
    EXPECT_EQ(protocol.GetRowCount(), CBrenkProtocol::TableRows);
    protocol.AppendPollRow("one too many", 5);
    EXPECT_EQ(protocol.GetRowCount(), CBrenkProtocol::TableRows);
    EXPECT_EQ(protocol.PollTable[CBrenkProtocol::TableRows - 1][pcFrame], "row");
}

TEST(BrenkProtocol, FramesWithoutLinkUseAddressOne)
{
    CBrenkProtocol protocol(9);
    EXPECT_EQ(protocol.BuildFrame("[M1G0D******"), "[M01G0D******C0\r");
}

} // namespace
