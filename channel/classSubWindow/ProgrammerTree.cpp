// The program tree's events: selection, the mouse with the pop-up menu, editing item texts, and
// showing the running segment.

#include "channel/classSubWindow/ProgrammerEditor.h"

#include "channel/classChannelHost.h"
#include "channel/classSubWindow/Texts.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/TreeView.h"

using namespace programmer_editor;

namespace {

// The editor may change programs: none is started and no automatic start is armed.
bool EditingAllowed(const TmdiSubWindow* window)
{
    // Both conditions must hold: an armed automatic start blocks editing even while no program is
    // started yet.
    return !ProgramStartedOn(window) && !window->AutoStartActive;
}

// A node with a parent is a segment under its program item, so only it has segment values to show;
// program settings are shown for either kind of node.
void ShowItemValues(TmdiSubWindow* window, TTreeNode* node, int channel)
{
    if (node->Parent())
        window->ShowSegmentValues(node, channel);
    window->ShowProgramSettings(node, channel);
}

// The pop-up menu of a programmer window: what may be done in the run state.
void SetProgrammerMenu(TmdiSubWindow* window)
{
    // The enabled state of each of the five pop-up items, in the order SetProgrammerMenu applies
    // them.
    struct Row {
        bool Delete, Load, StartStop, Cancel, Pause;
    };
    const bool started = ProgramStartedOn(window);
    const Row* row = nullptr;
    static constexpr Row idle {true, true, true, false, false};
    static constexpr Row held {false, false, true, false, true};
    static constexpr Row running {false, false, true, true, true};
    // A held segment decides first: with an armed automatic start it picks no row. Otherwise held
    // enables only start/stop and pause, and running also enables cancel. Running is chosen
    // whenever a program is started and no segment is held, even with an armed automatic start.
    if (window->SegmentHeld) {
        if (!window->AutoStartActive)
            row = &held;
    } else if (started) {
        row = &running;
    } else if (!window->AutoStartActive) {
        row = &idle;
    }
    // With no row chosen, every item keeps the state it had before.
    if (!row)
        return;
    window->mnuDeleteProgram->SetEnabled(row->Delete);
    window->mnuLoadProgram->SetEnabled(row->Load);
    window->mnuStartStopProgram->SetEnabled(row->StartStop);
    window->mnuCancelSegment->SetEnabled(row->Cancel);
    window->mnuPauseSegment->SetEnabled(row->Pause);
}

// In overview mode the program commands are enabled whatever the run state; only the segment
// commands depend on whether the node is a segment.
void SetOverviewMenu(TmdiSubWindow* window, TTreeNode* node, int channel)
{
    for (TMenuItem* m : {window->mnuDeleteProgram, window->mnuLoadProgram, window->mnuSaveProgram,
             window->mnuCreateProgram, window->mnuAddSegment})
        m->SetEnabled(true);
    SetMainSaveCommands(true);
    window->ShowProgramSettings(node, channel);
    const bool segment = node->Parent() != nullptr;
    window->mnuPasteSegment->SetEnabled(segment);
    window->mnuDeleteSegment->SetEnabled(segment);
    // For a segment node the delete-segment button is left in whatever state it already has.
    if (!segment)
        window->btnDeleteSegment->SetEnabled(false);
}

} // namespace

void TmdiSubWindow::treeTProgramChange(TObject*, TTreeNode* Node)
{
    TmdiSubWindow* window = EditorWindow(this);
    const int channel = ChannelOf(window);
    // The clicked node is recorded only for channels 1 to ChannelSlots-1; a null Node is recorded
    // too, clearing the channel's entry before the early return.
    if (channel >= 1 && channel < ChannelSlots)
        window->ClickedNode[channel] = Node;
    if (!Node)
        return;
    // While editing is blocked, the item's values are only shown; buttons, fields and the changed
    // flag stay as they are.
    if (!EditingAllowed(window)) {
        ShowItemValues(window, Node, channel);
        return;
    }
    window->SetApplyMarker(false);
    for (TButton* b : {window->btnApplyValues, window->btnAddSegment, window->btnSaveTP, window->btnCreateTP})
        b->SetEnabled(true);
    SetMainSaveCommands(true);
    if (!Node->Parent()) {
        window->btnDeleteSegment->SetEnabled(false);
        window->DisableSegmentFields();
        window->ShowProgramSettings(Node, channel);
    } else {
        window->btnDeleteSegment->SetEnabled(true);
        window->EnableProgramFields();
        window->ShowSegmentValues(Node, channel);
        window->ShowProgramSettings(Node, channel);
    }
    // The fields now hold the selected item's stored values, so nothing counts as modified yet.
    window->ValuesChanged = false;
}

// Runs before the selection moves, and only when fields were edited and an item is selected. On
// Yes the move is refused, the edits are applied to the still-selected item, and its values are
// shown again. On No the edits are dropped and the selection moves.
void TmdiSubWindow::treeTProgramChanging(TObject*, TTreeNode*, bool& AllowChange)
{
    TmdiSubWindow* window = EditorWindow(this);
    TTreeNode* selected = window->treeTProgram->Selected();
    if (!window->ValuesChanged || !selected)
        return;
    window->ValuesChanged = false;
    if (ChannelHost->AskYesNo(WindowText(TextApplyModified))) {
        AllowChange = false;
        window->btnApplyValues->SetEnabled(true);
        window->btnApplyValuesClick(window->btnApplyValues);
        window->EnableProgramFields();
        ShowItemValues(window, selected, ChannelOf(window));
    } else {
        window->SetApplyMarker(false);
    }
    // Cleared again because the apply and show calls run between the two resets.
    window->ValuesChanged = false;
}

void TmdiSubWindow::treeTProgramMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    // The tree belongs to its own channel's window, which the click brings to the front.
    const int treeChannel = treeTProgram->Tag();
    // The tree's Tag holds the channel it belongs to; when that channel's window is not found,
    // this window is used.
    if (treeChannel != ActiveChannel())
        ActivateChannelWindow(treeChannel, true);
    TmdiSubWindow* window = ChannelWindow(treeChannel);
    if (!window)
        window = this;
    const int channel = ChannelOf(window);
    TTreeNode* node = window->treeTProgram->GetNodeAt(X, Y);
    // A click beside every item does nothing, not even a selection.
    if (!node)
        return;
    if (channel >= 1 && channel < ChannelSlots)
        window->ClickedNode[channel] = node;
    window->treeTProgram->SetSelected(node);
    const bool segment = node->Parent() != nullptr;

    // A right click shows the item's values and opens the menu even while editing is blocked; only
    // the button and field changes need editing to be allowed.
    if (Button == mbRight) {
        if (EditingAllowed(window)) {
            window->btnApplyValues->SetEnabled(true);
            if (!segment)
                window->DisableSegmentFields();
        }
        window->ShowSegmentValues(node, channel);
        if (window->OverviewMode)
            SetOverviewMenu(window, node, channel);
        else
            SetProgrammerMenu(window);
        // Example: window Left 100, tree Left 8, X 40 gives 100+40+8+25 = 173; Top 50, Y 60,
        // toolbar 30 gives 50+60+60+100 = 270. Without a host the toolbar counts 0.
        const int toolBar = ChannelHost ? ChannelHost->ToolBarHeight() : 0;
        window->PopupProgrammer->Popup(
            window->Left() + X + window->treeTProgram->Left() + 25, window->Top() + Y + 2 * toolBar + 100);
        return;
    }
    if (Button != mbLeft)
        return;
    if (!EditingAllowed(window)) {
        ShowItemValues(window, node, channel);
        return;
    }
    // Unlike a selection change, a left click also enables the delete-program button.
    for (TButton* b : {window->btnApplyValues, window->btnAddSegment, window->btnSaveTP, window->btnDeleteTP,
             window->btnCreateTP})
        b->SetEnabled(true);
    SetMainSaveCommands(true);
    window->ValuesChanged = false;
    window->SetApplyMarker(false);
    if (!segment) {
        window->btnDeleteSegment->SetEnabled(false);
        window->DisableSegmentFields();
        window->ShowProgramSettings(node, channel);
    } else {
        window->btnDeleteSegment->SetEnabled(true);
        window->EnableProgramFields();
        window->ShowSegmentValues(node, channel);
        window->ShowProgramSettings(node, channel);
    }
}

void TmdiSubWindow::treeTProgramKeyDown(TObject*, unsigned short& Key, TShiftState)
{
    TmdiSubWindow* window = EditorWindow(this);
    // Enter opens in-place editing of the selected item's text, which ends in treeTProgramEdited.
    if (Key == VK_RETURN)
        if (TTreeNode* selected = window->treeTProgram->Selected())
            selected->EditText();
}

// S is the text the tree keeps, so setting it back to the node's current text rejects the edit.
// Without a store the new text is kept on the item but stored nowhere.
void TmdiSubWindow::treeTProgramEdited(TObject*, TTreeNode* Node, AnsiString& S)
{
    TmdiSubWindow* window = EditorWindow(this);
    CProgrammer* store = StoreOf(window);
    if (!Node)
        return;
    // A name is one field of the program file: an empty one or one holding the separator would shift
    // every field after it, so the item keeps its name.
    if (S.IsEmpty() || S.Pos(";") > 0) {
        S = Node->Text();
    } else if (store) {
        if (!Node->Parent()) {
            store->RenameProgram(store->SlotOfNode(Node), S);
        } else {
            // SubString is 1-based: a 30-character name keeps its first 27 characters, both in the
            // store and on the item.
            S = S.SubString(1, SegmentNameLength);
            store->RenameSegment(Node, S);
        }
    }
    window->treeTProgram->Repaint();
    // Shows the item's values again, so the fields carry the new name.
    window->ShowSegmentValues(Node, ChannelOf(window));
}

// With a program started, selects the node of the running segment by walking every node in tree
// order. If that node is not in the tree, the selection is left unchanged.
void TmdiSubWindow::tabExplorerShow(TObject*)
{
    TmdiSubWindow* window = EditorWindow(this);
    CProgrammer* store = StoreOf(window);
    if (!store || !ProgramStartedOn(window))
        return;
    TTreeNode* current = store->GetCurrentNode();
    for (TTreeNode* node = window->treeTProgram->Items()->GetFirstNode(); node; node = node->GetNext())
        if (node == current) {
            window->treeTProgram->SetSelected(node);
            return;
        }
}
