/*
 * Keeps TCollection's items_ vector and each item's collection_ back-pointer in step. Items join
 * through InsertItem and leave through RemoveItem, which the item constructor, destructor and
 * SetCollection reach. Every join or leave calls Notify and then Changed, and Changed reaches
 * Update only while no BeginUpdate is open, so Insert, Clear and Assign bracket their work to give
 * one Update(nullptr) at the end. The collection owns its items: deleting an item takes it out of
 * the vector.
 */
#include "platform/rtl/Collections.h"

#include <algorithm>
#include <string>

KELVANOR_CLASS_IMPL(TCollectionItem)

TCollectionItem::TCollectionItem(TCollection* Collection)
{
    SetCollection(Collection);
}

TCollectionItem::~TCollectionItem()
{
    if (collection_)
        collection_->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value)
{
    if (collection_ == Value)
        return;
    if (collection_)
        collection_->RemoveItem(this);
    if (Value)
        Value->InsertItem(this);
}

int TCollectionItem::Index() const
{
    if (!collection_)
        return -1;
    const auto& items = collection_->items_;
    auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int Value)
{
    if (!collection_)
        return;
    const int current = Index();
    auto& items = collection_->items_;
    // The item is in the list, so the list has at least one entry. For example, with three items
    // SetIndex(10) becomes 2, and after the erase the insert at 2 appends.
    Value = std::clamp(Value, 0, static_cast<int>(items.size()) - 1);
    if (current < 0 || current == Value)
        return;
    items.erase(items.begin() + current);
    items.insert(items.begin() + Value, this);
    Changed(true);
}

AnsiString TCollectionItem::GetDisplayName()
{
    return ClassName();
}

AnsiString TCollectionItem::GetNamePath()
{
    if (!collection_)
        return ClassName();
    return collection_->GetNamePath() + "[" + AnsiString(std::to_string(Index())) + "]";
}

TPersistent* TCollectionItem::GetOwner()
{
    return collection_;
}

void TCollectionItem::Changed(bool AllItems)
{
    // Nothing is remembered during an update; the outermost EndUpdate reports the whole collection
    // through Update(nullptr) instead of this item.
    if (!collection_ || collection_->updateCount_ > 0)
        return;
    collection_->Update(AllItems ? nullptr : this);
}

// ---------------------------------------------------------------------------------------------

KELVANOR_CLASS_IMPL(TCollection)

TCollection::TCollection(const TClassInfo* ItemClass)
    : itemClass_(ItemClass)
{
}

TCollection::~TCollection()
{
    // No Update calls from a dying collection: a derived part that would hear them is gone.
    ++updateCount_;
    // clearing_ stops RemoveItem from calling Notify and Changed. Each delete runs the item
    // destructor, whose RemoveItem shrinks items_, so the loop ends.
    clearing_ = true;
    while (!items_.empty())
        delete items_.back();
}

void TCollection::InsertItem(TCollectionItem* Item)
{
    items_.push_back(Item);
    Item->collection_ = this;
    // nextId_ only grows, so IDs are not reused within one collection; an item moved by
    // SetCollection gets a fresh ID from its new collection.
    Item->id_ = nextId_++;
    Notify(Item, true);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item)
{
    auto it = std::find(items_.rbegin(), items_.rend(), Item);
    // next(it).base() is the forward iterator to the element the reverse iterator points at.
    if (it != items_.rend())
        items_.erase(std::next(it).base());
    Item->collection_ = nullptr;
    if (!clearing_) {
        Notify(Item, false);
        Changed();
    }
}

TCollectionItem* TCollection::Add()
{
    TCollectionItem* item = itemClass_ ? itemClass_->CreateItem(this) : nullptr;
    if (!item)
        throw EInvalidOperation(
            "Cannot create an item of class " + (itemClass_ ? itemClass_->ClassName() : AnsiString("nil")));
    return item;
}

TCollectionItem* TCollection::Insert(int Index)
{
    // The bracket folds the Changed calls of Add and SetIndex into a single Update(nullptr). If
    // either throws, the count is restored and an item already added stays.
    BeginUpdate();
    TCollectionItem* item = nullptr;
    try {
        item = Add();
        item->SetIndex(Index);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

void TCollection::Delete(int Index)
{
    delete Items(Index);
}

void TCollection::Clear()
{
    if (items_.empty())
        return;
    // Notify still runs for each removed item, but Update runs only once, at the end.
    BeginUpdate();
    try {
        while (!items_.empty())
            delete items_.back();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TCollectionItem* TCollection::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + AnsiString(std::to_string(Index)) + ")");
    return items_[static_cast<std::size_t>(Index)];
}

void TCollection::SetItem(int Index, TCollectionItem* Value)
{
    Items(Index)->Assign(Value);
}

TCollectionItem* TCollection::FindItemID(int ID) const
{
    for (TCollectionItem* item : items_)
        if (item->id_ == ID)
            return item;
    return nullptr;
}

void TCollection::BeginUpdate()
{
    ++updateCount_;
}

void TCollection::EndUpdate()
{
    // Surplus EndUpdate calls leave the count at zero and report nothing.
    if (updateCount_ > 0 && --updateCount_ == 0)
        Changed();
}

void TCollection::Changed()
{
    if (updateCount_ == 0)
        Update(nullptr);
}

void TCollection::Update(TCollectionItem*)
{
}

void TCollection::Notify(TCollectionItem*, bool)
{
}

void TCollection::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TCollection*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Assigning to itself would let Clear delete the source items before they are copied.
    if (src == this)
        return;
    BeginUpdate();
    try {
        Clear();
        for (int i = 0; i < src->Count(); ++i)
            Add()->Assign(src->Items(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

AnsiString TCollection::GetNamePath()
{
    TPersistent* owner = GetOwner();
    if (!owner)
        return ClassName();
    const AnsiString ownerPath = owner->GetNamePath();
    // An unnamed owner component gives an empty path, so the class name stands alone.
    if (ownerPath.IsEmpty())
        return ClassName();
    // The property name is not known here; the class name keeps the path readable.
    return ownerPath + "." + ClassName();
}

// ---------------------------------------------------------------------------------------------

KELVANOR_CLASS_IMPL(TOwnedCollection)

TOwnedCollection::TOwnedCollection(TPersistent* AOwner, const TClassInfo* ItemClass)
    : TCollection(ItemClass)
    , owner_(AOwner)
{
}
