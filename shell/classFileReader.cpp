// The import dialog: its form, language, the axis choice per value column and the move buttons.

#include "shell/classFileReader.h"

#include "channel/classSubWindow.h"
#include "chart/engine/Chart.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "services/classlanguage.h"
#include "shell/classDataFileReader.h"
#include "shell/classFileReader/Import.h"
#include "shell/classMainWindow.h"

#include <algorithm>
#include <cmath>
#include <memory>

TfrmFileReader* frmFileReader = nullptr;
// Every flag is set to left by FormCreate. SetDefaultAxes overwrites the first count − 1 flags for
// a known count, and MoveColumn changes one flag at a time. RefreshAxisLists builds both the lists
// and the series' axes from these flags.
bool ImportAxisFlags[ImportValueColumns] = {};
// AnalyseTitleLine fills these with the first word of each value column's title. MoveColumn finds
// a column by its title, so when two titles are equal the first one is moved.
AnsiString ImportColumnTitles[ImportValueColumns];
// AnalyseXluFile sets this true and clears it when the title line is faulty or its field count is
// not in DefaultAxes. Without a file it stays true.
bool ImportAccepted = false;

namespace {

// This holds the count while frmMainWindow is null, so ImportColumnCountRef always has an int to
// hand out.
int StandInColumnCount = 0;

// Axis of value columns 0, 1, 2 ... per accepted count: L left, R right. Columns beyond a string keep
// their choice.
struct TDefaultAxes {
    // This is a field count from the title line, with the time column included.
    int Count;
    // Each string has Count − 1 letters, one per value column. For example, count 16 sets columns
    // 0 to 14 and puts 3, 7, 8, 9, 10 and 14 on the right.
    const char* Axes;
};
constexpr TDefaultAxes DefaultAxes[] = {
    {15, "LLLRLLLRRRRLLL"},
    {16, "LLLRLLLRRRRLLLR"},
    {20, "LLLRLLLRRRRLLLLLLLR"},
    {23, "LLLRLLLRRRRLLRLLLLRLLL"},
    {24, "LLLRLLLRRRRLLRLLLLRLLLL"},
};

// "mdiSubWindow": the name of the first channel window; further ones carry "_<n>" behind it.
constexpr int FirstWindowNameLength = 12;

} // namespace

// The result is a reference, so AnalyseXluFile can reset the count and AnalyseTitleLine can count
// into it directly.
int& ImportColumnCountRef()
{
    return frmMainWindow ? frmMainWindow->ImportColumnCount : StandInColumnCount;
}

int ImportSeriesColumns()
{
    // The time column has no series. A count of 16 gives 15 series columns, a count of 0 gives 0,
    // and a count of 30 gives 24.
    return std::clamp(ImportColumnCountRef() - 1, 0, ImportValueColumns);
}

int ImportLanguage()
{
    return frmMainWindow ? frmMainWindow->LanguageIndex : CLanguage::Instance()->GetLanguage();
}

bool ImportNumber(std::string_view field, double& value)
{
    // The recordings write a decimal point, the program reads a comma: the first point becomes one.
    std::string text(field);
    // For example, "12.5" becomes "12,5". In "1.2.3" only the first point is replaced.
    if (const std::size_t point = text.find('.'); point != std::string::npos)
        text[point] = ',';
    if (const std::size_t lineFeed = text.find('\n'); lineFeed != std::string::npos)
        text.erase(lineFeed, 2);
    // Reading into a local means that on failure `value` keeps its earlier content. ReadData
    // relies on this to repeat a row's last good value.
    double read = 0;
    // "NAN" or "INF" would leave the axes without a range.
    if (!DataFileNumber(text, read) || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

bool IsImportColumnCount(int count)
{
    return std::any_of(std::begin(DefaultAxes), std::end(DefaultAxes),
        [count](const TDefaultAxes& a) { return a.Count == count; });
}

// This publishes the four event handlers under their names.
KELVANOR_PUBLISHED(TfrmFileReader)
{
    p.Method("FormCreate", &TfrmFileReader::FormCreate);
    p.Method("cmdFileReaderOKClick", &TfrmFileReader::cmdFileReaderOKClick);
    p.Method("cmdRightClick", &TfrmFileReader::cmdRightClick);
    p.Method("cmdLeftClick", &TfrmFileReader::cmdLeftClick);
}

TfrmFileReader::TfrmFileReader(TComponent* Owner)
    : TForm(Owner)
{
    // The named controls are looked up only after the form resource has been loaded.
    LoadFormResource();
    Shape1 = FindChild<TShape>(this, "Shape1");
    memFileInfo = FindChild<TMemo>(this, "memFileInfo");
    txtAnalysis = FindChild<TStaticText>(this, "txtAnalysis");
    cmdFileReaderOK = FindChild<TButton>(this, "cmdFileReaderOK");
    txtProgress = FindChild<TStaticText>(this, "txtProgress");
    proProgress = FindChild<TProgressBar>(this, "proProgress");
    txtLeftAxis = FindChild<TStaticText>(this, "txtLeftAxis");
    txtRightAxis = FindChild<TStaticText>(this, "txtRightAxis");
    lstLeftAxis = FindChild<TListBox>(this, "lstLeftAxis");
    lstRightAxis = FindChild<TListBox>(this, "lstRightAxis");
    cmdRight = FindChild<TButton>(this, "cmdRight");
    cmdLeft = FindChild<TButton>(this, "cmdLeft");
    Language = CLanguage::Instance();
}

void TfrmFileReader::FormCreate(TObject*)
{
    SetPixelsPerInch(96);
    SetScaled(false);
    Font()->SetHeight(-11);
    // This resets all 24 columns to the left axis before any file has been analysed.
    for (bool& left : ImportAxisFlags)
        left = true;
}

AnsiString TfrmFileReader::Text(int id) const
{
    // Text uses the main window's language, while ApplyLanguage uses the language it is given.
    return Language->GetText(ImportLanguage(), id);
}

void TfrmFileReader::ApplyLanguage(int language)
{
    SetCaption(Language->GetText(language, 154));
    txtAnalysis->SetCaption(Language->GetText(language, 155));
    txtProgress->SetCaption(Language->GetText(language, 156));
    txtLeftAxis->SetCaption(Language->GetText(language, 157));
    txtRightAxis->SetCaption(Language->GetText(language, 158));
}

void TfrmFileReader::cmdFileReaderOKClick(TObject*)
{
    Close();
}

int TfrmFileReader::ActiveWindowChannel()
{
    TForm* child = frmMainWindow ? frmMainWindow->ActiveMDIChild() : nullptr;
    if (!child)
        return -1;
    const AnsiString& name = child->Name();
    // "mdiSubWindow" gives 1. For "mdiSubWindow_3" the number starts at the 1-based position 14
    // (12 + 2, behind the underscore), which gives 4.
    if (name.Length() == FirstWindowNameLength)
        return 1;
    int number = 0;
    // When the suffix does not parse, or is not within 0 to ChannelCount − 1, the window's Tag is
    // used as its channel.
    if (!TryStrToInt(name.SubString(FirstWindowNameLength + 2, name.Length()), number) || number < 0
        || number >= ChannelCount)
        return child->Tag();
    return number + 1;
}

TmdiSubWindow* TfrmFileReader::ActiveWindow()
{
    TForm* child = frmMainWindow ? frmMainWindow->ActiveMDIChild() : nullptr;
    // The channel window is preferred only when it is the active child itself. Otherwise the
    // active child is cast, which gives null when it is not a TmdiSubWindow.
    TmdiSubWindow* named = ChannelWindow(ActiveWindowChannel());
    if (named && named == child)
        return named;
    return dynamic_cast<TmdiSubWindow*>(child);
}

bool TfrmFileReader::AnalyseXluFile(TDataFileBytes* file, const AnsiString& name, int)
{
    TmdiSubWindow* window = ActiveWindow();
    if (!window)
        return false;
    // The view is owned here and is destroyed when the call returns.
    const std::unique_ptr<TDataFileView> view = WindowDataView(window);
    try {
        return AnalyseXluFile(file, name, *view);
    } catch (const EDataFileViewGone&) {
        // The window closed while messages ran: there is nothing left to import into.
        return false;
    }
}

void TfrmFileReader::ReadData(TDataFileBytes& file)
{
    if (TmdiSubWindow* window = ActiveWindow()) {
        const std::unique_ptr<TDataFileView> view = WindowDataView(window);
        try {
            ReadData(file, *view);
        } catch (const EDataFileViewGone&) {
        }
    }
}

void TfrmFileReader::PrepareChart(int)
{
    if (TmdiSubWindow* window = ActiveWindow()) {
        const std::unique_ptr<TDataFileView> view = WindowDataView(window);
        PrepareChart(*view);
    }
}

void TfrmFileReader::SetDefaultAxes()
{
    TmdiSubWindow* window = ActiveWindow();
    // Without a window the view is null, so only the dialog's lists are rebuilt.
    const std::unique_ptr<TDataFileView> view = window ? WindowDataView(window) : nullptr;
    try {
        SetDefaultAxes(view.get());
    } catch (const EDataFileViewGone&) {
    }
}

void TfrmFileReader::SetDefaultAxes(TDataFileView* view)
{
    const int count = ImportColumnCountRef();
    for (const TDefaultAxes& defaults : DefaultAxes) {
        // A count that is not in DefaultAxes leaves every flag as it was, and the lists are still
        // refreshed.
        if (defaults.Count != count)
            continue;
        for (int k = 0; defaults.Axes[k] != '\0'; ++k)
            ImportAxisFlags[k] = defaults.Axes[k] == 'L';
    }
    RefreshAxisLists(view);
}

void TfrmFileReader::RefreshAxisLists()
{
    TmdiSubWindow* window = ActiveWindow();
    const std::unique_ptr<TDataFileView> view = window ? WindowDataView(window) : nullptr;
    try {
        RefreshAxisLists(view.get());
    } catch (const EDataFileViewGone&) {
    }
}

void TfrmFileReader::RefreshAxisLists(TDataFileView* view)
{
    lstLeftAxis->Clear();
    lstRightAxis->Clear();
    if (view) {
        // Messages run after the lists are emptied. If the view's window closed meanwhile,
        // EDataFileViewGone is thrown, and the public overloads catch it.
        if (!view->ProcessMessages())
            throw EDataFileViewGone();
    } else {
        Application->ProcessMessages();
    }
    for (int k = 0; k < ImportSeriesColumns(); ++k) {
        const bool left = ImportAxisFlags[k];
        (left ? lstLeftAxis : lstRightAxis)->Items()->Add(ImportColumnTitles[k]);
        // Series are bound to an axis only when there is a view, and only for the first
        // ImportSeriesColumns columns.
        if (view)
            view->ValueSeries(k)->SetVertAxis(left ? aLeftAxis : aRightAxis);
    }
}

void TfrmFileReader::MoveColumn(TListBox* from, bool toLeft)
{
    const int selected = from->ItemIndex();
    // Nothing is selected, so nothing moves.
    if (selected < 0)
        return;
    const AnsiString title = from->Items()->Get(selected);
    const int columns = std::min(ImportColumnCountRef(), ImportValueColumns);
    for (int k = 0; k < columns; ++k) {
        if (ImportColumnTitles[k] == title) {
            ImportAxisFlags[k] = toLeft;
            // RefreshAxisLists rebuilds both lists from the flags, so the title moves to the other
            // list.
            RefreshAxisLists();
            return;
        }
    }
}

void TfrmFileReader::cmdRightClick(TObject*)
{
    // The selected title of the left list moves to the right axis.
    MoveColumn(lstLeftAxis, false);
}

void TfrmFileReader::cmdLeftClick(TObject*)
{
    // The selected title of the right list moves to the left axis.
    MoveColumn(lstRightAxis, true);
}
