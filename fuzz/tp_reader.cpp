// Temperature-program files (".tp") read into the program store and the program tree of a window:
// the section tags, the settings line and the segment lines with their value checks.
//
// Input: the file's bytes.

#include "channel/classProgrammer.h"
#include "channel/classSubWindow.h"
#include "chart/series/RirFunci.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/forms/Menus.h"
#include "platform/forms/ModalHook.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/TreeView.h"
#include "platform/rtl/DateUtils.h"
#include "shell/KelvanorStart.h"
#include "shell/classMainWindow.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The reader's only windows are its warnings; they are answered with OK.
class TWarningsOnly : public TModalHandler {
public:
    // Every request that is not a message box fails the run. Messages get IDOK so the reader
    // carries on past its warnings.
    TModalAnswer Answer(const TModalRequest& request) override
    {
        if (request.Kind != TModalKind::MessageBox)
            FuzzFail(std::string("a window other than a message while reading a program: ")
                + request.ClassName.str());
        TModalAnswer answer;
        answer.Result = IDOK;
        return answer;
    }
};

// Left to the end of the process: the clean-up at exit still needs it.
const std::filesystem::path& Folder()
{
    static const std::filesystem::path* folder = [] {
        // The process id in the folder name keeps parallel fuzzing processes from sharing input
        // files.
        auto* f = new std::filesystem::path(
            std::filesystem::temp_directory_path() / ("kelvanor-fuzz-tp-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*f);
        return f;
    }();
    return *folder;
}

TmdiSubWindow* Window()
{
    static TmdiSubWindow* window = [] {
        // The platform and logging variables are set before InitializeForms, which starts the
        // toolkit.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_LOGGING_RULES", "*=false", 1);
        InitializeForms();
        StartProgramUnits();
        InitializeSeries();
        InitializeRirFunci();
        InitializeRirTools();
        CreateProgramWindows();
        static TWarningsOnly warnings;
        SetModalHandler(&warnings);
        // Opens a recording window through its menu handler, then works with window 1 in
        // programmer mode. Its store is created as index 1, which Programmers[1] reads later.
        frmMainWindow->mnuDatenaufzeichnungClick(frmMainWindow->mnuDatenaufzeichnung);
        TmdiSubWindow* w = mdiSubWindow[1];
        if (!w || !w->treeTProgram)
            FuzzFail("no window with a program tree");
        w->Mode = cwmProgrammer;
        w->ProgrammerMode = true;
        CreateProgramStore(*w, 1);
        // Removes the per-process folder at exit, and errors are ignored.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return w;
    }();
    return window;
}

// A program as the editor makes it, written by the program's own writer.
std::string WrittenProgram(const std::vector<double>& ends, const char* start)
{
    // Builds a program in slot 0 through the editor's own calls, then has WriteProgramFile write
    // it and reads the file back. The result is empty if writing fails.
    TmdiSubWindow* window = Window();
    CProgrammer* store = window->Programmers[1];
    TTreeNodes* items = window->treeTProgram->Items();
    TTreeNode* program = items->Add(nullptr, "Temperature program 1");
    store->CreateProgram(0, program, "Temperature program 1");
    window->edStartTemperature->SetText(start);
    int k = 0;
    for (double end : ends) {
        ++k;
        const AnsiString name = store->NewSegmentName(0);
        TTreeNode* item = items->AddChild(program, name);
        store->AppendSegment(item, name, 0);
        // Values vary with k: for k = 1 the call gets 180, -1, end, 1, 1, 1, and for k = 2 it gets
        // 360, 500, end, 2, 0, 1.
        store->SetSegmentValues(item, 180 * k, k % 2 ? -1 : 500, end, k % 3, k % 2, 1);
    }
    const std::filesystem::path file = Folder() / "seed.tp";
    std::string bytes;
    if (window->WriteProgramFile(program, AnsiString(file.string()))) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Store and tree are emptied so the next seed or input starts from nothing.
    store->DeleteAll();
    items->Clear();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TmdiSubWindow* window = Window();
    CProgrammer* store = window->Programmers[1];
    // The reader takes a path, so the input goes through a file. The file is named input.tp, which
    // is why a whole read must name the program "INPUT".
    const std::filesystem::path file = Folder() / "input.tp";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const bool whole = window->ReadProgramFile(0, 1, AnsiString(file.string()));
    TTreeNode* program = window->treeTProgram->Items()->GetFirstNode();
    // This holds whether or not the file was read whole: even a rejected file must leave slot 0
    // and the first tree node as one program.
    if (!program || store->IsSlotFree(0) || store->GetProgramNode(0) != program)
        FuzzFail("the program was not created in slot 0 and the tree");
    const int segments = program->Count();
    if (segments > MaxSegments)
        FuzzFail("more than 200 segments read");
    if (store->SegmentCountOfNode(program) != segments)
        FuzzFail("the tree and the store disagree");
    for (int i = 0; i < segments; ++i) {
        TTreeNode* item = program->Item(i);
        if (item->Text() != store->GetSegmentName(item))
            FuzzFail("a segment item does not show its segment's name");
        const double end = store->GetEndTemperature(item);
        const int duration = store->GetDuration(item);
        const int output1 = store->GetOutput1(item);
        const int contact = store->GetContact(item);
        // The bounds are written negated, so a NaN end temperature also fails.
        if (!(end >= -327.27 && end <= 655.35) || duration < 0 || duration > 359940 || output1 < -1
            || output1 > 1000 || contact < 0 || contact > 2 || store->GetMethod(item) > 1
            || store->GetExecution(item) > 1)
            FuzzFail("a segment value outside its bounds was loaded");
    }
    if (whole && store->GetProgramName(0) != "INPUT")
        FuzzFail("a whole file did not name the program after the file");
    for (int slot = 1; slot < ProgramSlots; ++slot)
        if (!store->IsSlotFree(slot))
            FuzzFail("a second slot was used");
    // Emptying the store and the tree here is what lets the next input's first node be its own
    // program.
    store->DeleteAll();
    window->treeTProgram->Items()->Clear();
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    return {
        {"one-segment", WrittenProgram({20.0}, "20")},
        {"three-segments", WrittenProgram({50.0, 80.5, -30.25}, "20,5")},
        {"limits", WrittenProgram({655.35, -327.27}, "0")},
    };
}
