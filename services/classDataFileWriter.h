#pragma once

// The data file of a recording section (".csv"): its file name, what a save reads of a channel
// window, and the writer that the main window's save command and the channel window's automatic
// saves go through (TfrmMainWindow::FileSave1Execute).

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

class TCustomAxisPanel;
class TStrings;

// The file of one recording section: the recording's name, "_", the channel, the section number and
// ".csv" ("Probe", channel 1, section 3 -> "Probe_13.csv"; channel 10, section 1 -> "Probe_101.csv").
// The writer, the proposed file name, the memo and chart title lines and the overwrite question all
// name a section's file through this, so that they always name the same file.
AnsiString SectionFileName(const AnsiString& recordingPath, int channel, int section);

// What a recording knows of its section file. A save replaces the file only when it is still the
// file this recording wrote last, when there is none, or when the user agreed to replace it; so
// a recording never overwrites the file of another one that chose the same name.
struct TDataFileOwnership {
    bool Written = false; // Stamp is the file as this recording last wrote it
    bool ReplaceAllowed = false; // the user agreed to replace the file that is there now
    TFileStamp Stamp;
};

// What a save reads of a channel window, taken once at the start of the save.
struct TDataFileSource {
    // graDataGraph: its value series by index (0 gives the rows and the X column).
    TCustomAxisPanel* Chart = nullptr;
    const TStrings* EventLog = nullptr; // memSerialData
    const TStrings* Memo = nullptr; // memMemo
    const TStrings* Info = nullptr; // memInfo
    bool Recording = false;
    AnsiString DeviceName;
    int SectionNumber = 1;
    int SeriesInUse = 0;
    int UpdateInterval = 0;
    // The recording's name followed by ".csv", as the caller set it before the save; the section's
    // file is SectionFileName of the name without that last ".csv".
    AnsiString DataFileName;
    // For the save command only: a window showing a loaded file, whether the link is connected (the
    // connect button is disabled), and the recording's name as chosen when the recording started.
    bool ViewWindow = false;
    bool Connected = false;
    AnsiString RecordingPath;
    // The recording's hold on its section file, updated by every save; null: no check.
    TDataFileOwnership* Ownership = nullptr;
};

// A channel window as the main window's save command reaches it through mdiSubWindow; the channel
// window implements both calls.
class TDataFileChannel {
public:
    virtual TDataFileSource DataFileSource() = 0;
    virtual void SetDataFileName(const AnsiString& name) = 0;
    // The section file is another's (TDataFileResult::NotOurs): the recording goes on under a new
    // name beside it, and says so. False when no free name is found.
    virtual bool MoveRecordingAside() = 0;

protected:
    ~TDataFileChannel() = default;
};

enum class TDataFileResult {
    Saved,
    NotRecording, // nothing was touched
    CannotCreate, // the file could not be created (folder missing or not writable)
    WriteFailed, // writing failed half-way; the section's earlier file stays as it was
    NotOurs, // a file this recording did not write is there: it was left as it is
};

// Writes the section's file of the source. The file is written beside its final name under a
// temporary name and takes the final name only once it is complete, so a failed save leaves the
// file of the previous save intact. Shows nothing and throws nothing: the result says how it went.
TDataFileResult WriteDataFile(
    const TDataFileSource& source, int channel, const AnsiString& versionTag, TDateTime savedAt);

// Number texts of the data file, written into `out` without allocating; each returns the end of the
// text. Room for DataFileNumberRoom characters is needed.
constexpr int DataFileNumberRoom = 40;
// General format with 15 significant digits (the X column): the text of FloatToStr.
char* WriteGeneralNumber(char* out, double value, const TFormatSettings& fs);
// The value axes' format "#,##0.###" for settings without a thousands separator: the text of
// FormatFloat("#,##0.###", value, fs).
char* WriteAxisNumber(char* out, double value, const TFormatSettings& fs);
