// The channel window's language: every caption, hint, item list and dialog text of the window and of
// the control panel, from the text table in one pass.
//
// Controls are looked up by name at each pass: the programmer's pages bring most of theirs only
// with the programmer, and a control the window does not hold is simply not relabelled.

#include "channel/classSubWindow.h"

#include "channel/classChannelHost.h"
#include "channel/classPanelLight.h"
#include "channel/classSubWindow/Texts.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ColorBox.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "services/classlanguage.h"

#include <algorithm>

namespace {

struct CaptionText {
    const char* Control;
    int Text;
};

// Pages and the connection page.
constexpr CaptionText ConnectionCaptions[] = {
    {"tabDataConnection", 65},
    {"tabDataGraph", 66},
    {"tabDataOptions", 67},
    {"tabDataInfo", 68},
    {"tabDataStatus", 69},
};
constexpr CaptionText ConnectionLabels[] = {
    {"tabProgrammerGraph", 208},
    {"txtInterface", 70},
    {"txtComPort", 71},
    {"txtBaudrate", 72},
    {"txtDatabits", 73},
    {"txtStopbits", 74},
    {"txtParity", 75},
    {"txtActual", 77},
    {"txtTimeAxisStyle", 78},
    {"txtSlave", 79},
    {"txtIPAddress", 80},
    {"txtPort", 81},
    {"cmdEstablishConnection", 83},
};
constexpr CaptionText ConnectionGroups[] = {
    {"grpCommParameters", 204},
    {"grpConnections", 82},
    {"chkLogFile", 350},
    {"txtSeries", 86},
    {"txtSelection", 87},
};

// The options page and the programmer pages.
constexpr CaptionText OptionCaptions[] = {
    {"txtLineSeries", 92},
    {"txtLineName", 93},
    {"txtLineColor", 94},
    {"txtMin", 98},
    {"txtMax", 99},
    {"txtTempAxis", 100},
    {"txtPowerAxis", 101},
    {"txtTimeAxis", 102},
    {"chkAutomaticScale", 103},
    {"chkAutomaticScaleY", 358},
    {"chkTimeWindow", 104},
    {"txtZoomWarning", 105},
    {"chkError", 108},
    {"chkLabel", 205},
    {"chkGradient", 316},
    {"cmdGraphRefresh", 109},
    {"grpVariables", 91},
    {"grpScale", 97},
    {"grpGraph", 106},
    {"txtTimeWindow", 334},
    {"grpExplorer", 209},
    {"grpProgrammeditor", 210},
    {"txtProgramProperties", 211},
    {"txtSegmentProperties", 212},
    {"txtSegmentLabel", 213},
    {"txtRepeat", 214},
    {"txtEndofProgram", 215},
    {"txtStartTemperature", 216},
    {"txtStirrer", 217},
    {"txtPoko", 218},
    {"txtHint1", 219},
    {"txtHint2", 220},
    {"txtInterval", 221},
    {"txtEndTemperature", 222},
};
constexpr CaptionText SegmentCaptions[] = {
    {"txtStirrer1", 368},
    {"txtStirrer2", 369},
    {"txtPoko2", 224},
    {"txtPoko3", 364},
    {"txtTemperatureControl", 225},
    {"txtSegmentExecution", 226},
};

// The programmer's combo boxes: their items in order and the item selected.
struct ComboItems {
    const char* Control;
    int Items[3];
    int Count;
    int Selected;
};
constexpr ComboItems ProgrammerCombos[] = {
    {"cmbRepeat", {227, 228}, 2, 0},
    {"cmbEndofProgram", {229, 230}, 2, 0},
    {"cmbStirrer", {231, 232}, 2, 0},
    {"cmbPoko", {231, 233}, 2, 0},
    {"cmbPoko2", {234, 235, 367}, 3, 2},
    {"cmbTemperatureControl", {236, 237}, 2, 0},
    {"cmbExecution", {238, 239}, 2, 0},
};

// Programmer buttons and the program tree's pop-up menu.
constexpr CaptionText ProgrammerCaptions[] = {
    {"btnDeleteTP", 403},
    {"btnCancelSegment", 242},
    {"btnApplyValues", 244},
    {"btnCreateTP", 406},
    {"btnLoadTP", 404},
    {"btnSaveTP", 405},
    {"btnAddSegment", 253},
    {"btnTPStartStop", 407},
    {"btnDeleteSegment", 252},
    {"btnPauseSegment", 255},
    {"mnuLoadProgram", 245},
    {"mnuSaveProgram", 246},
    {"mnuCreateProgram", 247},
    {"mnuDeleteProgram", 248},
    {"mnuStartStopProgram", 249},
    {"mnuPasteSegment", 251},
    {"mnuDeleteSegment", 252},
    {"mnuAddSegment", 253},
    {"mnuCancelSegment", 254},
    {"mnuPauseSegment", 255},
    {"grpProgrammerGraph", 256},
    {"grpProgrammerLegend", 257},
    {"grpProgrammerProtocol", 258},
};

constexpr const char* AxisTitleButtons[] = {"btnBackTempAxis", "btnBackPowerAxis", "btnBackTimeAxis"};

constexpr int TextRecordTile = 7;
constexpr int TextViewTile = 8;
constexpr int TextProgrammerTile = 9;
constexpr const char* OverviewTile = "TPOrbique";
constexpr int TextProgramOverviewPage = 207;
constexpr int TextTempAxisTitle = 88;
constexpr int TextTimeAxisTitle = 89;
constexpr int TextRecordingTitle = 90;
constexpr int TextPowerAxisTitle = 121;
constexpr int TextViewTimeAxisTitle = 133;
constexpr int TextRecordWindow = 135;
constexpr int TextViewWindow = 136;
constexpr int TextChannelTile = 138; // + channel: "Channel 1" .. "Channel 10"
constexpr int TextFileTimeAxisTitle = 174;
constexpr int TextPanelChannels = 180;
constexpr int TextPanelFunctions = 181;
constexpr int TextPanelSetpoint = 182;
constexpr int TextPanelTempMethod = 183;
constexpr int TextPanelInternal = 184;
constexpr int TextPanelProcess = 185;
constexpr int TextPanelCaption = 186;
constexpr int TextProgrammerWindow = 203;
constexpr int TextOverviewWindow = 206;
constexpr int TextProgramAxisLeft = 259;
constexpr int TextProgramAxisBottom = 260;
constexpr int TextTreeHint = 313;
constexpr int TextPanelChannelLabel = 319;
constexpr int TextPanelChangeLabel = 320;
constexpr int TextPanelSend = 433;
constexpr int TextLegendTitle = 328;
constexpr int TextNotInThisProduct = 335;
constexpr int TextOpenProgram = 348;
constexpr int TextSaveProgram = 246;
constexpr int TextProgramFilter = 359;
constexpr int TextSaveAs = 360;
constexpr int TextDefaultValue = 370;
constexpr int TextRelative = 84;
constexpr int TextAbsolute = 85;
constexpr int TextUnchanged = 367;
constexpr int TextProgrammerPage = 9;

// Captions of controls and menu items alike.
void SetCaptionOf(TComponent* component, const AnsiString& text)
{
    if (auto* control = dynamic_cast<TControl*>(component))
        control->SetCaption(text);
    else if (auto* item = dynamic_cast<TMenuItem*>(component))
        item->SetCaption(text);
}

void SetCaptions(TComponent* root, const CaptionText* begin, const CaptionText* end)
{
    for (const CaptionText* caption = begin; caption != end; ++caption)
        if (TComponent* component = root->FindComponent(caption->Control))
            SetCaptionOf(component, WindowText(caption->Text));
}

template <size_t N> void SetCaptions(TComponent* root, const CaptionText (&table)[N])
{
    SetCaptions(root, table, table + N);
}

template <class T> T* Find(TComponent* root, const char* name)
{
    return dynamic_cast<T*>(root->FindComponent(name));
}

// Empties the box (text, items, selection) and fills it in order.
void FillCombo(TComboBox* combo, const int* texts, int count, int selected)
{
    combo->Clear();
    combo->SetItemIndex(-1);
    combo->SetText(AnsiString());
    for (int i = 0; i < count; ++i)
        combo->Items()->Add(WindowText(texts[i]));
    combo->SetItemIndex(selected);
}

// The caption of a taken tile follows its window's kind; false for a kind without one.
bool TileCaption(const TmdiSubWindow* window, AnsiString& caption)
{
    switch (window->Mode) {
    case cwmRecord: caption = WindowText(TextRecordTile); return true;
    case cwmView: caption = WindowText(TextViewTile); return true;
    case cwmProgrammer: caption = WindowText(TextProgrammerTile); return true;
    case cwmOverview: caption = OverviewTile; return true;
    default: return false;
    }
}

} // namespace

void TmdiSubWindow::ApplyLanguage(int language, int channel)
{
    // Every text below is read in the language object's language: it must be the one asked for.
    Language = CLanguage::Instance();
    Language->SetLanguage(language);

    // 1. Pages and connection page.
    SetCaptions(this, ConnectionCaptions);
    if (Mode == cwmProgrammer)
        tabExplorer->SetCaption(WindowText(TextProgrammerPage));
    else if (Mode == cwmOverview)
        tabExplorer->SetCaption(WindowText(TextProgramOverviewPage));
    SetCaptions(this, ConnectionLabels);

    // 2. Time axis style, groups and the read-out captions.
    static constexpr int timeAxisStyles[] = {TextRelative, TextAbsolute};
    FillCombo(cmbTimeAxisStyle, timeAxisStyles, 2, 0);
    SetCaptions(this, ConnectionGroups);
    SpreadReadOutLabels(nullptr);

    // 3. Axis titles; the left and right axes keep the titles the series titles gave them.
    edTempAxisLabel->SetText(WindowText(TextTempAxisTitle));
    edPowerAxisLabel->SetText(WindowText(TextPowerAxisTitle));
    // The time axis of a view window is titled as the window opened it; the edit keeps the text
    // its "Accept values" gives a recording.
    const AnsiString timeTitle = WindowText(FileLoaded ? TextFileTimeAxisTitle : TextTimeAxisTitle);
    graDataGraph->BottomAxis()->Title()->SetCaption(
        ViewWindow && !FileLoaded ? WindowText(TextViewTimeAxisTitle) : timeTitle);
    edTimeAxisLabel->SetText(timeTitle);
    // The series and value-axis titles the identification gave follow the language; the series list
    // below is refilled from them.
    FollowLanguageInTitles();

    // 4. The buttons that restore an axis title.
    for (const char* name : AxisTitleButtons)
        if (auto* button = Find<TControl>(this, name))
            button->SetHint(WindowText(TextDefaultValue));

    // 5. Chart title, unless the user gave one; legend title.
    TStrings* title = graDataGraph->Title()->Text();
    if (title->Count() > 0 && (title->Strings(0).Pos("Daten") > 0 || title->Strings(0).Pos("Data") > 0)) {
        title->Clear();
        title->Add(WindowText(TextRecordingTitle));
    }
    TmdiSubWindow* owner = ChannelWindow(channel);
    (owner ? owner : this)->graDataGraph->Legend()->Title()->SetCaption(WindowText(TextLegendTitle));
    // The entries' texts change their widths with the language.
    (owner ? owner : this)->PlaceLegend();

    // 6. Options page and programmer pages.
    SetCaptions(this, OptionCaptions);

    // 7. Segment fields: a value the user entered stays.
    if (auto* stirrer = Find<TCustomEdit>(this, "edStirrer")) {
        const AnsiString text = stirrer->Text();
        if (text == AnsiString::FromUtf8("unverändert") || text == "unchanged")
            stirrer->SetText(WindowText(TextUnchanged));
    }
    SetCaptions(this, SegmentCaptions);

    // 8. Item lists of the programmer's combo boxes.
    for (const ComboItems& combo : ProgrammerCombos)
        if (auto* box = Find<TComboBox>(this, combo.Control))
            FillCombo(box, combo.Items, combo.Count, combo.Selected);

    // 9. Programmer buttons, pop-up menu and chart.
    SetCaptions(this, ProgrammerCaptions);
    if (auto* programChart = Find<TChart>(this, "graProgrammerGraph")) {
        programChart->LeftAxis()->Title()->SetCaption(WindowText(TextProgramAxisLeft));
        programChart->BottomAxis()->Title()->SetCaption(WindowText(TextProgramAxisBottom));
    }

    // 10. Window caption by the kind of window the present caption names, in either language.
    struct Kind {
        const char* Prefix;
        int Text;
    };
    static constexpr Kind kinds[] = {
        {"DATEN", TextRecordWindow},
        {"DATA", TextRecordWindow},
        {"VISUAL", TextViewWindow},
        {"VIEW", TextViewWindow},
        {"PROGRAM", TextProgrammerWindow},
    };
    const AnsiString caption = Caption().UpperCase();
    int kind = -1;
    for (const Kind& k : kinds)
        if (caption.Pos(k.Prefix) == 1) {
            kind = k.Text;
            break;
        }
    if (kind < 0 && caption.Pos(WindowText(TextOverviewWindow).SubString(1, 5).UpperCase()) == 1)
        kind = TextOverviewWindow;
    if (kind >= 0)
        SetCaption(WindowText(kind) + AnsiString(channel));

    // 11. Control panel tiles by their state: free, taken by a window, labelled (kept).
    for (int tile = 1; tile < ChannelSlots; ++tile) {
        TPanel* panel = PanelTiles[tile];
        if (!panel)
            continue;
        if (panel->Tag() == 0) {
            panel->SetCaption(WindowText(TextChannelTile + tile));
        } else if (panel->Tag() == 1 && ChannelHost && ChannelHost->IsChannelUsed(tile)) {
            AnsiString text;
            if (TmdiSubWindow* window = ChannelWindow(tile); window && TileCaption(window, text))
                panel->SetCaption(text);
        }
    }

    // 12. Control panel texts: the panel follows the window relabelled last.
    if (TfrmPanelLight* panel = PanelForm) {
        panel->grpChannels->SetCaption(WindowText(TextPanelChannels));
        panel->grpFunctions->SetCaption(WindowText(TextPanelFunctions));
        panel->txtSetPointEnter->SetCaption(WindowText(TextPanelSetpoint));
        panel->txtTempMethod->SetCaption(WindowText(TextPanelTempMethod));
        panel->txtChanneltLabel->SetCaption(WindowText(TextPanelChannelLabel));
        panel->cmdChangeChannelLabel->SetCaption(WindowText(TextPanelChangeLabel));
        panel->cmdDataToQuorvat->SetCaption(WindowText(TextPanelSend));
        // Before a device answered, the label proposed is the default one in this language; what
        // the user typed there stays.
        const AnsiString label = panel->edChannelLabel->Text();
        const bool proposed = label == Language->GetText(LanguageGerman, TextPanelDefaultLabel)
            || label == Language->GetText(LanguageEnglish, TextPanelDefaultLabel);
        if (DeviceName.IsEmpty() && proposed)
            panel->edChannelLabel->SetText(WindowText(TextPanelDefaultLabel));
        TStrings* methods = panel->cmbTempMethod->Items();
        while (methods->Count() < 2)
            methods->Add(AnsiString());
        methods->SetStrings(0, WindowText(TextPanelInternal));
        methods->SetStrings(1, WindowText(TextPanelProcess));
        panel->cmbTempMethod->SetItemIndex(0);
        panel->SetCaption(WindowText(TextPanelCaption));
        for (TControl* command : std::initializer_list<TControl*> {
                 panel->cmdQuorvatStart, panel->cmdQuorvatStop, panel->cmdDataToQuorvat})
            command->SetHint(WindowText(TextNotInThisProduct));
    }

    // 13. The program tree.
    if (auto* tree = Find<TControl>(this, "treeTProgram"))
        tree->SetHint(WindowText(TextTreeHint));

    // 14. A recording window lists its value series under their present titles.
    if (!ViewWindow) {
        cmbLineSeries->Clear();
        const int count = std::clamp(SeriesInUse, 0, static_cast<int>(ValueSeriesCount));
        for (int series = 0; series < count; ++series)
            cmbLineSeries->Items()->Add(ValueSeries[series]->Title());
        cmbLineSeries->SetItemIndex(0);
        edLineName->SetText(
            cmbLineSeries->Items()->Count() > 0 ? cmbLineSeries->Items()->Strings(0) : AnsiString());
        if (auto* colors = Find<TColorBox>(this, "clbLineColor"))
            colors->SetSelected(ValueSeries[0]->GetSeriesColor());
    }

    // 15. File dialogs of the programs and of the picture export.
    if (auto* open = Find<TOpenDialog>(this, "dlgOpenDialog2")) {
        open->Title = WindowText(TextOpenProgram);
        open->Filter = WindowText(TextProgramFilter);
    }
    if (auto* save = Find<TSaveDialog>(this, "dlgSaveDialog2")) {
        save->Title = WindowText(TextSaveProgram);
        save->Filter = WindowText(TextProgramFilter);
    }
    if (auto* picture = Find<TSaveDialog>(this, "dlgPictureSaveDialog"))
        picture->Title = WindowText(TextSaveAs);
}
