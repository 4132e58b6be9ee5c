// The ".tp" program files: names and paths, the writer and the reader.

#include "channel/classProgrammer.h"

#include "channel/classChannelHost.h"
#include "channel/classSubWindow.h"
#include "channel/classSubWindow/ProgrammerEditor.h"
#include "channel/classSubWindow/Texts.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/TreeView.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/StdioFile.h"

#include <cstdio>
#include <vector>

// Where the file name starts: after the last "/" or "\" (1-based).
static int FileNameStart(const AnsiString& path)
{
    const std::string& s = path.str();
    const std::size_t cut = s.find_last_of("/\\");
    // The result is 1-based. For "C:\a\b.tp" the last "\" is at 0-based 4, giving 6, which is
    // where "b" starts.
    return cut == std::string::npos ? 1 : static_cast<int>(cut) + 2;
}

static bool EndsInTp(const AnsiString& fileName)
{
    const int n = fileName.Length();
    // The last three characters are compared without regard to case; a name shorter than three
    // characters never matches.
    return n >= 3 && fileName.SubString(n - 2, 3).CompareIC(".tp") == 0;
}

// Example: "D:\progs\Ramp1.TP" gives "Ramp1.TP", then "Ramp1", then "RAMP1".
AnsiString ProgramNameOfPath(const AnsiString& path)
{
    AnsiString name = path.SubString(FileNameStart(path), path.Length());
    if (EndsInTp(name))
        name.SetLength(name.Length() - 3);
    return name.UpperCase();
}

// Example: "C:\X\Ramp1" gives "C:\X\ramp1.tp", and "C:\X\A.TP" gives "C:\X\a.tp" without a second
// ".tp".
AnsiString ProgramFileWritePath(const AnsiString& chosen)
{
    const int start = FileNameStart(chosen);
    AnsiString fileName = chosen.SubString(start, chosen.Length()).LowerCase();
    if (!EndsInTp(fileName))
        fileName += ".tp";
    return chosen.SubString(1, start - 1) + fileName;
}

namespace {

using namespace programmer_editor;

enum : int {
    TextCannotCreate = 149,
    TextSaveUnsaved = 261,
    TextSaveFailed = 151,
    TextCannotOpen = 152,
    TextFaultyData = 153,
    TextNoSegments = 272,
    TextProgramFilter = 359,
    TextAlreadyLoaded = 408,
};

const char* const LineEnd = "\r\n";
const char* const ProgramVersionTag = "BN1.0.0.0";
const char* const EndMark = "\xA7"; // the section mark of the header and the end line
constexpr int MaxDuration = 359940; // 99:59 in seconds

// The program-file dialog of the window by name; made with the dialog's settings when the form has
// none.
template <class T> T* ProgramDialog(TmdiSubWindow* window, const char* name)
{
    // The dialog is looked up by name, so a dialog made once is reused; the extension and filter
    // are applied again on every call.
    auto* dialog = dynamic_cast<T*>(window->FindComponent(name));
    if (!dialog) {
        dialog = new T(window);
        dialog->SetName(name);
    }
    dialog->DefaultExt = "tp";
    dialog->Filter = WindowText(TextProgramFilter);
    return dialog;
}

int ItemIndexOf(const TComboBox* box)
{
    // A missing combo box is written as 0.
    return box ? box->ItemIndex() : 0;
}

// The fields of a line: split at ";", empty fields left out.
std::vector<AnsiString> FieldsOf(const AnsiString& line)
{
    std::vector<AnsiString> fields;
    const std::string& text = line.str();
    std::size_t start = 0;
    // The condition start <= size makes sure the text after the last ";" is examined too. "a;;b;"
    // yields "a" and "b": the empty field between the two semicolons and the end after the last
    // one add nothing.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// Field n (1-based) as an integer within the bounds; false when it is missing, no number or out of
// bounds.
bool IntField(const std::vector<AnsiString>& fields, std::size_t n, int low, int high, int& value)
{
    // Field positions are 1-based. A missing field fails just like a non-number or an out-of-range
    // value.
    return n >= 1 && n <= fields.size() && TryStrToInt(fields[n - 1], value) && value >= low && value <= high;
}

bool FloatField(const std::vector<AnsiString>& fields, std::size_t n, double low, double high, double& value)
{
    return n >= 1 && n <= fields.size() && TryStrToFloat(fields[n - 1], value) && value >= low
        && value <= high;
}

bool ReplaceFile(const AnsiString& from, const AnsiString& to)
{
    return std::rename(FileSystemName(from).c_str(), FileSystemName(to).c_str()) == 0;
}

// One segment line of a file, checked.
struct TSegmentLine {
    AnsiString Name;
    int Duration = 0;
    double EndTemperature = 0.0;
    int Output1 = 0;
    int Contact = 0;
    int Method = 0;
    int Execution = 0;
};

// At least nine fields are required. Field 1 only has to be an integer; its value is dropped,
// since segments take their number from the order in which they are read. Field 7 is read the same
// way and dropped. The name is taken unchecked.
bool ParseSegment(const std::vector<AnsiString>& fields, TSegmentLine& segment)
{
    constexpr int AnyInt = 0x7fffffff;
    int number = 0;
    int option = 0;
    if (fields.size() < 9 || !IntField(fields, 1, -AnyInt, AnyInt, number))
        return false;
    segment.Name = fields[1];
    return IntField(fields, 3, 0, MaxDuration, segment.Duration)
        && FloatField(fields, 4, MinEndTemperature, MaxEndTemperature, segment.EndTemperature)
        && IntField(fields, 5, MinOutput1, MaxOutput1, segment.Output1)
        && IntField(fields, 6, 0, 2, segment.Contact) && IntField(fields, 7, -AnyInt, AnyInt, option)
        && IntField(fields, 8, -AnyInt, AnyInt, segment.Method)
        && IntField(fields, 9, -AnyInt, AnyInt, segment.Execution);
}

} // namespace

void TmdiSubWindow::btnSaveTPClick(TObject* Sender)
{
    mnuSaveProgramClick(Sender);
}

void TmdiSubWindow::mnuSaveProgramClick(TObject*)
{
    if (!treeTProgram)
        return;
    TTreeNode* program = ProgramItemOf(treeTProgram->Selected());
    if (!program)
        return;
    // The program item is selected so that the save works on it even when one of its segments was
    // selected.
    if (program != treeTProgram->Selected())
        treeTProgram->SetSelected(program);
    if (program->Count() == 0) {
        ShowWarning(TextNoSegments);
        return;
    }
    auto* dialog = ProgramDialog<TSaveDialog>(this, "dlgSaveDialog2");
    dialog->Options.Include(ofOverwritePrompt);
    if (!dialog->Execute())
        return;
    WriteProgramFile(program, ProgramFileWritePath(dialog->FileName));
}

// The file holds a header line, "[INIT]", and a settings line: repeat index, end-of-program index,
// start-temperature text, cmbStirrer index and cmbPoko index. The reader takes those last two back
// as Output1 used and Contact used. Then come "[DATA]", one line per segment numbered from 1, and
// the end-mark line followed by "$;".
bool TmdiSubWindow::WriteProgramFile(TTreeNode* programNode, const AnsiString& path)
{
    CProgrammer* store = StoreOf(this);
    TTreeNode* program = ProgramItemOf(programNode);
    if (!store || !program)
        return false;
    const int slot = program->Index();
    // The old file stays whole until the new one is complete beside it.
    const AnsiString temporary = path + ".tmp";
    TStdioFile file;
    if (!file.Open(temporary, "w")) {
        // The window's Tag is taken as the channel; only 1..ChannelSlots-1 is touched.
        if (const int channel = Tag(); channel >= 1 && channel < ChannelSlots)
            FileNameChosen[channel] = false;
        ShowWarning(TextCannotCreate);
        return false;
    }
    const TDateTime now = Now();
    AnsiString text;
    text += AnsiString(EndMark) + ";" + FormatDateTime("dd.mm.yyyy", now) + ";"
        + FormatDateTime("hh:nn:ss", now) + ";" + path + ";" + ProgramVersionTag + ";" + LineEnd;
    text += AnsiString("[INIT];") + LineEnd;
    text += AnsiString(ItemIndexOf(cmbRepeat)) + ";" + AnsiString(ItemIndexOf(cmbEndofProgram)) + ";"
        + (edStartTemperature ? edStartTemperature->Text() : AnsiString()) + ";"
        + AnsiString(ItemIndexOf(cmbStirrer)) + ";" + AnsiString(ItemIndexOf(cmbPoko)) + ";" + LineEnd;
    text += AnsiString("[DATA];") + LineEnd;
    for (int i = 0; i < program->Count(); ++i) {
        TTreeNode* item = program->Item(i);
        text += AnsiString(i + 1) + ";" + store->GetSegmentName(item) + ";"
            + AnsiString(store->GetDuration(item)) + ";" + FloatToStr(store->GetEndTemperature(item)) + ";"
            + AnsiString(store->GetOutput1(item)) + ";" + AnsiString(store->GetContact(item)) + ";"
            + AnsiString(static_cast<int>(store->GetOption(item))) + ";"
            + AnsiString(static_cast<int>(store->GetMethod(item))) + ";"
            + AnsiString(static_cast<int>(store->GetExecution(item))) + ";" + LineEnd;
    }
    text += AnsiString(EndMark) + ";" + LineEnd + "$;" + LineEnd;
    // Close is evaluated before complete, so the file is always closed, even after a failed write.
    // A failing close also counts as incomplete.
    bool complete = file.WriteText(text) && file.Flush() && !file.Error();
    complete = file.Close() && complete;
    if (!complete || !ReplaceFile(temporary, path)) {
        // The temporary file is removed; the file at the path is left as it was.
        DeleteFile(temporary);
        ShowWarning(TextSaveFailed);
        return false;
    }
    // Marking the slot saved stops OfferUnsavedPrograms from asking about it again.
    store->SetSaved(slot);
    return true;
}

void programmer_editor::OfferUnsavedPrograms(TmdiSubWindow* window)
{
    CProgrammer* store = StoreOf(window);
    if (!store || !window->treeTProgram || window->treeTProgram->Items()->Count() == 0)
        return;
    window->Show();
    if (TPageControl* pages = window->tabExplorer->PageControl())
        pages->SetActivePage(window->tabExplorer);
    try {
        // Each program item is selected before the question, because mnuSaveProgramClick saves the
        // selected program.
        for (int slot = 0; slot < ProgramSlots; ++slot) {
            TTreeNode* program = window->treeTProgram->Items()->TopLevelItem(slot);
            if (program)
                window->treeTProgram->SetSelected(program);
            if (program && !store->IsSlotFree(slot) && !store->IsSaved(slot)
                && ChannelHost->AskYesNo(WindowText(TextSaveUnsaved)))
                window->mnuSaveProgramClick(window);
        }
    } catch (const Exception&) {
        // The window closes all the same; what was not offered is lost with it.
    }
}

bool TmdiSubWindow::LoadTemperatureProgram(int slot, int channel)
{
    auto* dialog = ProgramDialog<TOpenDialog>(this, "dlgOpenDialog2");
    // The dialog only accepts an existing file.
    dialog->Options.Include(ofFileMustExist);
    if (!dialog->Execute())
        return false;
    return ReadProgramFile(slot, channel, dialog->FileName);
}

bool TmdiSubWindow::ReadProgramFile(int slot, int channel, const AnsiString& path)
{
    CProgrammer* store = channel >= 1 && channel < ChannelSlots ? Programmers[channel] : nullptr;
    if (!store || !treeTProgram || slot < 0 || slot >= ProgramSlots)
        return false;
    // The name check runs before the file is opened, so a name that is already loaded is refused
    // without reading anything.
    if (!store->IsProgramNameFree(path)) {
        ShowWarning(TextAlreadyLoaded);
        return false;
    }
    TStdioFile file;
    if (!file.Open(path, "r")) {
        ShowWarning(TextCannotOpen);
        return false;
    }
    const std::size_t cut = path.str().find_last_of("/\\");
    LoadedFileName = cut == std::string::npos ? path : AnsiString(path.str().substr(cut + 1));

    TTreeNodes* items = treeTProgram->Items();
    const AnsiString defaultName = store->NewProgramName();
    // Slot 0 goes in front of the first top-level item; other slots go through Add. The item and
    // store slot are created under a default name before the file is parsed.
    TTreeNode* program = slot == 0 ? items->AddFirst(items->GetFirstNode(), defaultName)
                                   : items->Add(items->GetFirstNode(), defaultName);
    LoadedProgramNode = program;
    store->CreateProgram(slot, program, defaultName);

    const auto faulty = [&] {
        ShowWarning(TextFaultyData);
        return false;
    };
    AnsiString line;
    // The header's date, time, path and version tag are not needed.
    if (!file.ReadLine(line))
        return faulty();
    if (!file.ReadLine(line))
        return faulty();
    std::vector<AnsiString> fields = FieldsOf(line);
    if (fields.empty() || fields[0].Pos("[INIT]") == 0)
        return false;

    if (!file.ReadLine(line))
        return faulty();
    fields = FieldsOf(line);
    int repeat = 0, endOfProgram = 0, output1Used = 0, contactUsed = 0;
    double startTemperature = 0.0;
    // Example: "1;0;25.5;1;0;" gives repeat 1, end of program 0, start 25.5, Output1 used and
    // Contact not used. Repeat, end of program and the two flags must each be 0 or 1.
    if (!IntField(fields, 1, 0, 1, repeat) || !IntField(fields, 2, 0, 1, endOfProgram) || fields.size() < 3
        || !TryStrToFloat(fields[2], startTemperature) || !IntField(fields, 4, 0, 1, output1Used)
        || !IntField(fields, 5, 0, 1, contactUsed))
        return faulty();
    if (cmbRepeat)
        cmbRepeat->SetItemIndex(repeat);
    if (cmbEndofProgram)
        cmbEndofProgram->SetItemIndex(endOfProgram);
    if (cmbStirrer)
        cmbStirrer->SetItemIndex(output1Used);
    if (cmbPoko)
        cmbPoko->SetItemIndex(contactUsed);
    // The start-temperature field is shown as its text from the file, not reformatted.
    if (edStartTemperature)
        edStartTemperature->SetText(fields[2]);
    store->SetProgramSettings(
        slot, repeat != 0, contactUsed != 0, output1Used != 0, startTemperature, endOfProgram != 0);

    if (!file.ReadLine(line))
        return faulty();
    fields = FieldsOf(line);
    if (fields.empty() || fields[0].Pos("[DATA]") == 0)
        return false;

    int count = 0;
    // Segment lines are read until the end-mark line, up to MaxSegments. Running out of lines
    // first, or meeting a bad line, is reported as faulty data.
    while (count < MaxSegments) {
        if (!file.ReadLine(line))
            return faulty();
        fields = FieldsOf(line);
        if (!fields.empty() && fields[0] == EndMark)
            break;
        TSegmentLine segment;
        if (!ParseSegment(fields, segment))
            return faulty();
        TTreeNode* item = items->AddChild(program, segment.Name);
        item->SetImageIndex(1);
        // Each new item is selected, so after the loop the last segment is the one whose values
        // are shown.
        treeTProgram->SetSelected(item);
        store->AppendSegment(item, segment.Name, slot);
        store->SetSegmentValues(item, segment.Duration, segment.Output1, segment.EndTemperature,
            segment.Contact, segment.Method != 0, segment.Execution != 0);
        ++count;
    }

    ShowSegmentValues(treeTProgram->Selected(), channel);
    // The default name is replaced by the name taken from the file name.
    const AnsiString name = ProgramNameOfPath(path);
    program->SetText(name);
    store->RenameProgram(slot, name);
    EnableProgramFields();
    if (btnApplyValues)
        btnApplyValues->SetEnabled(true);
    file.Close();
    // The clicked node of the channel is cleared after a load.
    ClickedNode[channel] = nullptr;
    for (TControl* control : {static_cast<TControl*>(btnLoadTP), static_cast<TControl*>(btnDeleteTP),
             static_cast<TControl*>(btnDeleteSegment)})
        if (control)
            control->SetEnabled(true);
    if (mnuLoadProgram)
        mnuLoadProgram->SetEnabled(true);
    if (mnuCancelSegment)
        mnuCancelSegment->SetEnabled(false);
    if (mnuPauseSegment)
        mnuPauseSegment->SetEnabled(false);
    SyncOutput1Controls();
    SyncContactControls();
    return true;
}
