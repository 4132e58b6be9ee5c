/*
 * Keeps a list of untyped pointers in the vector items_; the list never frees what they point to.
 * Methods taking an index go through CheckIndex and throw EListError naming the bad index. Remove
 * and Extract search with IndexOf and act on the first match only. SetCount pads with nullptr
 * entries, which Pack later removes.
 */
#include "platform/rtl/Lists.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

KELVANOR_CLASS_IMPL(TList)

void TList::CheckIndex(int index, int limit) const
{
    // limit is Count() for reading and writing, and Count() + 1 for Insert, which may append at
    // the end.
    if (index < 0 || index >= limit)
        throw EListError(Format("List index out of bounds (%d)", index));
}

void TList::SetCount(int count)
{
    if (count < 0)
        throw EListError(Format("List count out of bounds (%d)", count));
    items_.resize(static_cast<std::size_t>(count), nullptr);
}

void TList::SetCapacity(int capacity)
{
    if (capacity < Count())
        throw EListError(Format("List capacity out of bounds (%d)", capacity));
    // Growing reserves the requested room. Any capacity from Count() up to the current one asks
    // the vector to shrink to its size, not to the capacity asked for.
    if (capacity > Capacity())
        items_.reserve(static_cast<std::size_t>(capacity));
    else
        items_.shrink_to_fit();
}

void* TList::Items(int index) const
{
    CheckIndex(index, Count());
    return items_[static_cast<std::size_t>(index)];
}

void TList::SetItem(int index, void* item)
{
    CheckIndex(index, Count());
    items_[static_cast<std::size_t>(index)] = item;
}

int TList::Add(void* item)
{
    items_.push_back(item);
    return Count() - 1;
}

void TList::Insert(int index, void* item)
{
    CheckIndex(index, Count() + 1);
    items_.insert(items_.begin() + index, item);
}

void TList::Delete(int index)
{
    CheckIndex(index, Count());
    items_.erase(items_.begin() + index);
}

int TList::Remove(void* item)
{
    const int index = IndexOf(item);
    if (index >= 0)
        Delete(index);
    return index;
}

void* TList::Extract(void* item)
{
    // Returns the item when it was in the list, otherwise nullptr.
    return Remove(item) >= 0 ? item : nullptr;
}

int TList::IndexOf(void* item) const
{
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TList::Exchange(int index1, int index2)
{
    CheckIndex(index1, Count());
    CheckIndex(index2, Count());
    std::swap(items_[static_cast<std::size_t>(index1)], items_[static_cast<std::size_t>(index2)]);
}

void TList::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    // Both indexes are checked against the current count. Erasing and then inserting puts the item
    // at newIndex in the final order: [a, b, c] with Move(0, 2) becomes [b, c, a].
    CheckIndex(curIndex, Count());
    CheckIndex(newIndex, Count());
    void* item = items_[static_cast<std::size_t>(curIndex)];
    items_.erase(items_.begin() + curIndex);
    items_.insert(items_.begin() + newIndex, item);
}

void TList::Clear()
{
    items_.clear();
    // Also asks the vector to release its storage.
    items_.shrink_to_fit();
}

void TList::Pack()
{
    // Removes every nullptr entry and keeps the remaining items in order.
    items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
}

void TList::Sort(const std::function<int(void*, void*)>& compare)
{
    // compare returns a negative value when a goes before b. stable_sort keeps equal items in
    // their order, and an empty compare leaves the list as it is.
    if (compare)
        std::stable_sort(
            items_.begin(), items_.end(), [&compare](void* a, void* b) { return compare(a, b) < 0; });
}
