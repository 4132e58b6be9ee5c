/*
 * Tests TList, a list of untyped pointers; every pointer comes from a fixed array of eight ints,
 * so the list reads back as array indexes. The three tests cover editing in place, the EListError
 * raised for out-of-range indexes, and sorting, count and capacity.
 */
#include "platform/rtl/Lists.h"

#include <gtest/gtest.h>

namespace {

// Each item's address is a distinct pointer; P(i) returns the address of the i-th.
int items[8] = {0, 1, 2, 3, 4, 5, 6, 7};
void* P(int i)
{
    return &items[i];
}

// The list as the indexes of the items it holds.
std::vector<int> Contents(const TList& list)
{
    std::vector<int> r;
    for (int i = 0; i < list.Count(); ++i)
        r.push_back(static_cast<int>(static_cast<int*>(list.Items(i)) - items));
    return r;
}

} // namespace

TEST(TList, EditsKeepTheOrderOfTheOtherItems)
{
    TList list;
    EXPECT_EQ(list.Add(P(0)), 0);
    EXPECT_EQ(list.Add(P(1)), 1);
    EXPECT_EQ(list.Add(P(2)), 2);
    // Inserting at 0 shifts every existing item one place up.
    list.Insert(0, P(3));
    list.Insert(4, P(4)); // at Count: appends
    EXPECT_EQ(Contents(list), (std::vector<int> {3, 0, 1, 2, 4}));
    list.Delete(1);
    EXPECT_EQ(Contents(list), (std::vector<int> {3, 1, 2, 4}));
    // Remove returns the index the item was found at: in {3, 1, 2, 4} the item 2 sits at index 2.
    EXPECT_EQ(list.Remove(P(2)), 2);
    // An item that is absent gives -1 and leaves the list unchanged.
    EXPECT_EQ(list.Remove(P(7)), -1);
    EXPECT_EQ(Contents(list), (std::vector<int> {3, 1, 4}));
    list.Exchange(0, 2);
    EXPECT_EQ(Contents(list), (std::vector<int> {4, 1, 3}));
    // Move takes the item out and reinserts it at the new index: 4 leaves {4, 1, 3} and lands at
    // the end.
    list.Move(0, 2);
    EXPECT_EQ(Contents(list), (std::vector<int> {1, 3, 4}));
    list.Move(2, 0);
    EXPECT_EQ(Contents(list), (std::vector<int> {4, 1, 3}));
    EXPECT_EQ(list.IndexOf(P(3)), 2);
    EXPECT_EQ(list.IndexOf(P(6)), -1);
    EXPECT_EQ(list.First(), P(4));
    EXPECT_EQ(list.Last(), P(3));
    EXPECT_EQ(list.Extract(P(1)), P(1));
    // The item was extracted by the call above, so a second Extract finds nothing.
    EXPECT_EQ(list.Extract(P(1)), nullptr);
    list.SetItem(0, P(5));
    EXPECT_EQ(list[0], P(5));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(TList, RaisesListErrorForBadIndexes)
{
    TList list;
    list.Add(P(0));
    try {
        list.Items(5);
        FAIL();
    } catch (const EListError& e) {
        // The message carries the offending index.
        EXPECT_EQ(e.Message, "List index out of bounds (5)");
    }
    EXPECT_THROW(list.Items(-1), EListError);
    EXPECT_THROW(list.Delete(1), EListError);
    // Insert accepts any index up to Count, here 1, so 2 is out of range.
    EXPECT_THROW(list.Insert(2, P(1)), EListError);
    EXPECT_THROW(list.Exchange(0, 1), EListError);
    EXPECT_THROW(list.Move(0, 1), EListError);
    EXPECT_THROW(list.SetItem(1, P(1)), EListError);
    EXPECT_THROW(TList().First(), EListError);
    // None of the failed calls changed the list.
    EXPECT_EQ(Contents(list), (std::vector<int> {0}));
}

TEST(TList, SortsStablyAndManagesCountAndCapacity)
{
    TList list;
    for (int i : {5, 2, 7, 1, 6, 3})
        list.Add(P(i));
    // Compare by parity only: equal items keep their order.
    list.Sort([](void* a, void* b) { return *static_cast<int*>(a) % 2 - *static_cast<int*>(b) % 2; });
    EXPECT_EQ(Contents(list), (std::vector<int> {2, 6, 5, 7, 1, 3}));
    list.Sort([](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); });
    EXPECT_EQ(Contents(list), (std::vector<int> {1, 2, 3, 5, 6, 7}));

    list.SetCapacity(100);
    EXPECT_GE(list.Capacity(), 100);
    // A capacity below the current count of 6 is refused.
    EXPECT_THROW(list.SetCapacity(2), EListError);
    list.SetCount(8);
    // Growing the count fills the new slots with nullptr.
    EXPECT_EQ(list.Items(7), nullptr);
    // Pack drops the two nullptr slots, taking the count from 8 back to 6.
    list.Pack();
    EXPECT_EQ(list.Count(), 6);
    list.SetCount(2);
    EXPECT_EQ(Contents(list), (std::vector<int> {1, 2}));
}
