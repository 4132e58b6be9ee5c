/*
 * Declares the list view's model: columns in a published collection, rows (TListItem) owned by
 * TListItems, and the TListView control that keeps a native list in step with both. Items and
 * columns call back into the view on every change, and the view's notification methods are public
 * for that reason.
 */
#pragma once

// A list of rows in report style: each row has a caption in the first column, further texts in the
// other columns (SubItems) and, when the list shows check boxes, a tick.

#include "platform/forms/Controls.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/StringList.h"

#include <memory>
#include <vector>

class TListView;

// Only vsReport shows the column headings; the view draws all styles as rows.
enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

// One column of a report list: its heading and width.
class TListColumn : public TCollectionItem {
    KELVANOR_CLASS(TListColumn, TCollectionItem)
public:
    explicit TListColumn(TCollection* collection)
        : TCollectionItem(collection)
    {
    }
    void Assign(TPersistent* Source) override;
    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& value);
    int Width() const { return FWidth; }
    void SetWidth(int value);

private:
    AnsiString FCaption;
    // The default of 50 matches the published Width default, so an unchanged width is not stored.
    int FWidth = 50;
};

class TListColumns : public TOwnedCollection {
    KELVANOR_CLASS(TListColumns, TOwnedCollection)
public:
    explicit TListColumns(TListView* view);
    // The base collection's items are downcast; every item is a TListColumn because the collection
    // is created with TListColumn's class.
    TListColumn* Items(int index) const { return static_cast<TListColumn*>(TCollection::Items(index)); }
    TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TListView* FView;
};

class TListItems;

// A row of a list view. Only TListItems can create one, because the constructor is private and
// TListItems is a friend, and it is not copyable.
class TListItem {
public:
    TListItem(const TListItem&) = delete;
    TListItem& operator=(const TListItem&) = delete;
    ~TListItem();

    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& value);
    // The texts of columns 2, 3, ...; changing them changes the row at once.
    TStrings* SubItems() const { return FSubItems.get(); }
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    bool Selected() const;
    void SetSelected(bool value);
    int Index() const;
    TListView* ListView() const;
    // A free slot for the caller's own pointer; the list never reads it or frees it.
    void* Data = nullptr;
    void Delete();

private:
    friend class TListItems;
    friend class TListView;
    // Every item belongs to one TListItems for its whole life, and FOwner is how it finds its
    // view.
    explicit TListItem(TListItems* owner);
    void SubItemsChanged(TObject* Sender);

    TListItems* FOwner;
    AnsiString FCaption;
    // This is a TStringList so that its OnChange can be hooked; callers see it as TStrings.
    std::unique_ptr<TStringList> FSubItems;
    bool FChecked = false;
};

class TListItems {
public:
    explicit TListItems(TListView* owner)
        : FOwner(owner)
    {
    }
    TListItems(const TListItems&) = delete;
    TListItems& operator=(const TListItems&) = delete;
    ~TListItems();

    TListView* Owner() const { return FOwner; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TListItem* Item(int index) const; // nullptr outside 0..Count-1
    TListItem* Add();
    // The index is clamped into 0..Count, so any value is accepted.
    TListItem* Insert(int index);
    void Delete(int index);
    void Clear();
    int IndexOf(const TListItem* item) const;

private:
    TListView* FOwner;
    // The unique_ptr slots own the items; handing out raw pointers stays valid until the item is
    // deleted through Delete or Clear.
    std::vector<std::unique_ptr<TListItem>> FItems;
};

using TLVCheckedItemEvent = Event<void(TObject* Sender, TListItem* Item)>;
using TLVSelectItemEvent = Event<void(TObject* Sender, TListItem* Item, bool Selected)>;

class TListView : public TWinControl {
    KELVANOR_CLASS(TListView, TWinControl)
public:
    explicit TListView(TComponent* AOwner);
    ~TListView() override;

    TListColumns* Columns() const { return FColumns.get(); }
    TListItems* Items() const { return FItems.get(); }
    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle value);
    bool Checkboxes() const { return FCheckboxes; }
    void SetCheckboxes(bool value);
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value) { FHideSelection = value; }
    bool GridLines() const { return FGridLines; }
    void SetGridLines(bool value);
    // The selected row; nullptr for none.
    TListItem* Selected() const;
    void SetSelected(TListItem* item);
    int ItemIndex() const;
    void SetItemIndex(int value);
    TListItem* GetItemAt(int X, int Y) const;

    // Fired only for ticks the user changes in the native list, not for SetChecked.
    TLVCheckedItemEvent OnItemChecked;
    TLVSelectItemEvent OnSelectItem;

    // Internal: keeps the native rows and columns in step.
    void ItemChanged(TListItem* item);
    void ItemAdded(TListItem* item);
    void ItemRemoving(TListItem* item);
    void ColumnsChanged();
    void NativeChecked(int row, bool checked);
    void NativeSelected(int row);

protected:
    void CreatePeer() override;

private:
    void Rebuild();
    std::unique_ptr<TListColumns> FColumns;
    std::unique_ptr<TListItems> FItems;
    // Not owned; it is reset when the item is removed, so it is either null or a live row of this
    // list.
    TListItem* FSelected = nullptr;
    TViewStyle FViewStyle = vsIcon;
    bool FCheckboxes = false;
    bool FRowSelect = false;
    bool FReadOnly = false;
    bool FHideSelection = true;
    bool FGridLines = false;
};
