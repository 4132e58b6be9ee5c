#pragma once

// The request tables of one device link and the TVR request framing.

#include "platform/rtl/AnsiString.h"

// Rows of the probe table; a row number is also the value group of CChannel::ShowValueGroup.
enum TProbeRow {
    prG = 0,
    prV = 1,
    prS1 = 2,
    prS2 = 3,
    prS3 = 4,
    prC = 5,
    prL = 6,
    prP = 7,
    prF = 8,
};

// Columns of both tables: the frame, its length and the expected answer length, all as text.
enum TProtocolColumn { pcFrame = 0, pcFrameLength = 1, pcAnswerLength = 2 };

class CBrenkProtocol {
public:
    static constexpr int TableRows = 20;
    static constexpr int ProbeRequestCount = 9;

    // Every cell empty; the slave address of every frame is asked of ChannelLinks[channel].
    explicit CBrenkProtocol(int channel);
    ~CBrenkProtocol();

    // Completes "[M" + address + command text into a frame: two-digit address, checksum, CR.
    AnsiString BuildFrame(AnsiString request) const;
    // Rows 0..8 of ProbeTable: the nine read requests with their lengths.
    void FillProbeTable();
    // A copy of ProbeTable[row][column]; empty outside the table.
    AnsiString ProbeCell(int row, int column) const;
    // Fills a row of PollTable without making it polled (RowCount stays).
    void SetPollRow(const AnsiString& frame, int row, int frameLength, int answerLength);
    // Appends a polled row; a full table keeps its rows and ignores the new one.
    void AppendPollRow(const AnsiString& frame, int answerLength);
    int GetRowCount() const { return RowCount; }

    AnsiString PollTable[TableRows][3];
    AnsiString ProbeTable[TableRows][3];
    int RowCount = 0;
    int Channel = 0;
};

// The nine read requests: the command text after the address and the answer length (including
// the answer's terminating character), in probe-table order.
struct TProbeRequest {
    const char* Command; // "G", "S1", ...
    const char* Text; // "G0D******"
    int AnswerLength;
};
extern const TProbeRequest ProbeRequests[CBrenkProtocol::ProbeRequestCount];

// The low byte of the sum of the character codes, as two upper-case hexadecimal digits.
AnsiString TvrChecksum(const AnsiString& text, int count);

// True when every field that is decoded from an answer of this command letter (and, for "S", the
// sub-command at position 8) holds hexadecimal digits only and ends before the checksum. Answers of
// other letters carry no such field. A field that fails is a faulty answer, like a checksum that
// does not match: a value the device never sent must not be shown or recorded as 0.
bool TvrValueFieldsValid(const AnsiString& answer);
