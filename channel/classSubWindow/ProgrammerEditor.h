#pragma once

// What the files of the program editor share. Included by channel/classSubWindow/Programmer*.cpp only.

#include "channel/classProgrammer.h"
#include "channel/classSubWindow.h"

namespace programmer_editor {

// Language-table texts of the editor.
enum : int {
    TextInputMaskError = 124,
    TextWarning = 265,
    TextReplaceProgram = 266,
    TextDiscardProgram = 267,
    TextApplyModified = 269,
    TextValueOutOfBounds = 270,
    TextNoMoreSegments = 264,
    TextNoChangeAllowed = 286,
    TextNoSegmentSelected = 287,
    TextMaximumPrograms = 347,
    TextContactOff = 365,
    TextOutput1Off = 366,
    TextUnchanged = 367,
};

// Limits of a segment's values.
constexpr double MaxEndTemperature = 655.35;
constexpr double MinEndTemperature = -327.27;
constexpr int MaxOutput1 = 1000;
constexpr int MinOutput1 = -1;
// What a segment takes when its fields hold no usable values.
constexpr double DefaultEndTemperature = 20.0;
constexpr int DefaultOutput1 = -1;
// A new segment lasts three minutes.
constexpr int NewSegmentDuration = 180;
// Segment names keep this many characters.
constexpr int SegmentNameLength = 27;

// The window the editor's handlers act on: that of the main window's active channel, or the given
// one when no channel is active.
TmdiSubWindow* EditorWindow(TmdiSubWindow* self);
// The channel of a window (its Tag).
int ChannelOf(const TmdiSubWindow* window);
// The store of the window's channel; nullptr without one.
CProgrammer* StoreOf(const TmdiSubWindow* window);

void ShowWarning(int textId);
// The main window's save button and menu item.
void SetMainSaveCommands(bool enabled);

// The end temperature and output 1 of the segment fields, checked: the defaults after a message when
// a value does not convert or lies out of bounds.
void ReadSegmentFields(TmdiSubWindow* window, double& endTemperature, int& output1);
// The program settings of the fields into the slot.
void StoreProgramSettings(TmdiSubWindow* window, CProgrammer* store, int slot);
// Whether a text stands for "unchanged" in either language.
bool IsUnchangedText(const AnsiString& text);
// Whether a program is started on the window (its start/stop button's state).
bool ProgramStartedOn(const TmdiSubWindow* window);
// Whether node lies in the subtree of root (root itself included).
bool InSubtree(const TTreeNode* node, const TTreeNode* root);

// Closing a program overview: with programs in the tree the window shows its program page and,
// slot by slot, selects each program and offers an unsaved one for saving ("Do you want to save the
// selected temperature program?"), saving it on Yes. A failure ends the offers; the close goes on.
void OfferUnsavedPrograms(TmdiSubWindow* window);

} // namespace programmer_editor
