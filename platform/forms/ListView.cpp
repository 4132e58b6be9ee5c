/*
 * Mirrors a TListView's rows and columns into a native QTreeWidget used as a flat list. TListItems
 * owns the rows and reports each insertion and removal to the view. Each TListItem reports its own
 * edits to the view, and TListColumns reports column edits. The view then rewrites the matching
 * native row or header with signals blocked. The tree's check and current-item signals come back
 * through NativeChecked and NativeSelected. These update the model and fire OnItemChecked and
 * OnSelectItem. The native row index always equals the item's Index(), so every change to the
 * native rows must happen while that index is still valid.
 */
#include "platform/forms/ListView.h"

#include "platform/forms/QtForms.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace {
// The names are kept in TViewStyle order, so kViewStyleInfo lets the published ViewStyle property
// be stored and read by name.
const char* const kViewStyleNames[] = {"vsIcon", "vsSmallIcon", "vsList", "vsReport"};
const TEnumInfo kViewStyleInfo {kViewStyleNames, 4};
} // namespace

// ---------------------------------------------------------------------------------------------------
// Columns

KELVANOR_PUBLISHED(TListColumn)
{
    p.Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
    p.Property("Width", &TListColumn::Width, &TListColumn::SetWidth).Default(50);
}
KELVANOR_CLASS_IMPL(TListColumns)

void TListColumn::Assign(TPersistent* Source)
{
    // Copies only from another column; any other source falls through to the base class.
    if (auto* src = dynamic_cast<TListColumn*>(Source)) {
        FCaption = src->FCaption;
        FWidth = src->FWidth;
        Changed(false);
        return;
    }
    TCollectionItem::Assign(Source);
}

void TListColumn::SetCaption(const AnsiString& value)
{
    FCaption = value;
    Changed(false);
}

void TListColumn::SetWidth(int value)
{
    FWidth = value;
    Changed(false);
}

TListColumns::TListColumns(TListView* view)
    : TOwnedCollection(view, TListColumn::StaticClass())
    , FView(view)
{
}

// Any change to the column collection (add, delete, caption or width) rebuilds the whole native
// header.
void TListColumns::Update(TCollectionItem*)
{
    if (FView)
        FView->ColumnsChanged();
}

// ---------------------------------------------------------------------------------------------------
// Rows

TListItem::TListItem(TListItems* owner)
    : FOwner(owner)
    , FSubItems(std::make_unique<TStringList>())
{
    // Edits to SubItems go through the string list's OnChange, so the native row is refreshed as
    // soon as a sub-item text changes.
    FSubItems->OnChange = TNotifyEvent([this](TObject* Sender) { SubItemsChanged(Sender); });
}

TListItem::~TListItem()
{
    // Clears the handler before FSubItems is destroyed, so no change notice can reach this item
    // while it is being torn down.
    FSubItems->OnChange = nullptr;
}

void TListItem::SubItemsChanged(TObject*)
{
    if (TListView* view = ListView())
        view->ItemChanged(this);
}

void TListItem::SetCaption(const AnsiString& value)
{
    FCaption = value;
    if (TListView* view = ListView())
        view->ItemChanged(this);
}

void TListItem::SetChecked(bool value)
{
    FChecked = value;
    if (TListView* view = ListView())
        view->ItemChanged(this);
}

// An item counts as selected only when it is the view's single selected item; there is no per-item
// selection flag.
bool TListItem::Selected() const
{
    TListView* view = ListView();
    return view && view->Selected() == this;
}

// Unselecting an item that is not the selected one does nothing; unselecting the selected one
// leaves the view with no selection.
void TListItem::SetSelected(bool value)
{
    TListView* view = ListView();
    if (!view)
        return;
    if (value)
        view->SetSelected(this);
    else if (view->Selected() == this)
        view->SetSelected(nullptr);
}

int TListItem::Index() const
{
    // This is a linear search through the owner's vector, so the cost grows with the row count; it
    // returns -1 once the item has been removed.
    return FOwner->IndexOf(this);
}

TListView* TListItem::ListView() const
{
    return FOwner ? FOwner->Owner() : nullptr;
}

void TListItem::Delete()
{
    // Destroys this item through its owner, so the pointer must not be used after the call.
    FOwner->Delete(Index());
}

TListItems::~TListItems()
{
    FItems.clear();
}

TListItem* TListItems::Item(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[static_cast<std::size_t>(index)].get();
}

TListItem* TListItems::Add()
{
    return Insert(Count());
}

TListItem* TListItems::Insert(int index)
{
    // Out-of-range positions are pinned to the ends, for example Insert(99) on 3 items appends at
    // 3 and Insert(-1) inserts at 0.
    index = std::clamp(index, 0, Count());
    std::unique_ptr<TListItem> item(new TListItem(this));
    TListItem* raw = item.get();
    FItems.insert(FItems.begin() + index, std::move(item));
    // The item is already in FItems here, so its Index() gives the view the right position for the
    // new native row.
    if (FOwner)
        FOwner->ItemAdded(raw);
    return raw;
}

void TListItems::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    TListItem* item = FItems[static_cast<std::size_t>(index)].get();
    // The view is told before the erase, while Index() still finds the item and its native row is
    // still at the same position.
    if (FOwner)
        FOwner->ItemRemoving(item);
    // Moving the item out first means it is destroyed only when `owned` leaves scope, after the
    // slot has been erased from the vector.
    std::unique_ptr<TListItem> owned = std::move(FItems[static_cast<std::size_t>(index)]);
    FItems.erase(FItems.begin() + index);
}

void TListItems::Clear()
{
    // Deleting from the end keeps every remaining index valid and avoids shifting the vector.
    while (!FItems.empty())
        Delete(Count() - 1);
}

int TListItems::IndexOf(const TListItem* item) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------------
// TListView

KELVANOR_PUBLISHED(TListView)
{
    p.Object("Columns", &TListView::Columns);
    p.Property("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle, &kViewStyleInfo).Default(vsIcon);
    p.Property("Checkboxes", &TListView::Checkboxes, &TListView::SetCheckboxes).Default(false);
    p.Property("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect).Default(false);
    p.Property("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly).Default(false);
    p.Property("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection).Default(true);
    p.Property("GridLines", &TListView::GridLines, &TListView::SetGridLines).Default(false);
    p.Event("OnItemChecked", &TListView::OnItemChecked);
    p.Event("OnSelectItem", &TListView::OnSelectItem);
}

// Forwards the mouse on the rows to the control.
class TListViewPeer : public TPeer<QTreeWidget> {
public:
    using TPeer<QTreeWidget>::TPeer;

protected:
    // The tree handles the click first, so its selection is current before the control's own mouse
    // handling runs; the tree's result is still returned.
    bool viewportEvent(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const bool done = QTreeWidget::viewportEvent(e);
            if (FImpl && FImpl->Owner)
                FImpl->HandleEvent(viewport(), e);
            return done;
        }
        default: return QTreeWidget::viewportEvent(e);
        }
    }
};

TListView::TListView(TComponent* AOwner)
    : TWinControl(AOwner)
    , FColumns(std::make_unique<TListColumns>(this))
    , FItems(std::make_unique<TListItems>(this))
{
    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
    SetBounds(0, 0, 250, 150);
}

TListView::~TListView()
{
    // Detaches the events and the selection before teardown, so clearing the native rows cannot
    // call back into user handlers.
    OnItemChecked = nullptr;
    OnSelectItem = nullptr;
    FSelected = nullptr;
    // The signals are blocked, so removing the rows does not report a current-item change to
    // NativeSelected.
    if (auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data())) {
        QSignalBlocker block(view);
        view->clear();
    }
    // The items are freed while the view is still whole; TListItems' destructor frees them without
    // notifying the view.
    FItems.reset();
}

void TListView::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* view = new TListViewPeer(impl.get());
    // Makes the tree behave as a flat list with no expand decorations, a single selection and no
    // in-place editing.
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsMovable(false);
    // Only column 0 carries the check box, so edits to other columns are ignored; the row index
    // maps back to the TListItem with the same index.
    QObject::connect(view, &QTreeWidget::itemChanged, view, [this, view](QTreeWidgetItem* item, int column) {
        if (column != 0)
            return;
        const int row = view->indexOfTopLevelItem(item);
        Guarded([&] { NativeChecked(row, item->checkState(0) == Qt::Checked); });
    });
    // A null current item means nothing is selected and becomes row -1, which NativeSelected turns
    // into a null selection.
    QObject::connect(view, &QTreeWidget::currentItemChanged, view, [this, view](QTreeWidgetItem* current) {
        const int row = current ? view->indexOfTopLevelItem(current) : -1;
        Guarded([&] { NativeSelected(row); });
    });
    impl->Widget = view;
    TControlAccess::SetImpl(this, std::move(impl));
    // Fills the new widget with the columns and any rows added before the peer existed.
    Rebuild();
}

void TListView::Rebuild()
{
    // The columns are set first so each re-added row has all its text columns to fill.
    ColumnsChanged();
    auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
    if (!view)
        return;
    {
        QSignalBlocker block(view);
        view->clear();
    }
    for (int i = 0; i < FItems->Count(); ++i)
        ItemAdded(FItems->Item(i));
}

void TListView::ColumnsChanged()
{
    auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
    if (!view)
        return;
    QSignalBlocker block(view);
    // Keeps at least one native column so the captions have a place even when no columns are
    // defined.
    const int n = std::max(1, FColumns->Count());
    view->setColumnCount(n);
    QStringList labels;
    for (int i = 0; i < FColumns->Count(); ++i)
        labels << ToQ(FColumns->Items(i)->Caption());
    view->setHeaderLabels(labels);
    // Only the report style shows column headings; the other styles share the same native widget
    // with the header hidden.
    view->setHeaderHidden(FViewStyle != vsReport);
    for (int i = 0; i < FColumns->Count(); ++i)
        view->setColumnWidth(i, FColumns->Items(i)->Width());
}

void TListView::SetViewStyle(TViewStyle value)
{
    FViewStyle = value;
    ColumnsChanged();
}

void TListView::SetCheckboxes(bool value)
{
    FCheckboxes = value;
    // Refreshes every row, because ItemChanged both adds and removes the check box according to
    // FCheckboxes.
    for (int i = 0; i < FItems->Count(); ++i)
        ItemChanged(FItems->Item(i));
}

void TListView::SetRowSelect(bool value)
{
    FRowSelect = value;
    if (auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data()))
        view->setSelectionBehavior(value ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TListView::SetGridLines(bool value)
{
    FGridLines = value;
}

void TListView::ItemAdded(TListItem* item)
{
    auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
    if (!view)
        return;
    {
        QSignalBlocker block(view);
        // Inserts an empty native row at the item's index; ItemChanged then fills it, since the
        // blocked insertion fires no itemChanged.
        view->insertTopLevelItem(item->Index(), new QTreeWidgetItem());
    }
    ItemChanged(item);
}

void TListView::ItemChanged(TListItem* item)
{
    auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
    if (!view)
        return;
    // A missing native row (no peer rows yet, or an index out of step) is skipped silently.
    QTreeWidgetItem* row = view->topLevelItem(item->Index());
    if (!row)
        return;
    QSignalBlocker block(view);
    row->setText(0, ToQ(item->Caption()));
    // Native column c shows SubItems[c-1], and missing sub-items leave the cell empty; for example
    // 3 columns with one sub-item give caption, sub-item 0 and "".
    for (int c = 1; c < view->columnCount(); ++c)
        row->setText(c, c - 1 < item->SubItems()->Count() ? ToQ(item->SubItems()->Get(c - 1)) : QString());
    if (FCheckboxes) {
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, item->Checked() ? Qt::Checked : Qt::Unchecked);
    } else {
        // Clearing the check-state data, not just the flag, removes the box from the row entirely.
        row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
        row->setData(0, Qt::CheckStateRole, QVariant());
    }
}

void TListView::ItemRemoving(TListItem* item)
{
    // A stale FSelected would otherwise point at the deleted item.
    if (item == FSelected)
        FSelected = nullptr;
    auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
    if (!view)
        return;
    QSignalBlocker block(view);
    delete view->takeTopLevelItem(item->Index());
}

void TListView::NativeChecked(int row, bool checked)
{
    TListItem* item = FItems->Item(row);
    // The field is written directly rather than through SetChecked, so the native row is not
    // rewritten; the event fires only on a real change.
    if (!item || item->FChecked == checked)
        return;
    item->FChecked = checked;
    OnItemChecked(this, item);
}

void TListView::NativeSelected(int row)
{
    TListItem* item = FItems->Item(row);
    if (item == FSelected)
        return;
    TListItem* old = FSelected;
    FSelected = item;
    // The old item's unselect event fires before the new item's select event; OnSelectItem is
    // called as a plain event even when nothing is attached.
    if (old)
        OnSelectItem(this, old, false);
    if (item)
        OnSelectItem(this, item, true);
}

TListItem* TListView::Selected() const
{
    return FSelected;
}

void TListView::SetSelected(TListItem* item)
{
    // Items of another list are ignored.
    if (item && item->ListView() != this)
        return;
    if (auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data())) {
        QSignalBlocker block(view);
        // The native current row is set with signals blocked, and the model is then updated
        // directly, so OnSelectItem fires exactly once.
        view->setCurrentItem(item ? view->topLevelItem(item->Index()) : nullptr);
    }
    NativeSelected(item ? item->Index() : -1);
}

int TListView::ItemIndex() const
{
    return FSelected ? FSelected->Index() : -1;
}

void TListView::SetItemIndex(int value)
{
    SetSelected(FItems->Item(value));
}

TListItem* TListView::GetItemAt(int X, int Y) const
{
    auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
    if (!view)
        return nullptr;
    // X and Y are in the control's coordinates; itemAt expects viewport coordinates, so the point
    // is mapped first, which accounts for the header height.
    QTreeWidgetItem* row = view->itemAt(view->viewport()->mapFrom(view, QPoint(X, Y)));
    return row ? FItems->Item(view->indexOfTopLevelItem(row)) : nullptr;
}
