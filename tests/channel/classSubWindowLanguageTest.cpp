// The channel window's language: captions, hints, item lists and dialog texts of the window and the
// control panel after a switch to German and back to English.

#include "tests/channel/ChannelFixture.h"

#include "platform/forms/Buttons.h"
#include "platform/forms/ColorBox.h"
#include "platform/forms/QtForms.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QRegularExpression>
#include <QWidget>

namespace {

// Texts in the source are UTF-8; the program's are Windows-1252.
AnsiString W(const char* utf8)
{
    // Expected texts with non-ASCII letters, such as Parität or [°C], go through W so they compare
    // in the program's encoding; plain ASCII expectations are compared as they stand.
    return AnsiString::FromUtf8(utf8);
}

// Tests the language switch on windows made by ChannelFixture, with panel bound to the global
// frmPanelLight after the fixture's own set-up.
class WindowLanguage : public ChannelFixture {
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        panel = frmPanelLight;
    }

    // Reads a caption by component name. Controls and menu items carry their captions in different
    // classes, so both casts are tried. An unknown name records a failure and yields an empty
    // string, so one missing row does not stop the remaining rows.
    static AnsiString CaptionOf(TComponent* root, const char* name)
    {
        TComponent* component = root->FindComponent(name);
        if (auto* control = dynamic_cast<TControl*>(component))
            return control->Caption();
        if (auto* item = dynamic_cast<TMenuItem*>(component))
            return item->Caption();
        ADD_FAILURE() << name << " not found";
        return AnsiString();
    }

    TfrmPanelLight* panel = nullptr;
};

// One row of a caption table: the component's name and its expected text in each language.
struct TextRow {
    const char* control;
    const char* german; // UTF-8
    const char* english;
};

// Every caption and edit text of a record window's pages that the language sets.
const TextRow WindowTexts[] = {
    {"tabDataConnection", "Verbindung", "Connection"},
    {"tabDataGraph", "Grafik", "Graph"},
    {"tabDataOptions", "Grafikoptionen", "Graph options"},
    {"tabDataInfo", "Notiz / Info", "Memo / Info"},
    {"tabDataStatus", "Ereignisprotokoll", "Event report"},
    {"tabProgrammerGraph", "Grafik / Protokoll", "Graph / Protocol"},
    {"txtInterface", "Schnittstelle", "Interface"},
    {"txtBaudrate", "Baudrate [bit/s]", "Baud rate [bit/s]"},
    {"txtDatabits", "Datenbits", "Data bits"},
    {"txtStopbits", "Stoppbits", "Stop bits"},
    {"txtParity", "Parität", "Parity"},
    {"txtActual", "Aktualisierung [s]", "Update [s]"},
    {"txtTimeAxisStyle", "Darstellung Zeitachse", "Time axis display"},
    {"txtSlave", "Slave-Nummer", "Slave number"},
    {"txtIPAddress", "IP-Adresse", "IP address"},
    {"txtPort", "Port", "Port"},
    {"cmdEstablishConnection", "Aufzeichnung starten", "Start recording"},
    {"chkLogFile", "Segmentdaten speichern", "Save segment data"},
    {"txtSeries", "Aktuelle Wertereihe:", "Current value series:"},
    {"txtSelection", "nicht ausgewählt", "not selected"},
    {"edTempAxisLabel", "Temperatur in [°C]", "Temperature in [°C]"},
    {"edPowerAxisLabel", "Angabe in %", "Increment in %"},
    {"edTimeAxisLabel", "Zeit in [hh:mm:ss]", "Time in [hh:mm:ss]"},
    {"txtLineSeries", "Wertereihe", "Value series"},
    {"txtLineName", "Name", "Name"},
    {"txtLineColor", "Farbe", "Colour"},
    {"txtMin", "minimal", "minimal"},
    {"txtMax", "maximal", "maximal"},
    {"txtTempAxis", "Temperaturachse", "Temperature axis"},
    {"txtPowerAxis", "Leistungsachse", "Power axis"},
    {"txtTimeAxis", "Zeitachse", "Time axis"},
    {"chkAutomaticScale", "Einstellung Zeitachse", "Time axis adjustment"},
    {"chkAutomaticScaleY", "Einstellung Y1-Achse", "Y1 axis adjustment"},
    {"chkTimeWindow", "Zeitfenster aktivieren", "Activate time window"},
    {"txtZoomWarning", "Zoom ist aktiv!", "Zoom is active!"},
    {"chkError", "Fehleranzeige", "Error display"},
    {"chkLabel", "Segmentbezeichnung", "Segment label"},
    {"chkGradient", "Farbverlauf", "Gradient"},
    {"cmdGraphRefresh", "Werte übernehmen", "Accept values"},
    {"grpVariables", "Wertereihe", "Value series"},
    {"grpScale", "Skalierung", "Scaling"},
    {"grpGraph", "Grafik", "Graph"},
    {"txtTimeWindow", "Zeitfenster [min]", "Time slot [min]"},
};

// After each switch, checks every row of WindowTexts, the default-value hint of the three axis
// reset buttons and two chart titles.
TEST_F(WindowLanguage, EveryCaptionFollowsASwitchBothWays)
{
    TmdiSubWindow* window = NewRecordWindow();
    // German, then English twice: a second pass in one language changes nothing.
    for (int language : {LanguageGerman, LanguageEnglish, LanguageEnglish}) {
        SwitchLanguage(language);
        for (const TextRow& row : WindowTexts) {
            SCOPED_TRACE(std::string(row.control) + (language == LanguageGerman ? " de" : " en"));
            EXPECT_EQ(
                CaptionOf(window, row.control), W(language == LanguageGerman ? row.german : row.english));
        }
        // The three btnBack buttons share one hint per language.
        const AnsiString defaultValue
            = language == LanguageGerman ? "Standardwert setzen" : "Set default value";
        for (const char* button : {"btnBackTempAxis", "btnBackPowerAxis", "btnBackTimeAxis"}) {
            auto* control = dynamic_cast<TControl*>(window->FindComponent(button));
            ASSERT_NE(control, nullptr) << button;
            EXPECT_EQ(control->Hint(), defaultValue) << button;
        }
        // The chart's time axis title must equal the label edit's text, whatever the language.
        EXPECT_EQ(window->graDataGraph->BottomAxis()->Title()->Caption(), window->edTimeAxisLabel->Text());
        // The legend's title follows the language too, with the same words as the value series
        // group.
        EXPECT_EQ(window->graDataGraph->Legend()->Title()->GetCaption(),
            language == LanguageGerman ? "Wertereihe" : "Value series");
    }
}

// Recognized kinds in either language are rewritten to the current language with Kanal or Channel,
// and unknown captions such as Bath A are left alone. TP Orbique keeps its name, and only its
// channel word changes.
TEST_F(WindowLanguage, WindowCaptionNamesItsKindInEitherLanguage)
{
    struct Case {
        const char* before;
        const char* german;
        const char* english;
    };
    const Case cases[] = {
        {"Data recording / Channel 1", "Datenaufzeichnung / Kanal 1", "Data record / Channel 1"},
        {"Datenaufzeichnung / Kanal 1", "Datenaufzeichnung / Kanal 1", "Data record / Channel 1"},
        {"View / Channel 1", "Visualisierung / Kanal 1", "View / Channel 1"},
        {"Visualisierung / Kanal 1", "Visualisierung / Kanal 1", "View / Channel 1"},
        {"Programmer / Channel 1", "Programmgeber / Kanal 1", "Programmer / Channel 1"},
        {"TP Orbique / Kanal 1", "TP Orbique / Kanal 1", "TP Orbique / Channel 1"},
        // Lower case counts too: the caption is compared upper-cased.
        {"data record", "Datenaufzeichnung / Kanal 1", "Data record / Channel 1"},
        {"Bath A", "Bath A", "Bath A"},
        {"My data", "My data", "My data"},
    };
    // One window serves all cases; each case sets its own caption before switching.
    TmdiSubWindow* window = NewRecordWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        window->SetCaption(c.before);
        SwitchLanguage(LanguageGerman);
        EXPECT_EQ(window->Caption(), W(c.german));
        SwitchLanguage(LanguageEnglish);
        EXPECT_EQ(window->Caption(), c.english);
    }
}

// A recognized first line makes the switch replace the whole title, second line included, with the
// one-line default. Meine Daten counts, while daten in lower case does not, and Bath run 3 keeps
// both lines.
TEST_F(WindowLanguage, ChartTitleFollowsUnlessTheUserGaveOne)
{
    struct Case {
        const char* first;
        const char* german; // nullptr: kept
        const char* english;
    };
    const Case cases[] = {
        {"Datenaufzeichnung", "Datenaufzeichnung", "Data recording"},
        {"Data recording", "Datenaufzeichnung", "Data recording"},
        {"Meine Daten", "Datenaufzeichnung", "Data recording"}, {"Bath run 3", nullptr, nullptr},
        {"daten", nullptr, nullptr}, // the test is case-sensitive
    };
    TmdiSubWindow* window = NewRecordWindow();
    // The same TStrings is reused for every case, so each case clears it before writing its two
    // lines.
    TStrings* title = window->graDataGraph->Title()->Text();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        title->Clear();
        title->Add(c.first);
        title->Add("second line");
        SwitchLanguage(LanguageGerman);
        if (c.german)
            EXPECT_EQ(LinesOf(title), std::vector<std::string> {c.german});
        else
            EXPECT_EQ(LinesOf(title), (std::vector<std::string> {c.first, "second line"}));
        SwitchLanguage(LanguageEnglish);
        if (c.english)
            EXPECT_EQ(LinesOf(title), std::vector<std::string> {c.english});
        else
            EXPECT_EQ(LinesOf(title), (std::vector<std::string> {c.first, "second line"}));
    }
}

// The window's item lists are refilled in the new language, and the selection after a refill is
// checked: the time axis style returns to its first item and the series list to series 0.
TEST_F(WindowLanguage, ItemListsAreRefilledWithTheirSelection)
{
    TmdiSubWindow* window = NewRecordWindow();
    // Index 1 before the switch shows that the refill resets the selection, since 0 is expected
    // afterwards.
    window->cmbTimeAxisStyle->SetItemIndex(1);
    // Five series in use give a series list of five titles, read back below.
    window->SeriesInUse = 5;
    window->ValueSeries[0]->SetTitle("Bath in 12");
    window->ValueSeries[0]->SetSeriesColor(clRed);
    // Selecting series 3 and typing into the name edit: both are replaced after the switch, the
    // edit taking the title of series 0.
    window->cmbLineSeries->SetItemIndex(3);
    window->edLineName->SetText("typed");

    SwitchLanguage(LanguageGerman);
    EXPECT_EQ(LinesOf(window->cmbTimeAxisStyle->Items()), (std::vector<std::string> {"relativ", "absolut"}));
    EXPECT_EQ(window->cmbTimeAxisStyle->ItemIndex(), 0);
    std::vector<std::string> titles;
    for (int i = 0; i < 5; ++i)
        titles.push_back(window->ValueSeries[i]->Title().str());
    EXPECT_EQ(titles[0], "Bath in 12");
    EXPECT_EQ(LinesOf(window->cmbLineSeries->Items()), titles);
    EXPECT_EQ(window->cmbLineSeries->ItemIndex(), 0);
    EXPECT_EQ(window->edLineName->Text(), "Bath in 12");
    auto* colors = dynamic_cast<TColorBox*>(window->FindComponent("clbLineColor"));
    ASSERT_NE(colors, nullptr);
    // The colour box follows the same series: the clRed set on series 0 is selected after the
    // refill.
    EXPECT_EQ(colors->Selected(), clRed);

    // Selected again before the second switch, so the English refill is seen resetting it too.
    window->cmbTimeAxisStyle->SetItemIndex(1);
    SwitchLanguage(LanguageEnglish);
    EXPECT_EQ(
        LinesOf(window->cmbTimeAxisStyle->Items()), (std::vector<std::string> {"relative", "absolute"}));
    EXPECT_EQ(window->cmbTimeAxisStyle->ItemIndex(), 0);
}

TEST_F(WindowLanguage, ViewWindowKeepsItsSeriesListAndNamesTheTimeInSeconds)
{
    // The first view window takes channel 1; later lookups go through mdiSubWindow[1].
    ASSERT_EQ(main->CreateViewWindow(), 1);
    TmdiSubWindow* window = mdiSubWindow[1];
    // With FileLoaded set, the switch keeps the series list the test wrote instead of refilling
    // it, and the time axis is named in seconds.
    window->FileLoaded = true;
    window->cmbLineSeries->Clear();
    window->cmbLineSeries->Items()->Add("from the file");
    SwitchLanguage(LanguageGerman);
    EXPECT_EQ(window->Caption(), "Visualisierung / Kanal 1");
    EXPECT_EQ(LinesOf(window->cmbLineSeries->Items()), std::vector<std::string> {"from the file"});
    EXPECT_EQ(window->graDataGraph->BottomAxis()->Title()->Caption(), "Zeit in Sekunden");
    EXPECT_EQ(window->edTimeAxisLabel->Text(), "Zeit in Sekunden");
    // Tile 1 of the panel names the view window's kind and follows the switch.
    EXPECT_EQ(panel->pnlChannelTiles[1]->Caption(), "Visualisierung");
    SwitchLanguage(LanguageEnglish);
    EXPECT_EQ(window->graDataGraph->BottomAxis()->Title()->Caption(), "Time in seconds");
    EXPECT_EQ(panel->pnlChannelTiles[1]->Caption(), "View");
}

// A view window's time axis after a switch is titled as a view window opened in that language.
TEST_F(WindowLanguage, ViewWindowTimeTitleIsTheOneAFreshViewHas)
{
    // Frees channel 1 again and clears the remembered active channel, so the next CreateViewWindow
    // can satisfy the ASSERT that it returns 1.
    const auto drop = [this] {
        DropRecordingWindow(mdiSubWindow[1]);
        main->LastActiveChannel = -1;
    };
    for (int language : {LanguageGerman, LanguageEnglish}) {
        SCOPED_TRACE(language == LanguageGerman ? "de" : "en");
        SwitchLanguage(language);
        // The reference is a view opened in the language under test with no file loaded, which
        // gives the hh:mm:ss title rather than the seconds title of the file-loaded view above.
        ASSERT_EQ(main->CreateViewWindow(), 1);
        const AnsiString fresh = mdiSubWindow[1]->graDataGraph->BottomAxis()->Title()->Caption();
        drop();

        // For German: open a view while English is set, then switch back, and its time title must
        // equal the fresh German one, Zeit in hh:mm:ss.
        SwitchLanguage(language == LanguageGerman ? LanguageEnglish : LanguageGerman);
        ASSERT_EQ(main->CreateViewWindow(), 1);
        SwitchLanguage(language);
        EXPECT_EQ(mdiSubWindow[1]->graDataGraph->BottomAxis()->Title()->Caption(), fresh);
        EXPECT_EQ(fresh, language == LanguageGerman ? "Zeit in hh:mm:ss" : "Time in hh:mm:ss");
        drop();
    }
}

// The panel's label edit keeps what it holds across a switch; only the label it proposes before a
// device answered follows the language.
TEST_F(WindowLanguage, ControlPanelLabelEditKeepsItsTextAcrossASwitch)
{
    // device is what the window's DeviceName holds; text is what the edit holds before the switch.
    struct Case {
        const char* what;
        const char* device; // the name the device gave, "" before it answered
        const char* text;
        const char* german;
        const char* english;
    };
    // Only the English proposal Channel 1, made before a device answered, is translated, to Kanal
    // 1; an empty, typed or device text stays as it is in both directions.
    const Case cases[] = {
        {"proposed", "", "Channel 1", "Kanal 1", "Channel 1"},
        {"typed", "", "Bath A", "Bath A", "Bath A"},
        {"emptied by a change of the label", "", "", "", ""},
        {"device's name", "KV SIM 200", "KV SIM 200", "KV SIM 200", "KV SIM 200"},
        {"typed over the device's name", "KV SIM 200", "Bath B", "Bath B", "Bath B"},
    };
    TmdiSubWindow* window = NewRecordWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->DeviceName = c.device;
        panel->edChannelLabel->SetText(c.text);
        SwitchLanguage(LanguageGerman);
        EXPECT_EQ(panel->edChannelLabel->Text(), c.german);
        SwitchLanguage(LanguageEnglish);
        EXPECT_EQ(panel->edChannelLabel->Text(), c.english);
    }
    // A new window's panel proposes the default label again, not the device of the window before.
    window->DeviceName = "KV SIM 200";
    // The dropped window leaves a device name in the edit; NewRecordWindow after the German switch
    // must propose Kanal 1 instead.
    panel->edChannelLabel->SetText("KV SIM 200");
    DropRecordingWindow(window);
    SwitchLanguage(LanguageGerman);
    NewRecordWindow();
    EXPECT_EQ(panel->edChannelLabel->Text(), "Kanal 1");
}

TEST_F(WindowLanguage, TilesAreRelabelledByTheirState)
{
    struct Case {
        const char* what;
        int tag;
        int mode;
        const char* german; // nullptr: the caption stays
        const char* english;
    };
    // Tag 1 marks a tile taken by a window, and the window's mode picks the caption. Tag 0 marks a
    // free tile, which gets the channel word and its number. Tags 2 and 7 leave the caption.
    const Case cases[] = {
        {"record window", 1, 0, "Datenaufzeichnung", "Record data"},
        {"view window", 1, 1, "Visualisierung", "View"},
        {"programmer", 1, 2, "Programmgeber", "Programmer"},
        {"program overview", 1, 3, "TPOrbique", "TPOrbique"},
        {"labelled", 2, 0, nullptr, nullptr},
        {"unknown state", 7, 0, nullptr, nullptr},
        {"free", 0, 0, "Kanal 1", "Channel 1"},
    };
    TmdiSubWindow* window = NewRecordWindow();
    TPanel* tile = panel->pnlChannelTiles[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tile->SetTag(c.tag);
        tile->SetCaption("Bath A");
        // The cast from int lets the cases name modes by number, 0 to 3.
        window->Mode = static_cast<TChannelWindowMode>(c.mode);
        SwitchLanguage(LanguageGerman);
        EXPECT_EQ(tile->Caption(), c.german ? c.german : "Bath A");
        SwitchLanguage(LanguageEnglish);
        EXPECT_EQ(tile->Caption(), c.english ? c.english : "Bath A");
    }
    // The hidden tiles 2 to 10 are free and follow too.
    SwitchLanguage(LanguageGerman);
    // Every tile from 2 up to PanelTileCount must read the channel word followed by its own
    // number, as Kanal 2.
    for (int i = 2; i <= PanelTileCount; ++i)
        EXPECT_EQ(panel->pnlChannelTiles[i]->Caption(), "Kanal " + AnsiString(i));
    SwitchLanguage(LanguageEnglish);
    for (int i = 2; i <= PanelTileCount; ++i)
        EXPECT_EQ(panel->pnlChannelTiles[i]->Caption(), "Channel " + AnsiString(i));
}

// A tile tagged as taken whose slot 2 has no window keeps Bath B: the switch relabels it neither
// as a window kind nor as free.
TEST_F(WindowLanguage, TakenTileOfAnUnusedSlotStays)
{
    NewRecordWindow();
    TPanel* tile = panel->pnlChannelTiles[2];
    tile->SetTag(1);
    tile->SetCaption("Bath B");
    SwitchLanguage(LanguageGerman);
    EXPECT_EQ(tile->Caption(), "Bath B");
}

TEST_F(WindowLanguage, ControlPanelTextsFollowTheWindowRelabelledLast)
{
    // Panel captions and labels checked after each switch, the window made last deciding the
    // panel's texts.
    const TextRow rows[] = {
        {"grpChannels", "Gerät", "Device"},
        {"grpFunctions", "Funktionen", "Functions"},
        {"txtSetPointEnter", "Sollwert [°C]", "Setpoint [°C]"},
        {"txtTempMethod", "Regelungsart", "Temperature control mode"},
        {"txtChanneltLabel", "Kanalbezeichnung", "Channel label"},
    };
    NewRecordWindow();
    // Index 1 before the switch; after each refill the temperature method list is expected back at
    // index 0.
    panel->cmbTempMethod->SetItemIndex(1);
    for (int language : {LanguageGerman, LanguageEnglish}) {
        const bool german = language == LanguageGerman;
        SCOPED_TRACE(german ? "de" : "en");
        SwitchLanguage(language);
        for (const TextRow& row : rows)
            EXPECT_EQ(CaptionOf(panel, row.control), W(german ? row.german : row.english)) << row.control;
        EXPECT_EQ(panel->Caption(), german ? "Steuerelemente" : "Control");
        EXPECT_EQ(LinesOf(panel->cmbTempMethod->Items()),
            (german ? std::vector<std::string> {"Intern", "Prozess"}
                    : std::vector<std::string> {"Internal", "process"}));
        EXPECT_EQ(panel->cmbTempMethod->ItemIndex(), 0);
        const AnsiString hint = W(german ? "Funktionalität in diesem Produkt nicht verfügbar!"
                                         : "Functionality not given in that product!");
        // The three Quorvat commands share one hint per language.
        for (TControl* command : std::initializer_list<TControl*> {
                 panel->cmdQuorvatStart, panel->cmdQuorvatStop, panel->cmdDataToQuorvat})
            EXPECT_EQ(command->Hint(), hint) << command->Name().c_str();
    }
}

// The programmer's controls come with the programmer; the pass relabels whatever the window holds.
class ProgrammerLanguage : public WindowLanguage {
protected:
    // The form's own control of that name when it has one, else a new one.
    template <class T> T* Add(const char* name)
    {
        // A component the form already has is returned unchanged, so the test works on the form's
        // own one rather than on a second of the same name.
        if (auto* existing = dynamic_cast<T*>(window->FindComponent(name)))
            return existing;
        // Owned by the window, so window->FindComponent finds it by the name set next.
        auto* component = new T(window);
        component->SetName(name);
        // Only controls get a parent, the explorer page; menu items and dialogs stay without one.
        if constexpr (std::is_base_of_v<TControl, T>)
            component->SetParent(window->tabExplorer);
        return component;
    }

    void SetUp() override
    {
        WindowLanguage::SetUp();
        // Each test of this fixture works on one record window held in window.
        window = NewRecordWindow();
    }

    TmdiSubWindow* window = nullptr;
};

TEST_F(ProgrammerLanguage, CaptionsItemListsAndDialogs)
{
    const TextRow captions[] = {
        {"grpExplorer", "Orbique", "Orbique"},
        {"grpProgrammeditor", "Programmeditor", "Program editor"},
        {"txtProgramProperties", "Programmeigenschaften", "Program properties"},
        {"txtSegmentLabel", "Segmentbezeichnung:", "Segment label:"},
        {"txtHint2", "deshalb können sie hier nicht gespeichert werden!",
            "therefore they cannot be saved here!"},
        {"txtEndTemperature", "Endtemperatur [°C]", "End temperature [°C]"},
        {"txtStirrer2", "Analogausgang 1 [‰]", "Analogue output 1 [‰]"},
        {"txtSegmentExecution", "Segmenttyp", "Segment type"},
        {"btnTPStartStop", "Temp.-Prog. starten / stoppen", "Start / stop temp. prog."},
        {"btnPauseSegment", "Segment anhalten / fortsetzen", "Pause / continue segment"},
        {"mnuLoadProgram", "Temperierprogramm laden", "Load temperature program"},
        {"mnuCancelSegment", "Segment abbrechen", "Cancel segment"},
        {"grpProgrammerProtocol", "Programmgeberprotokoll", "Programmer protocol"},
    };
    // The first letter of a name picks the class created: m a menu item, b a button, g a group
    // box, anything else a label, as with txtHint2.
    for (const TextRow& row : captions) {
        if (row.control[0] == 'm')
            Add<TMenuItem>(row.control);
        else if (row.control[0] == 'b')
            Add<TButton>(row.control);
        else if (row.control[0] == 'g')
            Add<TGroupBox>(row.control);
        else
            Add<TLabel>(row.control);
    }
    struct ComboRow {
        const char* control;
        std::vector<std::string> german, english;
        int selected;
    };
    const ComboRow combos[] = {
        {"cmbRepeat", {"keine", "endlos"}, {"none", "endless"}, 0},
        {"cmbPoko2", {"aus", "ein", "unverändert"}, {"off", "on", "unchanged"}, 2},
        {"cmbExecution", {"zeitstabil", "temperaturstabil"}, {"time stable", "temperature stable"}, 0},
    };
    // Each combo box starts with one stale item selected. The expected lists have no stale item,
    // so the switch must replace the list rather than append to it, and cmbPoko2 is expected at
    // index 2 afterwards.
    for (const ComboRow& row : combos) {
        auto* box = Add<TComboBox>(row.control);
        box->Items()->Add("stale");
        box->SetItemIndex(0);
    }
    auto* chart = Add<TChart>("graProgrammerGraph");
    // The tree must already be on the form: it is looked up, not added.
    auto* tree = dynamic_cast<TControl*>(window->FindComponent("treeTProgram"));
    ASSERT_NE(tree, nullptr);
    auto* open = Add<TOpenDialog>("dlgOpenDialog2");
    auto* save = Add<TSaveDialog>("dlgSaveDialog2");
    auto* picture = Add<TSaveDialog>("dlgPictureSaveDialog");

    for (int language : {LanguageGerman, LanguageEnglish}) {
        const bool german = language == LanguageGerman;
        SCOPED_TRACE(german ? "de" : "en");
        SwitchLanguage(language);
        for (const TextRow& row : captions)
            EXPECT_EQ(CaptionOf(window, row.control), W(german ? row.german : row.english)) << row.control;
        for (const ComboRow& row : combos) {
            auto* box = dynamic_cast<TComboBox*>(window->FindComponent(row.control));
            std::vector<std::string> expected;
            for (const std::string& item : german ? row.german : row.english)
                expected.push_back(W(item.c_str()).str());
            EXPECT_EQ(LinesOf(box->Items()), expected) << row.control;
            EXPECT_EQ(box->ItemIndex(), row.selected) << row.control;
        }
        EXPECT_EQ(chart->LeftAxis()->Title()->Caption(), W(german ? "Temperatur [°C]" : "Temperature [°C]"));
        EXPECT_EQ(chart->BottomAxis()->Title()->Caption(), german ? "Segmentnummer" : "Segment number");
        EXPECT_EQ(tree->Hint(),
            W(german ? "Rechtsklick für erweiterte Optionen!"
                     : "Perform a right click for extended options!"));
        EXPECT_EQ(open->Title, W(german ? "Temperierprogramm öffnen" : "Open temperature program"));
        EXPECT_EQ(save->Title, german ? "Temperierprogramm speichern" : "Save temperature program");
        // The open and save dialogs share one filter per language.
        const char* filter = german ? "Temperierprogramme (*.tp)|*.tp" : "Temperature programs (*.tp)|*.tp";
        EXPECT_EQ(open->Filter, filter);
        EXPECT_EQ(save->Filter, filter);
        EXPECT_EQ(picture->Title, german ? "Speichern unter" : "Save as");
    }
}

// Modes 0 and 1 leave the explorer page's caption alone; mode 2 names it after the programmer and
// mode 3 after the editor.
TEST_F(ProgrammerLanguage, PagesOfTheProgrammerFollowTheWindowsMode)
{
    struct Case {
        int mode;
        const char* german; // nullptr: the caption stays
        const char* english;
    };
    const Case cases[] = {
        {0, nullptr, nullptr},
        {1, nullptr, nullptr},
        {2, "Programmgeber", "Programmer"},
        {3, "Orbique / Programmeditor", "Orbique / Program editor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        window->Mode = static_cast<TChannelWindowMode>(c.mode);
        window->tabExplorer->SetCaption("left alone");
        SwitchLanguage(LanguageGerman);
        EXPECT_EQ(window->tabExplorer->Caption(), c.german ? c.german : "left alone");
        SwitchLanguage(LanguageEnglish);
        EXPECT_EQ(window->tabExplorer->Caption(), c.english ? c.english : "left alone");
    }
}

TEST_F(ProgrammerLanguage, EnteredAnalogueValueSurvivesASwitch)
{
    struct Case {
        const char* before;
        const char* german;
        const char* english;
    };
    const Case cases[] = {
        {"unverändert", "unverändert", "unchanged"},
        {"unchanged", "unverändert", "unchanged"},
        {"42", "42", "42"},
        {"Unchanged", "Unchanged", "Unchanged"},
    };
    // Only the word for unchanged is translated, in either direction and only in this exact
    // spelling; a number, and Unchanged with a capital, stay as typed.
    auto* stirrer = Add<TEdit>("edStirrer");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        stirrer->SetText(W(c.before));
        SwitchLanguage(LanguageGerman);
        EXPECT_EQ(stirrer->Text(), W(c.german));
        SwitchLanguage(LanguageEnglish);
        EXPECT_EQ(stirrer->Text(), W(c.english));
    }
}

// Pictures of the window's pages and of the control panel in both languages; written to the folder
// in KELVANOR_PICTURES when it is set.
TEST_F(WindowLanguage, PicturesOfBothLanguagesDiffer)
{
    TmdiSubWindow* window = NewRecordWindow();
    window->SetBounds(0, 0, 850, 505);
    panel->Show();
    // Null when the variable is unset; the pictures are then only compared, not written.
    const char* folder = std::getenv("KELVANOR_PICTURES");
    auto grab = [&](TControl* control, const std::string& name) {
        // Pending messages are handled first so the grab shows the relabelled layout.
        Application->ProcessMessages();
        QImage image = control->Impl()->Widget->grab().toImage();
        if (folder)
            image.save(QDir(folder).filePath(QString::fromStdString(name + ".png")), "PNG");
        return image;
    };
    // Each of the three pages is made visible and current, then grabbed in German and in English.
    // The two window pictures must have the same size and different pixels, and the panel's two
    // pictures must differ as well.
    for (TTabSheet* page : {window->tabDataConnection, window->tabDataGraph, window->tabDataOptions}) {
        page->SetTabVisible(true);
        window->tabDataControl->SetActivePage(page);
        SwitchLanguage(LanguageGerman);
        const QImage german = grab(window, "window-" + page->Name().str() + "-de");
        const QImage panelGerman = grab(panel, "panel-de");
        SwitchLanguage(LanguageEnglish);
        const QImage english = grab(window, "window-" + page->Name().str() + "-en");
        const QImage panelEnglish = grab(panel, "panel-en");
        ASSERT_FALSE(german.isNull());
        EXPECT_EQ(german.size(), english.size());
        EXPECT_NE(german, english) << page->Name().c_str();
        EXPECT_NE(panelGerman, panelEnglish);
    }
}

} // namespace

namespace {

// The pixels a control's caption needs in the control's own font, without its accelerator mark.
int CaptionPixels(TControl* control, const AnsiString& caption)
{
    QString text = QString::fromUtf8(caption.ToUtf8().c_str());
    // Drops each & not followed by another &: &Start gives Start, and in && only the second &
    // goes, leaving one &.
    text.remove(QRegularExpression("&(?!&)"));
    // horizontalAdvance in the control's own font gives the pixels the caption takes on one line.
    return control->Impl()->Widget->fontMetrics().horizontalAdvance(text);
}

// Every button, check box and tile caption of a record window and the control panel, in both
// languages, within its control: a caption wider than its control is cut or runs over the edge.
TEST_F(WindowLanguage, CaptionsFitTheirControlsInBothLanguages)
{
    TmdiSubWindow* window = NewRecordWindow();
    TPanel* tile = panel->pnlChannelTiles[1];
    // What a tile may read besides its free caption: the modes of its window.
    const int tileTexts[] = {7, 8, 9, 139};
    for (int language : {LanguageGerman, LanguageEnglish}) {
        SwitchLanguage(language);
        SCOPED_TRACE(language == LanguageGerman ? "German" : "English");
        // Each text id is read for the language under test; with a bevel of 1 pixel the tile must
        // be at least 8 pixels wider than the text.
        for (int id : tileTexts) {
            const AnsiString text = CLanguage::Instance()->GetText(language, id);
            // Inside the bevel, with a blank's room on either side.
            EXPECT_LE(CaptionPixels(tile, text) + 2 * (tile->BevelWidth() + 3), tile->Width())
                << text.c_str();
        }
        // Walks every component of the window and the panel; non-controls and empty captions are
        // skipped.
        for (TComponent* root : std::initializer_list<TComponent*> {window, panel}) {
            for (int i = 0; i < root->ComponentCount(); ++i) {
                auto* control = dynamic_cast<TControl*>(root->Components(i));
                if (!control || control->Caption().IsEmpty())
                    continue;
                if (auto* label = dynamic_cast<TLabel*>(control)) {
                    // A one-line label ends before the control beside it on its row.
                    if (label->WordWrap() || !label->Parent())
                        continue;
                    // end is where the label's text stops, in its parent's coordinates.
                    const int end = label->Left() + CaptionPixels(label, label->Caption());
                    TWinControl* parent = label->Parent();
                    for (int k = 0; k < parent->ControlCount(); ++k) {
                        TControl* other = parent->Controls(k);
                        // Two controls share a row when their vertical spans overlap: a label at
                        // top 10 and height 13 shares one with a control at top 20.
                        const bool sameRow = other->Top() < label->Top() + label->Height()
                            && label->Top() < other->Top() + other->Height();
                        if (other != label && other->Visible() && sameRow && other->Left() > label->Left()) {
                            // Each visible control to the right of the label on its row must start
                            // at least 2 pixels after the text's end.
                            EXPECT_LE(end + 2, other->Left())
                                << label->Name().c_str() << " \"" << label->Caption().c_str()
                                << "\" runs into " << other->Name().c_str();
                        }
                    }
                    continue;
                }
                int room = 0;
                // room is what the control needs besides its text: a 70-pixel caption needs a
                // button 78 wide and a check box 88 wide; other controls are skipped.
                if (dynamic_cast<TButton*>(control) || dynamic_cast<TSpeedButton*>(control))
                    room = 8; // the frame and a little air
                else if (dynamic_cast<TCheckBox*>(control) || dynamic_cast<TRadioButton*>(control))
                    room = 18; // the box and its gap
                else
                    continue;
                EXPECT_LE(CaptionPixels(control, control->Caption()) + room, control->Width())
                    << control->Name().c_str() << " \"" << control->Caption().c_str() << "\"";
            }
        }
    }
}

// The read-out line under the chart in a window narrower than its design: the labels come closer
// together and stay whole, in both languages (the German "nicht ausgewählt" ran over the window's
// edge beside the control panel at 1024 x 768).
TEST_F(WindowLanguage, TheReadOutLineFitsANarrowWindow)
{
    TmdiSubWindow* window = NewRecordWindow();
    window->tabDataGraph->SetTabVisible(true);
    window->tabDataControl->SetActivePage(window->tabDataGraph);
    TLabel* const labels[] = {
        window->lblXCoord, window->lblY1Coord, window->lblY2Coord, window->txtSeries, window->txtSelection};
    for (const int language : {LanguageGerman, LanguageEnglish}) {
        SwitchLanguage(language);
        // Set after each switch, so each width is measured with the same three coordinate
        // captions.
        window->lblXCoord->SetCaption("X: 14.12.2026 12:00:00");
        window->lblY1Coord->SetCaption("Y1: 25,50");
        window->lblY2Coord->SetCaption("Y2: 1500,00");
        // The labels must stand left to right in the array's order, each starting no earlier than
        // the previous text ends, and the last text must end within its parent's client width.
        const auto expectWhole = [&] {
            const int line = window->lblXCoord->Parent()->ClientWidth();
            int end = 0;
            for (TLabel* label : labels) {
                EXPECT_GE(label->Left(), end) << label->Name().c_str();
                end = label->Left() + CaptionPixels(label, label->Caption());
            }
            EXPECT_LE(end, line) << "\"" << window->txtSelection->Caption().c_str() << "\"";
        };
        // Three widths, from 850 down to 660, each 505 high, with messages handled so the layout
        // follows the new size.
        for (const int width : {850, 740, 660}) {
            SCOPED_TRACE(std::to_string(language) + " at " + std::to_string(width));
            window->SetBounds(0, 0, width, 505);
            Application->ProcessMessages();
            expectWhole();
        }
        // A window of 480 x 310: the pointer over the chart writes its place into the line.
        SCOPED_TRACE(std::to_string(language) + " at 480");
        // Blanked to one space, so the X: checked after the mouse move can only come from the
        // handler.
        for (TLabel* label : {window->lblXCoord, window->lblY1Coord, window->lblY2Coord})
            label->SetCaption(" ");
        window->SetBounds(0, 0, 480, 310);
        Application->ProcessMessages();
        TChart* chart = window->graDataGraph;
        // The pointer is placed at the middle of the chart's plot rectangle.
        window->graDataGraphMouseMove(chart, TShiftState {},
            (chart->ChartRect.Left + chart->ChartRect.Right) / 2,
            (chart->ChartRect.Top + chart->ChartRect.Bottom) / 2);
        // Pos is 1-based: 1 means the caption begins with X:, and 0 would mean it is missing.
        EXPECT_EQ(window->lblXCoord->Caption().Pos("X: "), 1);
        expectWhole();
    }
}

} // namespace
