#pragma once

// A list box with a check box in front of each row. A row's box may also show a grey third state;
// the user toggles boxes with the mouse or the space key.

#include "platform/forms/StdCtrls.h"

#include <vector>

class TCheckListBox : public TListBox {
    KELVANOR_CLASS(TCheckListBox, TListBox)
public:
    explicit TCheckListBox(TComponent* AOwner);
    ~TCheckListBox() override;

    // Lets the user's toggling pass through the grey state (unchecked, checked, grey).
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    // Rows past the end answer unchecked; setting them raises EListError.
    bool Checked(int Index) const;
    void SetChecked(int Index, bool Value);
    TCheckBoxState State(int Index) const;
    void SetState(int Index, TCheckBoxState Value);
    // A disabled row's box cannot be toggled by the user.
    bool ItemEnabled(int Index) const;
    void SetItemEnabled(int Index, bool Value);

    // The box of row Index as the user toggles it: next state, then OnClickCheck.
    void ToggleCheck(int Index);
    void ItemsChanged() override;

    // The user changed a box (the current row is the toggled one).
    TNotifyEvent OnClickCheck;

    // Internal: the native box of a row changed by the user.
    void NativeCheckChanged(int Index);

protected:
    void CreatePeer() override;

private:
    struct TRowCheck {
        TCheckBoxState State = cbUnchecked;
        bool Enabled = true;
    };
    // Follows the items: rows added or removed keep the states of the others by position.
    void SyncRows();
    void ApplyRow(int Index);
    std::vector<TRowCheck> FRows;
    bool FAllowGrayed = false;
    bool FApplying = false;
};

void RegisterCheckLstClasses();
