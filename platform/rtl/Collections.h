#pragma once

// TCollection: an owned, ordered list of TCollectionItem objects of one item class, streamed as a
// list of items inside the property that holds it.

#include "platform/rtl/Components.h"

#include <vector>

class TCollection;

class TCollectionItem : public TPersistent {
    KELVANOR_CLASS(TCollectionItem, TPersistent)
public:
    // Joins Collection (when given) at its end.
    explicit TCollectionItem(TCollection* Collection);
    // Leaves the collection.
    ~TCollectionItem() override;

    TCollection* Collection() const { return collection_; }
    void SetCollection(TCollection* Value);
    int Index() const; // position in the collection, -1 outside one
    virtual void SetIndex(int Value);
    int ID() const { return id_; }
    virtual AnsiString GetDisplayName();
    AnsiString GetNamePath() override;
    TPersistent* GetOwner() override;

protected:
    // Tells the collection that this item changed (AllItems: the whole collection changed).
    void Changed(bool AllItems);

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
    int id_ = 0;
};

class TCollection : public TPersistent {
    KELVANOR_CLASS(TCollection, TPersistent)
public:
    explicit TCollection(const TClassInfo* ItemClass);
    // Deletes every item.
    ~TCollection() override;

    TCollectionItem* Add();
    TCollectionItem* Insert(int Index);
    void Delete(int Index);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    TCollectionItem* Items(int Index) const; // raises EListError "List index out of bounds (%d)"
    void SetItem(int Index, TCollectionItem* Value); // assigns Value into the item at Index
    TCollectionItem* FindItemID(int ID) const;
    const TClassInfo* ItemClass() const { return itemClass_; }

    virtual void BeginUpdate();
    virtual void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    void Assign(TPersistent* Source) override;
    AnsiString GetNamePath() override;

protected:
    // Item is the changed item, or nullptr when the whole collection changed; called once at the
    // outermost EndUpdate while updates are pending.
    virtual void Update(TCollectionItem* Item);
    virtual void Notify(TCollectionItem* Item, bool Added);
    void Changed();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* Item);
    void RemoveItem(TCollectionItem* Item);

    const TClassInfo* itemClass_;
    std::vector<TCollectionItem*> items_;
    int updateCount_ = 0;
    int nextId_ = 0;
    bool clearing_ = false;
};

// A collection that knows its owner (for name paths and the editors).
class TOwnedCollection : public TCollection {
    KELVANOR_CLASS(TOwnedCollection, TCollection)
public:
    TOwnedCollection(TPersistent* AOwner, const TClassInfo* ItemClass);
    TPersistent* GetOwner() override { return owner_; }

private:
    TPersistent* owner_;
};
