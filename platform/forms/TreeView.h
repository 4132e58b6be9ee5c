#pragma once

// A tree of text items with images: items hold child items to any depth, one item is selected, and
// an item's text can be edited in place. The tree keeps its own items (TTreeNode); the native view
// only shows them.

#include "platform/forms/Controls.h"

#include <memory>
#include <vector>

class TCustomImageList;
class TTreeNodes;
class TTreeView;

class TTreeNode {
public:
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;
    ~TTreeNode();

    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int value);
    // Free use of the program; the tree never looks at it.
    void* Data = nullptr;

    // nullptr for a top-level item.
    TTreeNode* Parent() const { return FParent; }
    // Position among the items of the same parent (among the top-level items for those).
    int Index() const;
    // 0 for a top-level item.
    int Level() const;
    int Count() const { return static_cast<int>(FChildren.size()); }
    bool HasChildren() const { return !FChildren.empty(); }
    TTreeNode* Item(int index) const; // nullptr outside 0..Count-1
    TTreeNode* getFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
    TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back().get(); }
    TTreeNode* getNextSibling() const;
    TTreeNode* getPrevSibling() const;
    // The next item in the order the tree lists them all (children before the next sibling).
    TTreeNode* GetNext() const;
    // Position in that order.
    int AbsoluteIndex() const;

    TTreeNodes* Owner() const { return FOwner; }
    TTreeView* TreeView() const;
    bool Selected() const;
    void SetSelected(bool value);
    bool Expanded() const { return FExpanded; }
    void Expand(bool recurse = false);
    void Collapse(bool recurse = false);
    // Starts editing the text in place (nothing when the tree is read-only).
    bool EditText();
    // The item's row in the tree's client pixels; an empty rectangle while it is not shown.
    TRect DisplayRect(bool textOnly = false) const;
    // Removes the item and its children from the tree and frees them.
    void Delete();
    void DeleteChildren();

    // Internal: the native row that shows the item.
    void* NativeRow() const { return FNative; }

private:
    friend class TTreeNodes;
    friend class TTreeView;
    explicit TTreeNode(TTreeNodes* owner)
        : FOwner(owner)
    {
    }
    std::vector<std::unique_ptr<TTreeNode>>& Siblings() const;

    TTreeNodes* FOwner;
    TTreeNode* FParent = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> FChildren;
    AnsiString FText;
    int FImageIndex = 0;
    int FSelectedIndex = 0;
    bool FExpanded = false;
    void* FNative = nullptr; // the native row
};

// The items of a tree.
class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView* owner)
        : FOwner(owner)
    {
    }
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;
    ~TTreeNodes();

    TTreeView* Owner() const { return FOwner; }
    // Every item, in the tree's order.
    int Count() const;
    TTreeNode* Item(int absoluteIndex) const; // nullptr outside 0..Count-1
    TTreeNode* GetFirstNode() const { return FTop.empty() ? nullptr : FTop.front().get(); }
    int TopLevelCount() const { return static_cast<int>(FTop.size()); }
    TTreeNode* TopLevelItem(int index) const; // nullptr outside 0..TopLevelCount-1

    // A new last item at the level of `sibling` (top level when nullptr).
    TTreeNode* Add(TTreeNode* sibling, const AnsiString& text);
    // A new first item at the level of `sibling`.
    TTreeNode* AddFirst(TTreeNode* sibling, const AnsiString& text);
    // A new last child of `parent` (top level when nullptr).
    TTreeNode* AddChild(TTreeNode* parent, const AnsiString& text);
    TTreeNode* AddChildFirst(TTreeNode* parent, const AnsiString& text);
    // A new item in front of `sibling` (at the end of the top level when nullptr).
    TTreeNode* Insert(TTreeNode* sibling, const AnsiString& text);
    // The same with the item's Data set before anyone hears of the item.
    TTreeNode* AddObject(TTreeNode* sibling, const AnsiString& text, void* data);
    TTreeNode* AddChildObject(TTreeNode* parent, const AnsiString& text, void* data);
    // The first item, in the tree's order, whose Data is data; nullptr when none.
    TTreeNode* FindData(const void* data) const;
    void Delete(TTreeNode* node);
    void Clear();
    void BeginUpdate() { ++FUpdating; }
    void EndUpdate();

private:
    friend class TTreeNode;
    friend class TTreeView;
    TTreeNode* InsertAt(TTreeNode* parent, int index, const AnsiString& text, void* data = nullptr);

    TTreeView* FOwner;
    std::vector<std::unique_ptr<TTreeNode>> FTop;
    int FUpdating = 0;
};

using TTVChangedEvent = Event<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = Event<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVEditingEvent = Event<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = Event<void(TObject* Sender, TTreeNode* Node, AnsiString& S)>;

class TTreeView : public TWinControl {
    KELVANOR_CLASS(TTreeView, TWinControl)
public:
    explicit TTreeView(TComponent* AOwner);
    ~TTreeView() override;

    TTreeNodes* Items() const { return FItems.get(); }
    // The selected item (nullptr: none). Selecting asks OnChanging first; a refusal keeps the old
    // selection. A change fires OnChange.
    TTreeNode* Selected() const { return FSelected; }
    void SetSelected(TTreeNode* node);
    TTreeNode* GetNodeAt(int X, int Y) const;

    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    bool ShowRoot() const { return FShowRoot; }
    void SetShowRoot(bool value);
    bool ShowLines() const { return FShowLines; }
    void SetShowLines(bool value) { FShowLines = value; }
    bool ShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool value) { FShowButtons = value; }
    bool RightClickSelect() const { return FRightClickSelect; }
    void SetRightClickSelect(bool value) { FRightClickSelect = value; }
    // True while an item's text is being edited in place.
    bool IsEditing() const { return FEditing != nullptr; }
    // Starts editing the selected item in place, as F2 does (asks OnEditing first).
    bool EditSelected();
    // Ends the edit in place: keeps the typed text (through OnEdited) or drops it.
    void EndEdit(bool cancel);
    void FullExpand();
    void FullCollapse();

    TTVChangedEvent OnChange;
    TTVChangingEvent OnChanging;
    TTVEditingEvent OnEditing;
    TTVEditedEvent OnEdited;
    TTVChangedEvent OnExpanded;
    TTVChangedEvent OnCollapsed;

    // Internal: the native side asks for a selection, reports an edit that ended with `text`, and
    // keeps its rows in step with the items.
    void NativeSelect(TTreeNode* node);
    void NativeEditEnded(TTreeNode* node, const AnsiString& text);
    bool StartEdit(TTreeNode* node);
    void NodeAdded(TTreeNode* node);
    void NodeChanged(TTreeNode* node);
    void NodeRemoving(TTreeNode* node);
    void NodeExpanded(TTreeNode* node, bool expanded);
    void RebuildNative();

protected:
    void CreatePeer() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ApplyOptions();
    void ApplyImage(TTreeNode* node);

    std::unique_ptr<TTreeNodes> FItems;
    TTreeNode* FSelected = nullptr;
    TTreeNode* FEditing = nullptr;
    TCustomImageList* FImages = nullptr;
    bool FReadOnly = false;
    bool FHideSelection = true;
    bool FShowRoot = true;
    bool FShowLines = true;
    bool FShowButtons = true;
    bool FRightClickSelect = false;
    bool FChanging = false;
};
