// The program editor of the channel window: its controls, the shared helpers of its commands, the
// program and segment fields with their output, contact and repeat switches, and the external release
// signal page. The commands are in ProgrammerCommands.cpp, the tree's events in ProgrammerTree.cpp.

#include "channel/classSubWindow/ProgrammerEditor.h"

#include "channel/classChannelHost.h"
#include "channel/classSubWindow/Texts.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/ImgList.h"
#include "platform/forms/Mask.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Splitter.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/TreeView.h"

#include <cmath>
#include <cstdio>

using namespace programmer_editor;

namespace {

// The apply marker's colour.
constexpr TColor Maroon = RGB(128, 0, 0);
// Marks of the measured setpoint when segment labels are shown.
constexpr TColor SegmentLabelColor = RGB(255, 255, 128);

} // namespace

// ---------------------------------------------------------------------------------------------------
// Shared helpers

namespace programmer_editor {

TmdiSubWindow* EditorWindow(TmdiSubWindow* self)
{
    // ChannelWindow may yield no window; this window is used then.
    TmdiSubWindow* window = ChannelWindow(TmdiSubWindow::ActiveChannel());
    return window ? window : self;
}

int ChannelOf(const TmdiSubWindow* window)
{
    // A window's Tag is its channel number; no window gives 0, which every channel range check
    // rejects.
    return window ? window->Tag() : 0;
}

CProgrammer* StoreOf(const TmdiSubWindow* window)
{
    const int channel = ChannelOf(window);
    // Index 0 is never used: channels run from 1 to ChannelSlots - 1.
    if (!window || channel < 1 || channel >= ChannelSlots)
        return nullptr;
    return window->Programmers[channel];
}

void ShowWarning(int textId)
{
    Application->MessageBox(WindowText(textId), WindowText(TextWarning), MB_OK);
}

void SetMainSaveCommands(bool enabled)
{
    // Without a host nothing happens.
    if (ChannelHost)
        ChannelHost->SetSaveCommandEnabled(enabled);
}

bool IsUnchangedText(const AnsiString& text)
{
    CLanguage* language = CLanguage::Instance();
    // The field can hold the "unchanged" text in either language, so both are accepted.
    return text == language->GetText(LanguageGerman, TextUnchanged)
        || text == language->GetText(LanguageEnglish, TextUnchanged);
}

void ReadSegmentFields(TmdiSubWindow* window, double& endTemperature, int& output1)
{
    double temperature = 0;
    int output = DefaultOutput1;
    // The output field counts as converted when it holds the "unchanged" text; output then keeps
    // DefaultOutput1 and only the temperature has to parse.
    const bool converted = TryStrToFloat(window->edTemperature->Text().Trim(), temperature)
        && (IsUnchangedText(window->edStirrer->Text())
            || TryStrToInt(window->edStirrer->Text().Trim(), output));
    // Any conversion failure sets both results to the defaults, not only the field that failed.
    if (!converted) {
        ShowWarning(TextInputMaskError);
        endTemperature = DefaultEndTemperature;
        output1 = DefaultOutput1;
        return;
    }
    // Hundredths, halves to even.
    temperature = std::nearbyint(temperature * 100.0) / 100.0;
    // Written as "inside" so that a value that is no number (NaN) fails too.
    const bool inside = temperature >= MinEndTemperature && temperature <= MaxEndTemperature
        && output >= MinOutput1 && output <= MaxOutput1;
    if (!inside) {
        ShowWarning(TextValueOutOfBounds);
        endTemperature = DefaultEndTemperature;
        output1 = DefaultOutput1;
        return;
    }
    endTemperature = temperature;
    output1 = output;
}

void StoreProgramSettings(TmdiSubWindow* window, CProgrammer* store, int slot)
{
    // A slot outside 0 to ProgramSlots - 1 or a missing store stores nothing.
    if (!store || slot < 0 || slot >= ProgramSlots)
        return;
    double start = 0;
    if (!TryStrToFloat(window->edStartTemperature->Text().Trim(), start) || !std::isfinite(start)) {
        // A start temperature that is no number keeps the one stored.
        start = store->GetStartTemperature(slot);
        ShowWarning(TextInputMaskError);
    }
    // Repeat and end-of-program are stored as 0 or 1, the output and contact switches as booleans;
    // any item index other than 0 counts as on.
    store->SetProgramSettings(slot, window->cmbRepeat->ItemIndex() != 0 ? 1 : 0,
        window->cmbPoko->ItemIndex() != 0, window->cmbStirrer->ItemIndex() != 0, start,
        window->cmbEndofProgram->ItemIndex() != 0 ? 1 : 0);
}

bool ProgramStartedOn(const TmdiSubWindow* window)
{
    // Reads the start/stop button's Tag; the switch handlers combine it with ProgramStarted to
    // decide whether the output and contact fields may be edited.
    return window->btnTPStartStop->Tag() == 0;
}

bool InSubtree(const TTreeNode* node, const TTreeNode* root)
{
    // Climbing parents makes the root itself and every item below it match; a null node never
    // matches.
    for (const TTreeNode* n = node; n; n = n->Parent())
        if (n == root)
            return true;
    return false;
}

} // namespace programmer_editor

// ---------------------------------------------------------------------------------------------------
// Components and handlers

void TmdiSubWindow::PublishProgrammerEditor(TPublisher<TmdiSubWindow>& p)
{
    using W = TmdiSubWindow;
    // Each handler is published under its own name so that events can be bound to it by that name.
    p.Method("mnuCreateProgramClick", &W::mnuCreateProgramClick);
    p.Method("btnCreateTPClick", &W::btnCreateTPClick);
    p.Method("mnuAddSegmentClick", &W::mnuAddSegmentClick);
    p.Method("btnAddSegmentClick", &W::btnAddSegmentClick);
    p.Method("mnuPasteSegmentClick", &W::mnuPasteSegmentClick);
    p.Method("mnuDeleteSegmentClick", &W::mnuDeleteSegmentClick);
    p.Method("btnDeleteSegmentClick", &W::btnDeleteSegmentClick);
    p.Method("mnuDeleteProgramClick", &W::mnuDeleteProgramClick);
    p.Method("btnDeleteTPClick", &W::btnDeleteTPClick);
    p.Method("mnuLoadProgramClick", &W::mnuLoadProgramClick);
    p.Method("btnLoadTP2Click", &W::btnLoadTP2Click);
    p.Method("btnLoadTPClick", &W::btnLoadTPClick);
    p.Method("btnApplyValuesClick", &W::btnApplyValuesClick);
    p.Method("treeTProgramMouseDown", &W::treeTProgramMouseDown);
    p.Method("treeTProgramChange", &W::treeTProgramChange);
    p.Method("treeTProgramChanging", &W::treeTProgramChanging);
    p.Method("treeTProgramEdited", &W::treeTProgramEdited);
    p.Method("treeTProgramKeyDown", &W::treeTProgramKeyDown);
    p.Method("tabExplorerShow", &W::tabExplorerShow);
    p.Method("cmbStirrerSelect", &W::cmbStirrerSelect);
    p.Method("cmbPokoSelect", &W::cmbPokoSelect);
    p.Method("cmbRepeatSelect", &W::cmbRepeatSelect);
    p.Method("cmbStirrerClick", &W::cmbStirrerClick);
    p.Method("cmbPokoClick", &W::cmbPokoClick);
    p.Method("chkLabelClick", &W::chkLabelClick);
    p.Method("RadioButton1Click", &W::RadioButton1Click);
    p.Method("RadioButton2Click", &W::RadioButton2Click);
    p.Method("RadioButton3Click", &W::RadioButton3Click);
    p.Method("Button5Click", &W::Button5Click);
    p.Method("Button7Click", &W::Button7Click);
    p.Method("edRepeatKeyDown", &W::edRepeatKeyDown);
    p.Method("mnuStopProgramClick", &W::mnuStopProgramClick);
    p.Method("PropertyFieldChange", &W::PropertyFieldChange);
    p.Method("PropertyFieldKeyPress", &W::PropertyFieldKeyPress);
}

// Every component is looked up by name; the member-pointer tables map each name to the field that
// receives it.
void TmdiSubWindow::FindProgrammerEditorComponents()
{
    treeTProgram = FindChild<TTreeView>(this, "treeTProgram");
    ImageList1 = FindChild<TImageList>(this, "ImageList1");
    PopupProgrammer = FindChild<TPopupMenu>(this, "PopupProgrammer");
    struct Item {
        TMenuItem* TmdiSubWindow::*field;
        const char* name;
    };
    static constexpr Item items[] = {
        {&TmdiSubWindow::mnuDeleteProgram, "mnuDeleteProgram"},
        {&TmdiSubWindow::mnuLoadProgram, "mnuLoadProgram"},
        {&TmdiSubWindow::mnuStartStopProgram, "mnuStartStopProgram"},
        {&TmdiSubWindow::mnuSaveProgram, "mnuSaveProgram"},
        {&TmdiSubWindow::mnuCreateProgram, "mnuCreateProgram"},
        {&TmdiSubWindow::mnuPasteSegment, "mnuPasteSegment"},
        {&TmdiSubWindow::mnuAddSegment, "mnuAddSegment"},
        {&TmdiSubWindow::mnuDeleteSegment, "mnuDeleteSegment"},
        {&TmdiSubWindow::mnuCancelSegment, "mnuCancelSegment"},
        {&TmdiSubWindow::mnuPauseSegment, "mnuPauseSegment"},
    };
    for (const Item& i : items)
        this->*i.field = FindChild<TMenuItem>(this, i.name);

    struct Combo {
        TComboBox* TmdiSubWindow::*field;
        const char* name;
    };
    static constexpr Combo combos[] = {
        {&TmdiSubWindow::cmbRepeat, "cmbRepeat"},
        {&TmdiSubWindow::cmbEndofProgram, "cmbEndofProgram"},
        {&TmdiSubWindow::cmbStirrer, "cmbStirrer"},
        {&TmdiSubWindow::cmbPoko, "cmbPoko"},
        {&TmdiSubWindow::cmbPoko2, "cmbPoko2"},
        {&TmdiSubWindow::cmbTemperatureControl, "cmbTemperatureControl"},
        {&TmdiSubWindow::cmbExecution, "cmbExecution"},
        {&TmdiSubWindow::ComboBox1, "ComboBox1"},
        {&TmdiSubWindow::ComboBox2, "ComboBox2"},
    };
    for (const Combo& c : combos)
        this->*c.field = FindChild<TComboBox>(this, c.name);

    edStartTemperature = FindChild<TEdit>(this, "edStartTemperature");
    edTemperature = FindChild<TEdit>(this, "edTemperature");
    edStirrer = FindChild<TEdit>(this, "edStirrer");
    edDuration = FindChild<TMaskEdit>(this, "edDuration");
    txtCurrentSegment = FindChild<TStaticText>(this, "txtCurrentSegment");

    struct Button {
        TButton* TmdiSubWindow::*field;
        const char* name;
    };
    static constexpr Button buttons[] = {
        {&TmdiSubWindow::btnApplyValues, "btnApplyValues"},
        {&TmdiSubWindow::btnCreateTP, "btnCreateTP"},
        {&TmdiSubWindow::btnAddSegment, "btnAddSegment"},
        {&TmdiSubWindow::btnLoadTP, "btnLoadTP"},
        {&TmdiSubWindow::btnSaveTP, "btnSaveTP"},
        {&TmdiSubWindow::btnDeleteTP, "btnDeleteTP"},
        {&TmdiSubWindow::btnDeleteSegment, "btnDeleteSegment"},
        {&TmdiSubWindow::btnTPStartStop, "btnTPStartStop"},
        {&TmdiSubWindow::btnPauseSegment, "btnPauseSegment"},
        {&TmdiSubWindow::btnCancelSegment, "btnCancelSegment"},
    };
    for (const Button& b : buttons)
        this->*b.field = FindChild<TButton>(this, b.name);

    grpProgrammerGraph = FindChild<TGroupBox>(this, "grpProgrammerGraph");
    grpProgrammerLegend = FindChild<TGroupBox>(this, "grpProgrammerLegend");
    grpProgrammerProtocol = FindChild<TGroupBox>(this, "grpProgrammerProtocol");
    graProgrammerGraph = FindChild<TChart>(this, "graProgrammerGraph");
    Series1 = FindChild<TAreaSeries>(this, "Series1");
    Memo3 = FindChild<TMemo>(this, "Memo3");
    Splitter2 = FindChild<TSplitter>(this, "Splitter2");
    RadioButton1 = FindChild<TRadioButton>(this, "RadioButton1");
    RadioButton3 = FindChild<TRadioButton>(this, "RadioButton3");
    // The apply button shows its marker in a font of its own.
    btnApplyValues->SetParentFont(false);
}

void TmdiSubWindow::DetachProgrammerEditorEvents()
{
    // Pages are shown and items unselected while the window's components go: none of that may reach
    // a window being taken apart.
    tabExplorer->OnShow = nullptr;
    // Each tree event is cleared, not only OnChange and OnChanging.
    tabProgrammerGraph->OnShow = nullptr;
    treeTProgram->OnChange = nullptr;
    treeTProgram->OnChanging = nullptr;
    treeTProgram->OnEdited = nullptr;
    treeTProgram->OnKeyDown = nullptr;
    treeTProgram->OnMouseDown = nullptr;
    // All three events of each combo are cleared, whichever of them is bound.
    for (TComboBox* box :
        {cmbRepeat, cmbEndofProgram, cmbStirrer, cmbPoko, cmbPoko2, cmbTemperatureControl, cmbExecution}) {
        box->OnChange = nullptr;
        box->OnSelect = nullptr;
        box->OnClick = nullptr;
    }
    // The data chart's after-draw event is cleared with the editor's events.
    graDataGraph->OnAfterDraw = nullptr;
}

int TmdiSubWindow::GetProgramTreeTag() const
{
    return treeTProgram->Tag();
}

TTreeNode* TmdiSubWindow::ProgramItemOf(TTreeNode* node)
{
    // A null node comes back as null; a top-level item comes back as itself.
    while (node && node->Parent())
        node = node->Parent();
    return node;
}

// ---------------------------------------------------------------------------------------------------
// Showing values

void TmdiSubWindow::ShowSegmentValues(TTreeNode* node, int channel)
{
    // The store comes from the channel passed in, not from this window's Tag.
    CProgrammer* store = channel >= 1 && channel < ChannelSlots ? Programmers[channel] : nullptr;
    if (!store)
        return;
    txtCurrentSegment->SetCaption(store->GetSegmentName(node));
    // The store holds seconds: 5400 gives 1 and 30, shown as "01:30"; precision 2 pads to at least
    // two digits, so 100 hours or more show three.
    const int seconds = store->GetDuration(node);
    const unsigned hours = static_cast<unsigned>(seconds / 3600);
    const unsigned minutes = static_cast<unsigned>(seconds % 3600 / 60);
    char text[32];
    std::snprintf(text, sizeof text, "%.2u:%.2u", hours, minutes);
    edDuration->SetText(AnsiString(text));
    edTemperature->SetText(FloatToStr(store->GetEndTemperature(node)));
    const int output1 = store->GetOutput1(node);
    // An output of -1 is shown as the "unchanged" text, which ReadSegmentFields accepts back.
    edStirrer->SetText(output1 == -1 ? WindowText(TextUnchanged) : AnsiString(output1));
    cmbPoko2->SetItemIndex(store->GetContact(node));
    cmbTemperatureControl->SetItemIndex(store->GetMethod(node));
    cmbExecution->SetItemIndex(store->GetExecution(node));
    // Both sync calls read the switches from the program of the tree's selection, not from the
    // node passed here.
    SyncContactControls();
    SyncOutput1Controls();
}

void TmdiSubWindow::ShowProgramSettings(TTreeNode* node, int channel)
{
    CProgrammer* store = channel >= 1 && channel < ChannelSlots ? Programmers[channel] : nullptr;
    if (!store)
        return;
    // An unknown program item leaves the program fields as they are.
    const int slot = store->SlotOfNode(ProgramItemOf(node));
    if (slot < 0)
        return;
    cmbRepeat->SetItemIndex(store->GetRepeat(slot));
    cmbEndofProgram->SetItemIndex(store->GetEndOfProgram(slot));
    cmbStirrer->SetItemIndex(store->GetOutput1Used(slot) ? 1 : 0);
    cmbPoko->SetItemIndex(store->GetContactUsed(slot) ? 1 : 0);
    edStartTemperature->SetText(FloatToStr(store->GetStartTemperature(slot)));
}

void TmdiSubWindow::DisableSegmentFields()
{
    for (TControl* c : std::initializer_list<TControl*> {
             edDuration, edTemperature, edStirrer, cmbPoko2, cmbTemperatureControl, cmbExecution})
        c->SetEnabled(false);
    // The segment name caption is cleared along with the segment fields.
    txtCurrentSegment->SetCaption(AnsiString());
}

void TmdiSubWindow::DisableProgramFields()
{
    for (TControl* c : std::initializer_list<TControl*> {cmbRepeat, cmbEndofProgram, edStartTemperature,
             cmbStirrer, cmbPoko, txtCurrentSegment, edDuration, edTemperature, edStirrer, cmbPoko2,
             cmbTemperatureControl, cmbExecution, btnApplyValues})
        c->SetEnabled(false);
}

void TmdiSubWindow::EnableProgramFields()
{
    for (TControl* c : std::initializer_list<TControl*> {edDuration, edTemperature, cmbRepeat,
             edStartTemperature, cmbTemperatureControl, cmbExecution, cmbStirrer, cmbPoko})
        c->SetEnabled(true);
    txtCurrentSegment->SetEnabled(true);
    // These three depend on their switches: the output field needs output 1 on, the contact choice
    // needs contact on, and end-of-program needs repeat at index 0.
    edStirrer->SetEnabled(cmbStirrer->ItemIndex() == 1);
    cmbPoko2->SetEnabled(cmbPoko->ItemIndex() == 1);
    cmbEndofProgram->SetEnabled(cmbRepeat->ItemIndex() == 0);
}

// Showing a program's values sets the switches from the program's own settings: they only follow
// what is stored, and never change a program's outputs the way a user's choice does.
void TmdiSubWindow::SyncOutput1Controls()
{
    CProgrammer* store = StoreOf(this);
    // The slot comes from the current selection; with no selection or no store the switch keeps
    // its present state.
    const int slot
        = store && treeTProgram->Selected() ? store->SlotOfNode(ProgramItemOf(treeTProgram->Selected())) : -1;
    if (slot >= 0)
        cmbStirrer->SetItemIndex(store->GetOutput1Used(slot) ? 1 : 0);
    if (cmbStirrer->ItemIndex() != 0) {
        // The output field is only enabled here, never disabled, while the switch is on.
        if (!ProgramStartedOn(this) || ProgramStarted)
            edStirrer->SetEnabled(true);
    } else {
        // With output 1 off the field shows the "unchanged" text, so reading it back yields
        // DefaultOutput1.
        edStirrer->SetText(WindowText(TextUnchanged));
        edStirrer->SetEnabled(false);
    }
}

void TmdiSubWindow::SyncContactControls()
{
    CProgrammer* store = StoreOf(this);
    const int slot
        = store && treeTProgram->Selected() ? store->SlotOfNode(ProgramItemOf(treeTProgram->Selected())) : -1;
    if (slot >= 0)
        cmbPoko->SetItemIndex(store->GetContactUsed(slot) ? 1 : 0);
    if (cmbPoko->ItemIndex() != 0) {
        if (!ProgramStartedOn(this) || ProgramStarted)
            cmbPoko2->SetEnabled(true);
    } else {
        // With the contact off its choice is reset to item 2, the same reset cmbPokoSelect makes.
        cmbPoko2->SetItemIndex(2);
        cmbPoko2->SetEnabled(false);
    }
}

void TmdiSubWindow::SetApplyMarker(bool changed)
{
    TFont* font = btnApplyValues->Font();
    // Marker on: maroon, bold and underlined; off: black with no style.
    font->SetColor(changed ? Maroon : clBlack);
    font->SetStyle(changed ? TFontStyles {fsBold, fsUnderline} : TFontStyles {});
}

void TmdiSubWindow::PropertyFieldChange(TObject*)
{
    TmdiSubWindow* window = EditorWindow(this);
    // Any edit marks the values as pending; the add, delete and apply commands clear the mark
    // again.
    window->ValuesChanged = true;
    window->SetApplyMarker(true);
}

void TmdiSubWindow::PropertyFieldKeyPress(TObject* Sender, char&)
{
    PropertyFieldChange(Sender);
}

void TmdiSubWindow::edRepeatKeyDown(TObject* Sender, unsigned short&, TShiftState)
{
    PropertyFieldChange(Sender);
}

// ---------------------------------------------------------------------------------------------------
// Output, contact and repeat switches

void TmdiSubWindow::cmbStirrerSelect(TObject*)
{
    TmdiSubWindow* window = EditorWindow(this);
    CProgrammer* store = StoreOf(window);
    TTreeNode* selected = window->treeTProgram->Selected();
    const int slot = store && selected ? store->SlotOfNode(ProgramItemOf(selected)) : -1;
    // Switching output 1 on is stored at once, without a question.
    if (window->cmbStirrer->ItemIndex() != 0) {
        if (!ProgramStartedOn(window) || window->ProgramStarted)
            window->edStirrer->SetEnabled(true);
        if (slot >= 0)
            store->SetOutput1Used(slot);
        return;
    }
    // Switching it off clears the program's output 1 only after the user agrees; a refusal puts
    // the switch back to on.
    if (ChannelHost->AskYesNo(WindowText(TextOutput1Off))) {
        if (slot >= 0)
            store->ClearOutput1(slot);
        window->cmbStirrer->SetItemIndex(0);
        window->edStirrer->SetText(WindowText(TextUnchanged));
        window->edStirrer->SetEnabled(false);
    } else {
        window->cmbStirrer->SetItemIndex(1);
    }
}

void TmdiSubWindow::cmbPokoSelect(TObject*)
{
    TmdiSubWindow* window = EditorWindow(this);
    CProgrammer* store = StoreOf(window);
    TTreeNode* selected = window->treeTProgram->Selected();
    const int slot = store && selected ? store->SlotOfNode(ProgramItemOf(selected)) : -1;
    // The contact switch follows the same pattern as the output switch above.
    if (window->cmbPoko->ItemIndex() != 0) {
        if (!ProgramStartedOn(window) || window->ProgramStarted)
            window->cmbPoko2->SetEnabled(true);
        if (slot >= 0)
            store->SetContactUsed(slot);
        return;
    }
    // A refusal puts the contact switch back to on and leaves the stored contact as it was.
    if (ChannelHost->AskYesNo(WindowText(TextContactOff))) {
        if (slot >= 0)
            store->ClearContact(slot);
        window->cmbPoko->SetItemIndex(0);
        window->cmbPoko2->SetItemIndex(2);
        window->cmbPoko2->SetEnabled(false);
    } else {
        window->cmbPoko->SetItemIndex(1);
    }
}

void TmdiSubWindow::cmbRepeatSelect(TObject*)
{
    TmdiSubWindow* window = EditorWindow(this);
    // End-of-program stays enabled for every repeat choice other than item 1.
    window->cmbEndofProgram->SetEnabled(window->cmbRepeat->ItemIndex() != 1);
}

void TmdiSubWindow::cmbStirrerClick(TObject*)
{
}

void TmdiSubWindow::cmbPokoClick(TObject*)
{
}

void TmdiSubWindow::Button5Click(TObject*)
{
}

void TmdiSubWindow::Button7Click(TObject*)
{
}

// ---------------------------------------------------------------------------------------------------
// Segment labels and the external release signal

void TmdiSubWindow::chkLabelClick(TObject*)
{
    TmdiSubWindow* window = EditorWindow(this);
    // The series at index 2 shows or hides its marks with the box, and the background colour is
    // set again on every click.
    TSeriesMarks* marks = window->ValueSeries[2]->Marks();
    marks->SetVisible(window->chkLabel->Checked());
    marks->SetBackColor(SegmentLabelColor);
}

void TmdiSubWindow::RadioButton1Click(TObject*)
{
    TmdiSubWindow* window = EditorWindow(this);
    // RadioButton1 enables both combos; RadioButton2 and RadioButton3 disable them.
    window->ComboBox1->SetEnabled(true);
    window->ComboBox2->SetEnabled(true);
}

void TmdiSubWindow::RadioButton3Click(TObject*)
{
    TmdiSubWindow* window = EditorWindow(this);
    window->ComboBox1->SetEnabled(false);
    window->ComboBox2->SetEnabled(false);
}

void TmdiSubWindow::RadioButton2Click(TObject* Sender)
{
    RadioButton3Click(Sender);
}

void TmdiSubWindow::mnuStopProgramClick(TObject* Sender)
{
    // Stopping from the menu does the same as the stop button.
    btnStopTPClick(Sender);
}
