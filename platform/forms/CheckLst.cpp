/*
 * Adds a check box to each row of a list box and keeps the check state itself. FRows holds one
 * state and one enabled flag per item, by position; ApplyRow copies a row into the native item,
 * and SyncRows resizes FRows and applies every row whenever the peer is made or the items change.
 * A click on a native box arrives through itemChanged, which is ignored while FApplying is set so
 * the code's own writes are not seen as user toggles. User toggles go through ToggleCheck, which
 * picks the next state, selects the row and fires OnClickCheck.
 */
#include "platform/forms/CheckLst.h"

#include "platform/forms/QtForms.h"

#include <QListWidget>
#include <QSignalBlocker>

#include "platform/rtl/SysUtils.h"

KELVANOR_PUBLISHED(TCheckListBox)
{
    p.Property("AllowGrayed", &TCheckListBox::AllowGrayed, &TCheckListBox::SetAllowGrayed).Default(false);
    p.Event("OnClickCheck", &TCheckListBox::OnClickCheck);
}

namespace {

// Grey maps to the native partial state; any other value shows unchecked.
Qt::CheckState ToQt(TCheckBoxState state)
{
    switch (state) {
    case cbChecked: return Qt::Checked;
    case cbGrayed: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
    }
}

} // namespace

TCheckListBox::TCheckListBox(TComponent* AOwner)
    : TListBox(AOwner)
{
}

TCheckListBox::~TCheckListBox() = default;

void TCheckListBox::CreatePeer()
{
    TListBox::CreatePeer();
    if (auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data())) {
        // itemChanged also fires for text and flag changes, so FApplying filters out changes made
        // by this class.
        QObject::connect(list, &QListWidget::itemChanged, list, [this, list](QListWidgetItem* item) {
            if (!FApplying)
                Guarded([&] { NativeCheckChanged(list->row(item)); });
        });
    }
    SyncRows();
}

void TCheckListBox::SyncRows()
{
    // Resizing keeps the first rows as they were: growing adds unchecked, enabled rows, and
    // shrinking drops the last ones.
    FRows.resize(static_cast<size_t>(FItems->Count()));
    for (int i = 0; i < FItems->Count(); ++i)
        ApplyRow(i);
}

void TCheckListBox::ApplyRow(int Index)
{
    auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data());
    // Does nothing before the native list exists or when the native list and FRows disagree on the
    // row count.
    if (!list || Index < 0 || Index >= list->count() || Index >= static_cast<int>(FRows.size()))
        return;
    const TRowCheck& row = FRows[static_cast<size_t>(Index)];
    QListWidgetItem* item = list->item(Index);
    // Set for the whole write, because both setFlags and setCheckState raise itemChanged.
    FApplying = true;
    Qt::ItemFlags flags = item->flags() | Qt::ItemIsUserCheckable;
    if (!row.Enabled)
        flags &= ~Qt::ItemIsUserCheckable;
    item->setFlags(flags);
    item->setCheckState(ToQt(row.State));
    FApplying = false;
}

void TCheckListBox::ItemsChanged()
{
    // The base class rebuilds the native items, which raises itemChanged as well.
    FApplying = true;
    TListBox::ItemsChanged();
    FApplying = false;
    SyncRows();
}

bool TCheckListBox::Checked(int Index) const
{
    return State(Index) == cbChecked;
}

void TCheckListBox::SetChecked(int Index, bool Value)
{
    SetState(Index, Value ? cbChecked : cbUnchecked);
}

TCheckBoxState TCheckListBox::State(int Index) const
{
    if (Index < 0 || Index >= static_cast<int>(FRows.size()))
        return cbUnchecked;
    return FRows[static_cast<size_t>(Index)].State;
}

void TCheckListBox::SetState(int Index, TCheckBoxState Value)
{
    if (Index < 0 || Index >= FItems->Count())
        throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    // The items may have grown since the last sync, so the vector is made long enough before
    // writing.
    FRows.resize(static_cast<size_t>(FItems->Count()));
    FRows[static_cast<size_t>(Index)].State = Value;
    ApplyRow(Index);
}

bool TCheckListBox::ItemEnabled(int Index) const
{
    if (Index < 0 || Index >= static_cast<int>(FRows.size()))
        return true;
    return FRows[static_cast<size_t>(Index)].Enabled;
}

void TCheckListBox::SetItemEnabled(int Index, bool Value)
{
    if (Index < 0 || Index >= FItems->Count())
        throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    FRows.resize(static_cast<size_t>(FItems->Count()));
    FRows[static_cast<size_t>(Index)].Enabled = Value;
    ApplyRow(Index);
}

void TCheckListBox::ToggleCheck(int Index)
{
    // Out-of-range and disabled rows cannot be toggled by the user.
    if (Index < 0 || Index >= FItems->Count() || !ItemEnabled(Index))
        return;
    TCheckBoxState next = cbUnchecked;
    // Unchecked goes to grey when grey is allowed, otherwise to checked; grey goes to checked, and
    // checked back to unchecked.
    switch (State(Index)) {
    case cbUnchecked: next = FAllowGrayed ? cbGrayed : cbChecked; break;
    case cbChecked: next = cbUnchecked; break;
    case cbGrayed: next = cbChecked; break;
    }
    SetState(Index, next);
    // The row becomes current before OnClickCheck, so the handler can read ItemIndex.
    SetItemIndex(Index);
    OnClickCheck(this);
}

void TCheckListBox::NativeCheckChanged(int Index)
{
    // The toolkit has its own order of states; ours decides, so the box shows what we keep.
    ToggleCheck(Index);
    // Needed when ToggleCheck changed nothing (a disabled row), so the native box goes back to the
    // kept state.
    ApplyRow(Index);
}

void RegisterCheckLstClasses()
{
    RegisterClassesOf<TCheckListBox>();
}
