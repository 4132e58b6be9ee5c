#pragma once

// TList: an ordered list of untyped pointers. The list never owns what the pointers point at.

#include "platform/rtl/TypeInfo.h"

#include <functional>
#include <vector>

// <0 when a sorts before b, 0 when equal, >0 after.
using TListSortCompare = int (*)(void* a, void* b);

class TList : public TObject {
    KELVANOR_CLASS(TList, TObject)
public:
    TList() = default;
    ~TList() override = default;

    int Count() const { return static_cast<int>(items_.size()); }
    // Growing fills with nullptr; shrinking drops the last items.
    void SetCount(int count);
    int Capacity() const { return static_cast<int>(items_.capacity()); }
    // Raises EListError when below Count.
    void SetCapacity(int capacity);

    // Index 0..Count-1, else EListError "List index out of bounds (<index>)".
    void* Items(int index) const;
    void SetItem(int index, void* item);
    void* operator[](int index) const { return Items(index); }
    void* First() const { return Items(0); }
    void* Last() const { return Items(Count() - 1); }

    // Returns the new item's index.
    int Add(void* item);
    // index 0..Count.
    void Insert(int index, void* item);
    void Delete(int index);
    // Removes the first occurrence; returns its former index, -1 when absent.
    int Remove(void* item);
    // Removes the first occurrence and returns the item, nullptr when absent.
    void* Extract(void* item);
    int IndexOf(void* item) const;
    void Exchange(int index1, int index2);
    // Takes the item at curIndex out and puts it back at newIndex.
    void Move(int curIndex, int newIndex);
    void Clear();
    // Removes every nullptr.
    void Pack();
    // Keeps items that compare equal in their order. Takes a TListSortCompare or any callable.
    void Sort(const std::function<int(void*, void*)>& compare);

private:
    void CheckIndex(int index, int limit) const;

    std::vector<void*> items_;
};
