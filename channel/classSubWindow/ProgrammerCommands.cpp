// The program editor's commands: create a program, append, insert and delete segments, delete and
// load programs, and apply the edited values.

#include "channel/classSubWindow/ProgrammerEditor.h"

#include "channel/classChannelHost.h"
#include "channel/classSubWindow/Texts.h"
#include "platform/forms/Mask.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/TreeView.h"

using namespace programmer_editor;

namespace {

// The new segment's values from the fields; false when nothing may be added.
struct TNewSegment {
    double EndTemperature = DefaultEndTemperature;
    int Output1 = DefaultOutput1;
};

// A removed part of the tree leaves no reference to it behind in the window or the store.
void ForgetItems(TmdiSubWindow* window, CProgrammer* store, const TTreeNode* root)
{
    const int channel = ChannelOf(window);
    if (channel >= 1 && channel < ChannelSlots && InSubtree(window->ClickedNode[channel], root))
        window->ClickedNode[channel] = nullptr;
    if (InSubtree(window->RunningProgramNode, root))
        window->RunningProgramNode = nullptr;
    if (InSubtree(window->LoadedProgramNode, root))
        window->LoadedProgramNode = nullptr;
    if (store && InSubtree(store->CurrentSegment, root))
        store->CurrentSegment = nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Create a program, append and insert segments

void TmdiSubWindow::mnuCreateProgramClick(TObject* Sender)
{
    // EditorWindow picks the window of the active channel and falls back to this one, so the
    // command acts on that window even when another window's menu or button fired it.
    TmdiSubWindow* window = EditorWindow(this);
    CProgrammer* store = StoreOf(window);
    // StoreOf yields no store when the window's channel lies outside 1 to ChannelSlots - 1;
    // nothing is created then.
    if (!store)
        return;
    // A negative slot means every program slot is taken.
    const int slot = store->FirstFreeSlot();
    if (slot < 0) {
        ShowWarning(TextMaximumPrograms);
        return;
    }
    const AnsiString name = store->NewProgramName();
    // Adding with no parent makes a top-level item; the commands and helpers tell programs from
    // segments by whether an item has a parent.
    TTreeNode* item = window->treeTProgram->Items()->Add(nullptr, name);
    // Image index 0 marks a program item; segment items get index 1 in NewSegmentItem.
    item->SetImageIndex(0);
    item->SetSelectedIndex(0);
    // The store ties the slot to this item; SlotOfNode later finds the slot again from the item.
    store->CreateProgram(slot, item, name);
    // The new program takes the program settings the fields hold right now, including the start
    // temperature.
    StoreProgramSettings(window, store, slot);
    // Selecting the item and then adding a segment gives every new program one first segment,
    // because mnuAddSegmentClick finds its program through the selection.
    window->treeTProgram->SetSelected(item);
    window->ClickedNode[ChannelOf(window)] = nullptr;
    window->mnuAddSegmentClick(Sender);
}

void TmdiSubWindow::btnCreateTPClick(TObject* Sender)
{
    mnuCreateProgramClick(Sender);
}

namespace {

// A new segment of the program item, named by the store, with the values the fields hold and the
// default duration: makeItem makes its tree item, enter puts it into the store; the item is selected.
// Nothing when the program is full (with the warning) or unknown.
template <class MakeItem, class Enter>
TTreeNode* NewSegmentItem(
    TmdiSubWindow* window, CProgrammer* store, TTreeNode* program, MakeItem makeItem, Enter enter)
{
    // A program item's children are its segments, so Count() is the segment count; at MaxSegments
    // the user is warned and nothing is made.
    if (program->Count() >= MaxSegments) {
        ShowWarning(TextNoMoreSegments);
        return nullptr;
    }
    // A program item the store does not know yields a negative slot; that case returns silently,
    // without a warning.
    const int slot = store->SlotOfNode(program);
    if (slot < 0)
        return nullptr;
    const AnsiString name = store->NewSegmentName(slot);
    TNewSegment values;
    // On unreadable or out-of-range input, ReadSegmentFields warns and returns the defaults, so
    // the segment is still added, with default values.
    ReadSegmentFields(window, values.EndTemperature, values.Output1);

    // The tree item is made before the store entry, because enter needs it to register the
    // segment.
    TTreeNode* item = makeItem(name);
    item->SetImageIndex(1);
    item->SetSelectedIndex(1);
    enter(item, name, slot);
    // A new segment always gets NewSegmentDuration and not the duration field's text; the two
    // combo switches are stored as 0 or 1, the contact choice as its item index.
    store->SetSegmentValues(item, NewSegmentDuration, values.Output1, values.EndTemperature,
        window->cmbPoko2->ItemIndex(), window->cmbTemperatureControl->ItemIndex() != 0 ? 1 : 0,
        window->cmbExecution->ItemIndex() != 0 ? 1 : 0);
    window->treeTProgram->SetSelected(item);
    return item;
}

} // namespace

void TmdiSubWindow::mnuAddSegmentClick(TObject*)
{
    TmdiSubWindow* window = EditorWindow(this);
    CProgrammer* store = StoreOf(window);
    // These buttons and the main save commands are enabled before the checks below, so they are
    // enabled even when no segment is then added.
    for (TButton* b : {window->btnAddSegment, window->btnSaveTP, window->btnDeleteSegment,
             window->btnDeleteTP, window->btnCreateTP})
        b->SetEnabled(true);
    SetMainSaveCommands(true);
    TTreeNode* selected = window->treeTProgram->Selected();
    // ProgramItemOf climbs to the top-level item, so a selected segment appends to the end of its
    // own program; with no selection it is null.
    TTreeNode* program = ProgramItemOf(selected);
    if (!store || !program)
        return;
    TTreeNode* item = NewSegmentItem(
        window, store, program,
        [&](const AnsiString& name) { return window->treeTProgram->Items()->AddChild(program, name); },
        [&](TTreeNode* made, const AnsiString& name, int slot) {
            // Expanding the program keeps the new child in view.
            program->Expand(false);
            // AppendSegment adds at the end, the same place AddChild took in the tree, so tree
            // order and store order agree.
            store->AppendSegment(made, name, slot);
        });
    if (!item)
        return;

    window->treeTProgram->Repaint();
    window->SetApplyMarker(false);
    // The fields now show the new segment's stored values, so nothing is pending until the user
    // edits again.
    window->ValuesChanged = false;
    window->btnApplyValues->SetEnabled(true);
    window->EnableProgramFields();
    window->ShowSegmentValues(item, ChannelOf(window));
}

void TmdiSubWindow::btnAddSegmentClick(TObject* Sender)
{
    mnuAddSegmentClick(Sender);
}

void TmdiSubWindow::mnuPasteSegmentClick(TObject*)
{
    TmdiSubWindow* window = EditorWindow(this);
    CProgrammer* store = StoreOf(window);
    TTreeNode* selected = window->treeTProgram->Selected();
    // Only a segment has a place to insert in front of: a program item would get a sibling that no
    // program stands behind.
    if (!store || !selected || !selected->Parent())
        return;
    // Insert places the new item in front of the selected segment as its sibling; InsertSegment is
    // given the same neighbour so the store keeps the same order.
    TTreeNode* item = NewSegmentItem(
        window, store, ProgramItemOf(selected),
        [&](const AnsiString& name) { return window->treeTProgram->Items()->Insert(selected, name); },
        [&](TTreeNode* made, const AnsiString& name, int slot) {
            store->InsertSegment(selected, made, name, slot);
        });
    if (!item)
        return;

    window->treeTProgram->Repaint();
    window->SetApplyMarker(false);
    window->ValuesChanged = false;
    window->ShowSegmentValues(item, ChannelOf(window));
}

// ---------------------------------------------------------------------------------------------------
// Delete segments and programs

void TmdiSubWindow::mnuDeleteSegmentClick(TObject*)
{
    TmdiSubWindow* window = EditorWindow(this);
    CProgrammer* store = StoreOf(window);
    TTreeNode* selected = window->treeTProgram->Selected();
    // A program item is no segment: removing it here would leave its program behind in the store.
    if (!store || !selected || !selected->Parent())
        return;
    // The store drops the segment while its item still exists; ForgetItems then clears every
    // pointer into it before Delete frees the item.
    store->DeleteSegment(selected);
    ForgetItems(window, store, selected);
    selected->Delete();
    window->treeTProgram->Repaint();
    window->SetApplyMarker(false);

    const int channel = ChannelOf(window);
    // After the delete this is whatever item the tree now holds as selected; with none, the fields
    // are left as they are.
    TTreeNode* now = window->treeTProgram->Selected();
    if (!now)
        return;
    // A top-level selection is a program item: the segment fields go off and only the program's
    // settings are shown.
    if (!now->Parent()) {
        window->DisableSegmentFields();
        for (TButton* b : {window->btnAddSegment, window->btnSaveTP, window->btnCreateTP})
            b->SetEnabled(true);
        window->btnDeleteSegment->SetEnabled(false);
        SetMainSaveCommands(true);
        window->ShowProgramSettings(now, channel);
    } else {
        window->btnApplyValues->SetEnabled(true);
        window->EnableProgramFields();
        window->ShowSegmentValues(now, channel);
        window->ShowProgramSettings(now, channel);
    }
}

void TmdiSubWindow::btnDeleteSegmentClick(TObject* Sender)
{
    mnuDeleteSegmentClick(Sender);
}

void TmdiSubWindow::mnuDeleteProgramClick(TObject*)
{
    TmdiSubWindow* window = EditorWindow(this);
    CProgrammer* store = StoreOf(window);
    TTreeView* tree = window->treeTProgram;
    // An empty tree has no program to delete.
    if (!store || tree->Items()->Count() == 0)
        return;
    TTreeNode* program = ProgramItemOf(tree->Selected());
    if (!program)
        return;
    // Nothing is removed unless the user confirms.
    if (!ChannelHost->AskYesNo(WindowText(TextDiscardProgram)))
        return;
    const int slot = store->SlotOfNode(program);
    // An item the store does not know is still taken out of the tree below.
    if (slot >= 0) {
        store->DeleteProgram(slot);
        store->CompactSlots(slot);
    }
    // References into the program or its segments are cleared first; the children are deleted
    // before the program item itself.
    ForgetItems(window, store, program);
    program->DeleteChildren();
    program->Delete();
    window->ClickedNode[ChannelOf(window)] = nullptr;
    // With the last program gone only creating stays possible, and the loaded file name is
    // cleared.
    if (tree->Items()->Count() == 0) {
        window->DisableProgramFields();
        for (TButton* b :
            {window->btnDeleteTP, window->btnAddSegment, window->btnSaveTP, window->btnDeleteSegment})
            b->SetEnabled(false);
        window->btnCreateTP->SetEnabled(true);
        window->LoadedFileName = AnsiString();
        SetMainSaveCommands(false);
    }
}

void TmdiSubWindow::btnDeleteTPClick(TObject* Sender)
{
    mnuDeleteProgramClick(Sender);
}

// ---------------------------------------------------------------------------------------------------
// Load

namespace {

// Command is what the load menu item and btnLoadTP use; Button, used by btnLoadTP2, loads the same
// way but enables no menus and does not repaint.
enum class TLoadVariant { Command, Button };

void LoadProgram(TmdiSubWindow* window, TLoadVariant variant)
{
    CProgrammer* store = StoreOf(window);
    if (!store)
        return;
    const int channel = ChannelOf(window);
    TTreeView* tree = window->treeTProgram;
    const bool command = variant == TLoadVariant::Command;

    // In overview mode a loaded program goes into the first free slot, next to the programs
    // already there.
    if (window->OverviewMode) {
        const int slot = store->FirstFreeSlot();
        if (slot < 0) {
            ShowWarning(TextMaximumPrograms);
            return;
        }
        const bool loaded = window->LoadTemperatureProgram(slot, channel);
        if (loaded && command) {
            for (TMenuItem* m : {window->mnuDeleteProgram, window->mnuLoadProgram, window->mnuSaveProgram,
                     window->mnuCreateProgram, window->mnuAddSegment, window->mnuPasteSegment,
                     window->mnuDeleteSegment})
                m->SetEnabled(true);
            window->mnuPauseSegment->SetVisible(false);
            window->mnuCancelSegment->SetVisible(false);
            window->btnAddSegment->SetEnabled(true);
            window->btnCreateTP->SetEnabled(true);
            SetMainSaveCommands(true);
        }
    } else {
        bool loaded = false;
        bool direct = false;
        // Outside overview mode only slot 0 is used; a program already in it is replaced only if
        // the user agrees.
        if (!store->IsSlotFree(0)) {
            if (!ChannelHost->AskYesNo(WindowText(TextReplaceProgram)))
                return;
            store->DeleteProgram(0);
            // Deleting and compacting slot 0 empties the store before the tree is cleared below.
            store->CompactSlots(0);
            // Every item goes with the tree: nothing may keep pointing at them.
            window->ClickedNode[channel] = nullptr;
            window->RunningProgramNode = nullptr;
            window->LoadedProgramNode = nullptr;
            store->CurrentSegment = nullptr;
            tree->Items()->Clear();
            loaded = window->LoadTemperatureProgram(0, channel);
            // For the Button variant, an empty tree after the load turns the delete button off.
            if (!command && tree->Items()->Count() == 0)
                window->btnDeleteTP->SetEnabled(false);
        } else {
            // direct records that slot 0 was free, so only then is the delete button switched on
            // after a successful load.
            direct = true;
            loaded = window->LoadTemperatureProgram(0, channel);
        }
        if (loaded && command) {
            for (TMenuItem* m : {window->mnuLoadProgram, window->mnuSaveProgram, window->mnuCreateProgram,
                     window->mnuDeleteProgram, window->mnuAddSegment, window->mnuPasteSegment,
                     window->mnuDeleteSegment})
                m->SetEnabled(true);
            window->btnSaveTP->SetEnabled(true);
            window->btnDeleteSegment->SetEnabled(true);
            SetMainSaveCommands(true);
            if (direct)
                window->btnDeleteTP->SetEnabled(true);
        }
    }
    if (command)
        tree->Repaint();
}

} // namespace

void TmdiSubWindow::mnuLoadProgramClick(TObject*)
{
    LoadProgram(EditorWindow(this), TLoadVariant::Command);
}

void TmdiSubWindow::btnLoadTP2Click(TObject*)
{
    LoadProgram(EditorWindow(this), TLoadVariant::Button);
}

void TmdiSubWindow::btnLoadTPClick(TObject* Sender)
{
    mnuLoadProgramClick(Sender);
}

// ---------------------------------------------------------------------------------------------------
// Apply the edited values

void TmdiSubWindow::btnApplyValuesClick(TObject*)
{
    TmdiSubWindow* window = EditorWindow(this);
    CProgrammer* store = StoreOf(window);
    TTreeNode* selected = window->treeTProgram->Selected();
    // A negative slot stands for no store, no selection, or a program the store does not know.
    const int slot = store && selected ? store->SlotOfNode(ProgramItemOf(selected)) : -1;
    auto done = [window] {
        window->SetApplyMarker(false);
        window->ValuesChanged = false;
    };
    // Both failure paths clear the apply marker, so a failed apply leaves no pending change shown.
    if (slot < 0) {
        ShowWarning(TextNoSegmentSelected);
        done();
        return;
    }
    // With a segment selected, its values and its program's settings are stored; with a program
    // item only the settings are stored.
    if (selected->Parent()) {
        // The running program's segments may not be changed.
        if (window->RunningProgramNode && ProgramItemOf(selected) == window->RunningProgramNode) {
            ShowWarning(TextNoChangeAllowed);
            done();
            return;
        }
        const AnsiString text = window->edDuration->Text();
        int hours = 0;
        int minutes = 0;
        // The duration reads as hours in characters 1-2 and minutes in characters 4-5; e.g.
        // "01:30" gives 1 and 30. This path keeps the marker, so the edit stays pending.
        if (text.Length() < 5 || !TryStrToInt(text.SubString(1, 2).Trim(), hours)
            || !TryStrToInt(text.SubString(4, 2).Trim(), minutes) || hours < 0 || minutes < 0) {
            // An incomplete duration changes nothing.
            ShowWarning(TextInputMaskError);
            return;
        }
        // Stored in seconds: "01:30" gives (1 * 60 + 30) * 60 = 5400, which ShowSegmentValues
        // turns back into "01:30".
        const int duration = (hours * 60 + minutes) * 60;
        double endTemperature = DefaultEndTemperature;
        int output1 = DefaultOutput1;
        ReadSegmentFields(window, endTemperature, output1);
        store->SetSegmentValues(selected, duration, output1, endTemperature, window->cmbPoko2->ItemIndex(),
            window->cmbTemperatureControl->ItemIndex() != 0 ? 1 : 0,
            window->cmbExecution->ItemIndex() != 0 ? 1 : 0);
    }
    StoreProgramSettings(window, store, slot);
    done();
}
