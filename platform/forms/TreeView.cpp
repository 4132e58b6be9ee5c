/*
 * Keeps a tree of TTreeNode objects and mirrors it into a QTreeWidget. TTreeNodes owns the
 * top-level nodes and each node owns its children through unique_ptr vectors. Each node stores its
 * native row, and each row stores its node in column 0's UserRole data. Changes made by the
 * program reach the view through NodeAdded, NodeChanged, NodeExpanded and NodeRemoving, with the
 * view's signals blocked. The user's actions come back through the signals connected in
 * CreatePeer, which lead to NativeSelect, NativeEditEnded and the expand and collapse events.
 * FSelected and FEditing hold the selection and the edit in place, and RebuildNative makes a row
 * for every node once the view exists.
 */
#include "platform/forms/TreeView.h"

#include "platform/forms/ImgList.h"
#include "platform/forms/QtForms.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The native row is kept as void* in the node and turned back into the item here.
QTreeWidgetItem* NativeOf(const TTreeNode* node)
{
    return node ? static_cast<QTreeWidgetItem*>(node->NativeRow()) : nullptr;
}

} // namespace

// The native view forwards the mouse on its rows to the control, as every other control does.
class TTreeWidgetPeer : public TPeer<QTreeWidget> {
public:
    using TPeer<QTreeWidget>::TPeer;
    // The row of a node, nullptr when it has none.
    static TTreeNode* NodeOf(QTreeWidgetItem* item)
    {
        // NodeAdded stores the node pointer in column 0 under Qt::UserRole; a row without it gives
        // nullptr.
        return item ? static_cast<TTreeNode*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
    }

protected:
    // F2 edits the selected item in place through the control, which asks OnEditing first.
    void keyPressEvent(QKeyEvent* e) override
    {
        // Only F2 with no modifier is taken; every other key goes to the standard handling.
        auto* tree = FImpl ? dynamic_cast<TTreeView*>(FImpl->Owner) : nullptr;
        if (tree && e->key() == Qt::Key_F2 && e->modifiers() == Qt::NoModifier) {
            Guarded([&] { tree->EditSelected(); });
            e->accept();
            return;
        }
        QTreeWidget::keyPressEvent(e);
    }
    bool viewportEvent(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            // The view selects and expands first; the program's handler then sees the new state.
            const bool done = QTreeWidget::viewportEvent(e);
            if (FImpl && FImpl->Owner)
                FImpl->HandleEvent(viewport(), e);
            return done;
        }
        default: return QTreeWidget::viewportEvent(e);
        }
    }
};

// ---------------------------------------------------------------------------------------------------
// TTreeNode

TTreeNode::~TTreeNode() = default;

// Each setter stores the value and, when the node belongs to a tree, refreshes its row's text and
// image.
void TTreeNode::SetText(const AnsiString& value)
{
    FText = value;
    if (TTreeView* tree = TreeView())
        tree->NodeChanged(this);
}

void TTreeNode::SetImageIndex(int value)
{
    FImageIndex = value;
    if (TTreeView* tree = TreeView())
        tree->NodeChanged(this);
}

void TTreeNode::SetSelectedIndex(int value)
{
    FSelectedIndex = value;
    if (TTreeView* tree = TreeView())
        tree->NodeChanged(this);
}

// Top-level nodes have no parent, so their siblings are the owner's top-level list.
std::vector<std::unique_ptr<TTreeNode>>& TTreeNode::Siblings() const
{
    return FParent ? FParent->FChildren : FOwner->FTop;
}

// A linear scan over the siblings; -1 when the node is not in its sibling list.
int TTreeNode::Index() const
{
    const auto& siblings = Siblings();
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

int TTreeNode::Level() const
{
    int level = 0;
    for (TTreeNode* p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

TTreeNode* TTreeNode::Item(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FChildren[static_cast<std::size_t>(index)].get();
}

TTreeNode* TTreeNode::getNextSibling() const
{
    const auto& siblings = Siblings();
    const int i = Index();
    return i >= 0 && i + 1 < static_cast<int>(siblings.size())
        ? siblings[static_cast<std::size_t>(i + 1)].get()
        : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const
{
    const auto& siblings = Siblings();
    const int i = Index();
    return i > 0 ? siblings[static_cast<std::size_t>(i - 1)].get() : nullptr;
}

// Walks in pre-order: the first child, else the next sibling of this node or of the nearest
// ancestor that has one. For A(A1, A2), B the walk is A, A1, A2, B; from A2 it climbs to A and
// takes B.
TTreeNode* TTreeNode::GetNext() const
{
    if (!FChildren.empty())
        return FChildren.front().get();
    for (const TTreeNode* n = this; n; n = n->FParent)
        if (TTreeNode* next = n->getNextSibling())
            return next;
    return nullptr;
}

// Walks the tree from its first node, so the cost grows with the number of nodes before this one.
int TTreeNode::AbsoluteIndex() const
{
    int i = 0;
    for (TTreeNode* n = FOwner->GetFirstNode(); n; n = n->GetNext(), ++i)
        if (n == this)
            return i;
    return -1;
}

TTreeView* TTreeNode::TreeView() const
{
    return FOwner ? FOwner->Owner() : nullptr;
}

bool TTreeNode::Selected() const
{
    TTreeView* tree = TreeView();
    return tree && tree->Selected() == this;
}

// Passing false clears the selection only when this node holds it.
void TTreeNode::SetSelected(bool value)
{
    TTreeView* tree = TreeView();
    if (!tree)
        return;
    if (value)
        tree->SetSelected(this);
    else if (tree->Selected() == this)
        tree->SetSelected(nullptr);
}

// The flag is stored even without a tree; recurse reaches every descendant.
void TTreeNode::Expand(bool recurse)
{
    FExpanded = true;
    if (TTreeView* tree = TreeView())
        tree->NodeExpanded(this, true);
    if (recurse)
        for (auto& child : FChildren)
            child->Expand(true);
}

void TTreeNode::Collapse(bool recurse)
{
    FExpanded = false;
    if (TTreeView* tree = TreeView())
        tree->NodeExpanded(this, false);
    if (recurse)
        for (auto& child : FChildren)
            child->Collapse(true);
}

bool TTreeNode::EditText()
{
    TTreeView* tree = TreeView();
    return tree && tree->StartEdit(this);
}

// A row that is not shown, e.g. under a collapsed parent, has an empty visual rectangle and gives
// an empty TRect.
TRect TTreeNode::DisplayRect(bool) const
{
    TTreeView* tree = TreeView();
    QTreeWidgetItem* item = NativeOf(this);
    if (!tree || !item)
        return TRect();
    auto* view = qobject_cast<QTreeWidget*>(tree->Impl()->Widget.data());
    if (!view)
        return TRect();
    QRect r = view->visualItemRect(item);
    if (r.isEmpty())
        return TRect();
    // Viewport coordinates become the view's client coordinates, as in TListBox::ItemRect.
    r.translate(view->viewport()->mapTo(view, QPoint(0, 0)));
    return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void TTreeNode::Delete()
{
    FOwner->Delete(this);
}

void TTreeNode::DeleteChildren()
{
    // Each Delete erases the last child, so the loop ends when the list is empty.
    while (!FChildren.empty())
        FOwner->Delete(FChildren.back().get());
}

// ---------------------------------------------------------------------------------------------------
// TTreeNodes

TTreeNodes::~TTreeNodes()
{
    // The nodes are freed without NodeRemoving, so no selection moves and no event fires.
    FTop.clear();
}

// Counts every node by walking the whole tree.
int TTreeNodes::Count() const
{
    int n = 0;
    for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext())
        ++n;
    return n;
}

TTreeNode* TTreeNodes::Item(int absoluteIndex) const
{
    if (absoluteIndex < 0)
        return nullptr;
    TTreeNode* node = GetFirstNode();
    // Steps absoluteIndex times; running past the last node leaves nullptr.
    for (int i = 0; node && i < absoluteIndex; ++i)
        node = node->GetNext();
    return node;
}

TTreeNode* TTreeNodes::TopLevelItem(int index) const
{
    if (index < 0 || index >= TopLevelCount())
        return nullptr;
    return FTop[static_cast<std::size_t>(index)].get();
}

// The index is clamped: -5 becomes 0, and 99 with 3 siblings becomes 3, the end.
TTreeNode* TTreeNodes::InsertAt(TTreeNode* parent, int index, const AnsiString& text, void* data)
{
    auto& list = parent ? parent->FChildren : FTop;
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    std::unique_ptr<TTreeNode> node(new TTreeNode(this));
    node->FParent = parent;
    node->FText = text;
    node->Data = data;
    TTreeNode* raw = node.get();
    // The node is in its list before NodeAdded, so Index() gives the position for its native row,
    // and Data is already set.
    list.insert(list.begin() + index, std::move(node));
    if (FOwner)
        FOwner->NodeAdded(raw);
    return raw;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const AnsiString& text)
{
    // A null sibling means the top level; the new node goes at the end of the sibling's level.
    TTreeNode* parent = sibling ? sibling->Parent() : nullptr;
    return InsertAt(parent, parent ? parent->Count() : TopLevelCount(), text);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const AnsiString& text)
{
    return InsertAt(sibling ? sibling->Parent() : nullptr, 0, text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const AnsiString& text)
{
    return InsertAt(parent, parent ? parent->Count() : TopLevelCount(), text);
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const AnsiString& text, void* data)
{
    TTreeNode* parent = sibling ? sibling->Parent() : nullptr;
    return InsertAt(parent, parent ? parent->Count() : TopLevelCount(), text, data);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const AnsiString& text, void* data)
{
    return InsertAt(parent, parent ? parent->Count() : TopLevelCount(), text, data);
}

TTreeNode* TTreeNodes::FindData(const void* data) const
{
    for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext())
        if (n->Data == data)
            return n;
    return nullptr;
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const AnsiString& text)
{
    return InsertAt(parent, 0, text);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const AnsiString& text)
{
    if (!sibling)
        return InsertAt(nullptr, TopLevelCount(), text);
    // The new node takes the sibling's index, which moves the sibling one place later.
    return InsertAt(sibling->Parent(), sibling->Index(), text);
}

void TTreeNodes::Delete(TTreeNode* node)
{
    // Null and nodes of another tree are ignored.
    if (!node || node->FOwner != this)
        return;
    // NodeRemoving runs while the node is still in its list, so the successor of the selection can
    // be found among its siblings.
    if (FOwner)
        FOwner->NodeRemoving(node);
    auto& list = node->Siblings();
    const int i = node->Index();
    if (i >= 0) {
        // Taken out of the list before it goes, so that nothing finds it while its children go.
        std::unique_ptr<TTreeNode> owned = std::move(list[static_cast<std::size_t>(i)]);
        // The node, and with it all its descendants, is freed when owned goes out of scope at the
        // end of this block.
        list.erase(list.begin() + i);
    }
}

void TTreeNodes::Clear()
{
    // Each top-level node goes through Delete, so the tree hears of every removal.
    while (!FTop.empty())
        Delete(FTop.back().get());
}

void TTreeNodes::EndUpdate()
{
    // The count never goes below zero.
    if (FUpdating > 0)
        --FUpdating;
}

// ---------------------------------------------------------------------------------------------------
// TTreeView

KELVANOR_PUBLISHED(TTreeView)
{
    // The defaults are the ones the fields start with.
    p.Property("Images", &TTreeView::Images, &TTreeView::SetImages);
    p.Property("ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly).Default(false);
    p.Property("HideSelection", &TTreeView::HideSelection, &TTreeView::SetHideSelection).Default(true);
    p.Property("ShowRoot", &TTreeView::ShowRoot, &TTreeView::SetShowRoot).Default(true);
    p.Property("ShowLines", &TTreeView::ShowLines, &TTreeView::SetShowLines).Default(true);
    p.Property("ShowButtons", &TTreeView::ShowButtons, &TTreeView::SetShowButtons).Default(true);
    p.Property("RightClickSelect", &TTreeView::RightClickSelect, &TTreeView::SetRightClickSelect)
        .Default(false);
    p.Event("OnChange", &TTreeView::OnChange);
    p.Event("OnChanging", &TTreeView::OnChanging);
    p.Event("OnEditing", &TTreeView::OnEditing);
    p.Event("OnEdited", &TTreeView::OnEdited);
    p.Event("OnExpanded", &TTreeView::OnExpanded);
    p.Event("OnCollapsed", &TTreeView::OnCollapsed);
}

TTreeView::TTreeView(TComponent* AOwner)
    : TWinControl(AOwner)
    , FItems(std::make_unique<TTreeNodes>(this))
{
    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
    // A new tree is 121 by 97 pixels.
    SetBounds(0, 0, 121, 97);
}

TTreeView::~TTreeView()
{
    // The items go without telling anyone: the native rows go with the native view.
    FSelected = nullptr;
    FEditing = nullptr;
    OnChange = nullptr;
    OnChanging = nullptr;
    // Blocked, so clearing the rows does not send currentItemChanged into NativeSelect while the
    // tree is going.
    if (auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data())) {
        QSignalBlocker block(view);
        view->clear();
    }
    // The nodes are freed through ~TTreeNodes, which calls no NodeRemoving.
    FItems.reset();
}

void TTreeView::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* view = new TTreeWidgetPeer(impl.get());
    view->setHeaderHidden(true);
    view->setColumnCount(1);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt starts no edit by itself; editing starts only through StartEdit, which asks OnEditing.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only a different node goes to NativeSelect, which may refuse it and put the old current row
    // back.
    QObject::connect(view, &QTreeWidget::currentItemChanged, view, [this](QTreeWidgetItem* current) {
        TTreeNode* node = TTreeWidgetPeer::NodeOf(current);
        if (node != FSelected)
            Guarded([&] { NativeSelect(node); });
    });
    // itemChanged counts as the end of an edit only for the node being edited; the tree's own text
    // changes are made with signals blocked.
    QObject::connect(view, &QTreeWidget::itemChanged, view, [this](QTreeWidgetItem* item) {
        TTreeNode* node = TTreeWidgetPeer::NodeOf(item);
        if (node && node == FEditing) {
            const AnsiString text = FromQ(item->text(0));
            Guarded([&] { NativeEditEnded(node, text); });
        }
    });
    // closeEditor ends every edit, kept or dropped; it comes after commitData, so itemChanged
    // still sees FEditing set.
    QObject::connect(view->itemDelegate(), &QAbstractItemDelegate::closeEditor, view,
        [this](QWidget*, QAbstractItemDelegate::EndEditHint) { FEditing = nullptr; });
    QObject::connect(view, &QTreeWidget::itemExpanded, view, [this](QTreeWidgetItem* item) {
        if (TTreeNode* node = TTreeWidgetPeer::NodeOf(item)) {
            // The node's flag follows the user's expansion; the tree's own expansion is blocked in
            // NodeExpanded, so OnExpanded fires only for the user.
            node->FExpanded = true;
            Guarded([&] { OnExpanded(this, node); });
        }
    });
    QObject::connect(view, &QTreeWidget::itemCollapsed, view, [this](QTreeWidgetItem* item) {
        if (TTreeNode* node = TTreeWidgetPeer::NodeOf(item)) {
            node->FExpanded = false;
            Guarded([&] { OnCollapsed(this, node); });
        }
    });
    impl->Widget = view;
    TControlAccess::SetImpl(this, std::move(impl));
    // Options come before the rows, so icons get their size before RebuildNative sets them.
    ApplyOptions();
    RebuildNative();
}

void TTreeView::ApplyOptions()
{
    auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
    if (!view)
        return;
    view->setRootIsDecorated(FShowRoot);
    // A tree that keeps its selection shown marks it as strongly without the focus as with it.
    QPalette palette = view->palette();
    const QPalette defaults = view->style()->standardPalette();
    // With HideSelection the inactive colours are the style's defaults; without it they copy the
    // active ones, so an unfocused tree shows its selection as a focused one does.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role,
            FHideSelection ? defaults.color(QPalette::Inactive, role)
                           : palette.color(QPalette::Active, role));
    view->setPalette(palette);
    // Icons take the image list's size, 16 by 16 without one.
    const int size = FImages ? FImages->Height() : 16;
    view->setIconSize(QSize(FImages ? FImages->Width() : 16, size));
}

void TTreeView::SetImages(TCustomImageList* value)
{
    // The free notification moves to the new list, so Notification can drop the pointer when that
    // list is destroyed.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = value;
    if (FImages)
        FImages->FreeNotification(this);
    ApplyOptions();
    // Every node gets its icon again from the new list.
    for (TTreeNode* node = FItems->GetFirstNode(); node; node = node->GetNext())
        ApplyImage(node);
}

void TTreeView::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    // A list that goes away is dropped, which takes the icons off every row.
    if (Operation == opRemove && AComponent == FImages)
        SetImages(nullptr);
}

void TTreeView::SetReadOnly(bool value)
{
    // StartEdit is the only code here that reads ReadOnly.
    FReadOnly = value;
}

void TTreeView::SetHideSelection(bool value)
{
    FHideSelection = value;
    ApplyOptions();
}

bool TTreeView::EditSelected()
{
    return FSelected && StartEdit(FSelected);
}

void TTreeView::SetShowRoot(bool value)
{
    FShowRoot = value;
    ApplyOptions();
}

void TTreeView::ApplyImage(TTreeNode* node)
{
    QTreeWidgetItem* item = NativeOf(node);
    if (!item)
        return;
    // The selected node shows SelectedIndex and the others ImageIndex; an index outside the list
    // gives no icon.
    const int index = node == FSelected ? node->SelectedIndex() : node->ImageIndex();
    if (!FImages || index < 0 || index >= FImages->Count()) {
        item->setIcon(0, QIcon());
        return;
    }
    TBitmap bitmap;
    FImages->GetBitmap(index, &bitmap);
    QImage image = BitmapToQImage(&bitmap);
    // The image list gives transparent pixels as white; the row's background shows through them.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Every pixel whose RGB is pure white becomes fully transparent, white pixels inside the
    // picture as well.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                image.setPixel(x, y, 0);
    item->setIcon(0, QIcon(QPixmap::fromImage(image)));
}

void TTreeView::RebuildNative()
{
    auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
    if (!view)
        return;
    QSignalBlocker block(view);
    // Rows are made again in pre-order, so a parent's row exists before its children's, and
    // earlier siblings are in place when each child is inserted at its index.
    view->clear();
    for (TTreeNode* node = FItems->GetFirstNode(); node; node = node->GetNext()) {
        node->FNative = nullptr;
        NodeAdded(node);
    }
}

void TTreeView::NodeAdded(TTreeNode* node)
{
    auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
    if (!view)
        return;
    // Blocked, so adding the row fires neither itemChanged nor currentItemChanged.
    QSignalBlocker block(view);
    auto* item = new QTreeWidgetItem();
    item->setText(0, ToQ(node->Text()));
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(node)));
    // Every row is editable, but with NoEditTriggers only editItem in StartEdit opens the editor.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    node->FNative = item;
    const int index = node->Index();
    if (TTreeNode* parent = node->Parent()) {
        if (QTreeWidgetItem* p = NativeOf(parent))
            p->insertChild(index, item);
    } else {
        view->insertTopLevelItem(index, item);
    }
    // The row opens or stays closed as the node's flag says.
    item->setExpanded(node->Expanded());
    ApplyImage(node);
}

void TTreeView::NodeChanged(TTreeNode* node)
{
    QTreeWidgetItem* item = NativeOf(node);
    if (!item)
        return;
    auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
    // Blocked, so setText does not look like the end of an edit to the itemChanged handler.
    QSignalBlocker block(view);
    item->setText(0, ToQ(node->Text()));
    ApplyImage(node);
}

void TTreeView::NodeExpanded(TTreeNode* node, bool expanded)
{
    if (QTreeWidgetItem* item = NativeOf(node)) {
        auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
        QSignalBlocker block(view);
        // Blocked, so OnExpanded and OnCollapsed fire only for the user's actions.
        item->setExpanded(expanded);
    }
}

void TTreeView::NodeRemoving(TTreeNode* node)
{
    // The selection moves off a removed item the way the native tree moves it: to the next item at
    // the same level, else the previous one, else the parent.
    bool selectionGoes = false;
    // The selection goes when the node or any of its ancestors is selected; the edit in place is
    // dropped the same way.
    for (TTreeNode* n = FSelected; n; n = n->Parent())
        if (n == node)
            selectionGoes = true;
    for (TTreeNode* n = FEditing; n; n = n->Parent())
        if (n == node)
            FEditing = nullptr;
    TTreeNode* successor = nullptr;
    if (selectionGoes) {
        // Among siblings A, B, C: removing B selects C, removing C selects B, an only child gives
        // way to its parent, and a lone top-level node leaves nothing selected.
        successor = node->getNextSibling();
        if (!successor)
            successor = node->getPrevSibling();
        if (!successor)
            successor = node->Parent();
    }
    auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
    if (QTreeWidgetItem* item = NativeOf(node)) {
        QSignalBlocker block(view);
        delete item; // with the native rows of its children
    }
    // The node's children lose their rows with it.
    auto forget = [](auto& self, TTreeNode* n) -> void {
        n->FNative = nullptr;
        for (auto& child : n->FChildren)
            self(self, child.get());
    };
    forget(forget, node);
    if (selectionGoes) {
        // The new selection is not offered to OnChanging, so it cannot be refused; OnChange still
        // reports it, or nullptr.
        FSelected = nullptr;
        if (successor) {
            FSelected = successor;
            if (view) {
                QSignalBlocker block(view);
                view->setCurrentItem(NativeOf(successor));
            }
            // The successor now shows its SelectedIndex image.
            ApplyImage(successor);
        } else if (view) {
            QSignalBlocker block(view);
            view->setCurrentItem(nullptr);
        }
        Guarded([&] { OnChange(this, FSelected); });
    }
}

void TTreeView::SetSelected(TTreeNode* node)
{
    // A node of another tree is ignored.
    if (node && node->Owner() != FItems.get())
        return;
    NativeSelect(node);
}

void TTreeView::NativeSelect(TTreeNode* node)
{
    auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
    // The same node, or a call made while OnChanging runs, changes nothing and only puts the
    // native current row back on FSelected.
    if (node == FSelected || FChanging) {
        if (view) {
            QSignalBlocker block(view);
            view->setCurrentItem(NativeOf(FSelected));
        }
        return;
    }
    bool allow = true;
    // FChanging blocks selections from inside OnChanging; it is reset before an exception goes on,
    // so later selections still work.
    FChanging = true;
    try {
        OnChanging(this, node, allow);
    } catch (...) {
        FChanging = false;
        throw;
    }
    FChanging = false;
    TTreeNode* old = FSelected;
    if (allow)
        FSelected = node;
    // After a refusal the native current row goes back to the old selection; in either case the
    // selected row is scrolled into view.
    if (view) {
        QSignalBlocker block(view);
        view->setCurrentItem(NativeOf(FSelected));
        if (FSelected)
            view->scrollToItem(NativeOf(FSelected));
    }
    if (!allow)
        return;
    // The old node takes back its ImageIndex and the new one shows its SelectedIndex before
    // OnChange fires.
    ApplyImage(old);
    ApplyImage(FSelected);
    OnChange(this, FSelected);
}

TTreeNode* TTreeView::GetNodeAt(int X, int Y) const
{
    auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
    if (!view)
        return nullptr;
    // X and Y are in the control's client pixels and are mapped into the viewport; a point off
    // every row gives nullptr.
    const QPoint p = view->viewport()->mapFrom(view, QPoint(X, Y));
    return TTreeWidgetPeer::NodeOf(view->itemAt(p));
}

bool TTreeView::StartEdit(TTreeNode* node)
{
    // ReadOnly and ownership are checked before OnEditing, and the native row only after it, so
    // OnEditing can be asked for a node that has no row.
    if (FReadOnly || !node || node->Owner() != FItems.get())
        return false;
    bool allow = true;
    OnEditing(this, node, allow);
    if (!allow)
        return false;
    auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
    QTreeWidgetItem* item = NativeOf(node);
    if (!view || !item)
        return false;
    // FEditing is set before the editor opens, so the itemChanged handler can tell this edit's
    // end.
    FEditing = node;
    view->editItem(item, 0);
    return true;
}

void TTreeView::EndEdit(bool cancel)
{
    auto* view = qobject_cast<QTreeWidget*>(Impl()->Widget.data());
    QTreeWidgetItem* item = NativeOf(FEditing);
    if (!view || !item) {
        FEditing = nullptr;
        return;
    }
    // With no open editor for the row there is nothing to end; only FEditing is cleared.
    QWidget* editor = view->indexWidget(view->indexFromItem(item));
    if (!editor) {
        FEditing = nullptr;
        return;
    }
    QAbstractItemDelegate* delegate = view->itemDelegate();
    // commitData writes the text into the row, and itemChanged brings it to NativeEditEnded while
    // FEditing is still set; a cancel goes straight to closeEditor.
    if (!cancel)
        emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    FEditing = nullptr;
}

void TTreeView::NativeEditEnded(TTreeNode* node, const AnsiString& text)
{
    // A copy, so the handler can change the text through its reference.
    AnsiString s = text;
    OnEdited(this, node, s);
    // The handler may have changed the text it was given; the item shows what it left.
    node->FText = s;
    NodeChanged(node);
}

void TTreeView::FullExpand()
{
    // The walk visits every node, collapsed or not, so each node with children is opened without
    // recursion.
    for (TTreeNode* node = FItems->GetFirstNode(); node; node = node->GetNext())
        if (node->HasChildren())
            node->Expand(false);
}

void TTreeView::FullCollapse()
{
    // Every node is collapsed, leaves included, so each flag ends false.
    for (TTreeNode* node = FItems->GetFirstNode(); node; node = node->GetNext())
        node->Collapse(false);
}
