// The list box's native view, and its rows by position: which row a point hits, the current row,
// repainting a single row.

#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"

#include <QItemSelectionModel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

// The view forwards the mouse on its rows to the control, as every other control does.
class TListWidgetPeer : public TPeer<QListWidget> {
public:
    using TPeer<QListWidget>::TPeer;

protected:
    bool viewportEvent(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            // The view selects first; the program's handler then sees the new current row.
            QPointer<QListWidget> self(this);
            const bool done = QListWidget::viewportEvent(e);
            if (self && FImpl && FImpl->Owner)
                FImpl->HandleEvent(viewport(), e);
            return done;
        }
        default: return QListWidget::viewportEvent(e);
        }
    }
};

} // namespace

void TListBox::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* list = new TListWidgetPeer(impl.get());
    list->setItemDelegate(NewListItemDelegate(this, list));
    list->setUniformItemSizes(true);
    list->viewport()->setMouseTracking(true);
    QObject::connect(list, &QListWidget::itemClicked, list, [this] { Guarded([&] { Click(); }); });
    impl->Widget = list;
    TControlAccess::SetImpl(this, std::move(impl));
    SetMultiSelect(FMultiSelect);
    ItemsChanged();
}

void TListBox::ItemsChanged()
{
    auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data());
    if (!list)
        return;
    QSignalBlocker block(list);
    // The same number of rows: the texts change in place and the selection stays.
    if (list->count() == FItems->Count()) {
        for (int i = 0; i < FItems->Count(); ++i) {
            const QString text = ToQ(FItems->Get(i));
            if (list->item(i)->text() != text)
                list->item(i)->setText(text);
        }
        return;
    }
    int index = list->currentRow();
    list->clear();
    for (int i = 0; i < FItems->Count(); ++i)
        list->addItem(ToQ(FItems->Get(i)));
    list->setCurrentRow(index < list->count() ? index : -1);
}

int TListBox::ItemAtPos(const TPoint& Pos, bool Existing) const
{
    auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data());
    if (!list)
        return -1;
    const QPoint inViewport = list->viewport()->mapFrom(list, QPoint(Pos.X, Pos.Y));
    if (list->viewport()->rect().contains(inViewport)) {
        if (QListWidgetItem* item = list->itemAt(inViewport))
            return list->row(item);
    }
    return Existing ? -1 : list->count();
}

void TListBox::InvalidateItem(int Index)
{
    auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data());
    if (list && Index >= 0 && Index < list->count())
        list->viewport()->update(list->visualItemRect(list->item(Index)));
}

void TListBox::SetCurrentRow(int Index)
{
    auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data());
    if (!list)
        return;
    QSignalBlocker block(list);
    const QModelIndex index
        = Index >= 0 && Index < list->count() ? list->model()->index(Index, 0) : QModelIndex();
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}
