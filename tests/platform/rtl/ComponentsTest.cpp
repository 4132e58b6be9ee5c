/*
 * Tests the component model: owners free their components, a deleted component leaves its owner,
 * InsertComponent and RemoveComponent move ownership, names must be unique among siblings and be
 * identifiers, and free notifications clear references held elsewhere. It also checks the
 * case-insensitive class registry, class-info reflection and factories, published property
 * metadata, Assign errors, event binding and equality, set operators and collections with update
 * batching. TCounted and TOwnerSpy are local helpers; the other test classes come from
 * RtlTestClasses.h.
 */
#include "RtlTestClasses.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts its destructions, so that ownership can be checked without touching freed memory.
class TCounted : public TComponent {
    KELVANOR_CLASS(TCounted, TComponent)
public:
    // The extra counter parameter gives TCounted a constructor the class factory cannot call,
    // which the class-reference test relies on when it expects Create to return null.
    TCounted(TComponent* AOwner, int* counter)
        : TComponent(AOwner)
        , counter_(counter)
    {
    }
    // Each destruction adds one to the shared counter, so the int it points to must outlive every
    // TCounted that uses it.
    ~TCounted() override { ++*counter_; }

private:
    int* counter_;
};
KELVANOR_CLASS_IMPL(TCounted)

class TOwnerSpy : public TComponent {
    KELVANOR_CLASS(TOwnerSpy, TComponent)
public:
    explicit TOwnerSpy(TComponent* AOwner)
        : TComponent(AOwner)
    {
    }
    // Records each notification in the order it arrives, as the component and operation pair.
    std::vector<std::pair<TComponent*, TOperation>> seen;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        // The base call runs first so that TComponent's own handling still takes place before the
        // spy records the notification.
        TComponent::Notification(AComponent, Operation);
        seen.emplace_back(AComponent, Operation);
    }
};
KELVANOR_CLASS_IMPL(TOwnerSpy)

} // namespace

TEST(Components, OwnerFreesItsComponents)
{
    int destroyed = 0;
    auto* owner = new TComponent(nullptr);
    auto* a = new TCounted(owner, &destroyed);
    new TCounted(a, &destroyed); // owned by a: freed through a
    new TCounted(owner, &destroyed);
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(a->ComponentCount(), 1);
    delete owner;
    // Three destructions: the two components owned directly and the grandchild freed through a.
    EXPECT_EQ(destroyed, 3);
}

TEST(Components, DeletingAComponentTakesItOutOfItsOwner)
{
    TOwnerSpy owner(nullptr);
    auto* a = new TComponent(&owner);
    a->SetName("A");
    auto* b = new TComponent(&owner);
    EXPECT_EQ(b->ComponentIndex(), 1);
    // Deleting a moves b down to index 0, and owner then has no component named "A".
    delete a;
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_EQ(owner.FindComponent("A"), nullptr);
    // The three notifications are the insertion of a, the insertion of b and the removal of a, so
    // the removal is at index 2.
    ASSERT_EQ(owner.seen.size(), 3u);
    EXPECT_EQ(owner.seen[0].second, opInsert);
    EXPECT_EQ(owner.seen[2].first, a);
    EXPECT_EQ(owner.seen[2].second, opRemove);
    EXPECT_THROW(owner.Components(1), EListError);
}

TEST(Components, InsertAndRemoveMoveOwnership)
{
    TComponent first(nullptr), second(nullptr);
    auto* c = new TComponent(&first);
    c->SetName("Child");
    // InsertComponent takes c out of first, and FindComponent then finds it by name regardless of
    // case.
    second.InsertComponent(c);
    EXPECT_EQ(c->Owner(), &second);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(second.FindComponent("child"), c);
    second.RemoveComponent(c);
    EXPECT_EQ(c->Owner(), nullptr);
    // After RemoveComponent c has no owner, so the test has to delete it itself.
    delete c;
}

TEST(Components, NamesAreIdentifiersAndUniqueAmongSiblings)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Button1");
    try {
        // Names clash regardless of case, so "BUTTON1" is refused while a sibling is called
        // "Button1".
        b->SetName("BUTTON1");
        FAIL();
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message, "A component named BUTTON1 already exists");
    }
    // These are a leading digit, a space, a hyphen and a non-ASCII letter. Every failed SetName
    // leaves b's name empty.
    for (const char* bad : {"1abc", "a b", "a-b", "ä"}) {
        EXPECT_THROW(b->SetName(bad), EComponentError) << bad;
    }
    EXPECT_EQ(b->Name(), "");
    b->SetName("_x9");
    a->SetName("button1"); // renaming to itself in another case is fine
    EXPECT_EQ(owner.FindComponent("BUTTON1"), a);
    a->SetName("Other");
    EXPECT_EQ(owner.FindComponent("Button1"), nullptr);
    EXPECT_EQ(owner.FindComponent("other"), a);
    // Unnamed components may be many.
    new TComponent(&owner);
    new TComponent(&owner);
    EXPECT_EQ(owner.FindComponent(""), nullptr);

    // Moving a named component into an owner that already has the name fails and changes nothing.
    TComponent other(nullptr);
    auto* clash = new TComponent(&other);
    clash->SetName("Other");
    // a is now named "Other", so inserting clash fails, and clash stays owned by other, which
    // frees it.
    EXPECT_THROW(owner.InsertComponent(clash), EComponentError);
    EXPECT_EQ(clash->Owner(), &other);
}

TEST(Components, FreeNotificationTellsTheOtherSide)
{
    TComponent form(nullptr);
    auto* a = new TTestWidget(&form);
    auto* b = new TTestWidget(&form);
    TTestWidget outside(nullptr);
    // Both b and outside refer to a. outside has no owner in common with a, yet deleting a must
    // still clear its reference.
    b->SetBuddy(a);
    outside.SetBuddy(a);
    delete a;
    EXPECT_EQ(b->Buddy(), nullptr);
    EXPECT_EQ(outside.Buddy(), nullptr);

    // After RemoveFreeNotification nobody is told; deleting the listener first is safe as well.
    auto* c = new TTestWidget(&form);
    b->SetBuddy(c);
    c->RemoveFreeNotification(b);
    // Clearing the log means that only notifications arriving after this point are checked.
    b->removed.clear();
    delete c;
    EXPECT_TRUE(b->removed.empty());
    auto* d = new TTestWidget(&form);
    auto* listener = new TTestWidget(nullptr);
    listener->SetBuddy(d);
    delete listener;
    delete d; // must not reach the freed listener (asan)
}

TEST(Components, DestroyingStateIsSetForTheWholeTree)
{
    TComponent owner(nullptr);
    auto* c = new TComponent(&owner);
    // Destroying is called without deleting anything, and the flag reaches the owned component c
    // as well.
    owner.Destroying();
    EXPECT_TRUE(owner.ComponentState().Contains(csDestroying));
    EXPECT_TRUE(c->ComponentState().Contains(csDestroying));
}

TEST(Components, ClassRegistryIgnoresCase)
{
    // Lookups ignore case. GetClass returns null for an unknown name, while FindClass throws
    // EClassNotFound with the name in the message.
    RegisterTestClasses();
    EXPECT_EQ(GetClass("ttestwidget"), TTestWidget::StaticClass());
    EXPECT_EQ(FindClass("TTESTFORM"), TTestForm::StaticClass());
    EXPECT_EQ(GetClass("TNotThere"), nullptr);
    try {
        FindClass("TNotThere");
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message, "Class TNotThere not found");
    }
    RegisterClass(TCounted::StaticClass());
    // Unregistering removes the entry, so a later lookup by name finds nothing.
    UnRegisterClass(TCounted::StaticClass());
    EXPECT_EQ(GetClass("TCounted"), nullptr);
}

TEST(Components, ClassReferencesCreateAndCompare)
{
    const TClassInfo* cls = FindClass("TTestWidget");
    EXPECT_EQ(cls->ClassName(), "TTestWidget");
    EXPECT_EQ(cls->ClassParent(), TComponent::StaticClass());
    EXPECT_TRUE(cls->InheritsFrom(TPersistent::StaticClass()));
    EXPECT_FALSE(TComponent::StaticClass()->InheritsFrom(cls));
    TComponent owner(nullptr);
    // Create passes the owner to the constructor, so made is owned by owner and freed with it.
    TComponent* made = cls->Create(&owner);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassType(), cls);
    EXPECT_EQ(made->Owner(), &owner);
    EXPECT_TRUE(made->Is<TTestWidget>());
    EXPECT_TRUE(made->ClassNameIs("ttestwidget"));
    // A class without a constructor of the right shape cannot be made.
    EXPECT_FALSE(TCounted::StaticClass()->CanCreateComponent());
    EXPECT_EQ(TCounted::StaticClass()->Create(&owner), nullptr);
    // Persistents and collection items have their own factories.
    std::unique_ptr<TPersistent> font(TTestFont::StaticClass()->CreatePersistent());
    EXPECT_NE(dynamic_cast<TTestFont*>(font.get()), nullptr);
}

TEST(Components, PublishedPropertiesInheritedFirst)
{
    // Properties inherited from the base class, Name and Tag, come before the class's own Caption.
    const auto& props = TTestWidget::StaticClass()->Properties();
    ASSERT_GE(props.size(), 3u);
    EXPECT_EQ(props[0]->Name, "Name");
    EXPECT_EQ(props[1]->Name, "Tag");
    EXPECT_EQ(props[2]->Name, "Caption");
    // FindProperty ignores case, so "shape" finds the property.
    const TPropInfo* shape = TTestWidget::StaticClass()->FindProperty("shape");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Kind, tkEnum);
    const TPropInfo* buddy = TTestWidget::StaticClass()->FindProperty("Buddy");
    EXPECT_EQ(buddy->Kind, tkComponent);
    EXPECT_EQ(buddy->PropClass(), TTestWidget::StaticClass());
    EXPECT_EQ(TTestWidget::StaticClass()->FindProperty("Font")->Kind, tkClass);
    EXPECT_EQ(TTestWidget::StaticClass()->FindProperty("OnClick")->Kind, tkMethod);
    EXPECT_EQ(TTestFont::StaticClass()->FindProperty("Style")->Kind, tkSet);
}

TEST(Components, AssignFallsBackToAssignError)
{
    TTestFont a, b;
    a.SetHeight(-20);
    b.Assign(&a);
    EXPECT_EQ(b.Height(), -20);
    TStringList list;
    try {
        // A source that cannot be assigned raises EConvertError naming both class names. A null
        // source is named "nil".
        b.Assign(&list);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Cannot assign a TStringList to a TTestFont");
    }
    try {
        b.Assign(nullptr);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Cannot assign a nil to a TTestFont");
    }
}

TEST(Events, CompareBySameObjectAndMethod)
{
    TTestForm f1(nullptr), f2(nullptr);
    TNotifyEvent a(&f1, &TTestForm::ButtonClick);
    TNotifyEvent b(&f1, &TTestForm::ButtonClick);
    TNotifyEvent c(&f2, &TTestForm::ButtonClick);
    TNotifyEvent d(&f1, &TTestForm::OtherClick);
    TNotifyEvent none;
    // Two events are equal only when both the object and the method match.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(a == d);
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == nullptr);
    none(nullptr); // calling an empty event does nothing
    a(&f1);
    EXPECT_EQ(f1.calls.size(), 1u);
    // An event bound by name is the same handler as one bound directly.
    TNotifyEvent byName;
    // FindMethod looks the name up without regard to case. SetMethod returns true when the
    // method's signature fits TNotifyEvent.
    EXPECT_TRUE(byName.SetMethod(f1.FindMethod("buttonclick")));
    EXPECT_TRUE(byName == a);
    EXPECT_EQ(f1.MethodName(a.Method()), "ButtonClick");
    EXPECT_EQ(f2.MethodName(a.Method()), ""); // bound to another object
    // A signature mismatch is refused.
    TNotifyEvent wrong;
    // Calc's signature does not fit, so SetMethod returns false and the event stays empty.
    EXPECT_FALSE(wrong.SetMethod(f1.FindMethod("Calc")));
    EXPECT_FALSE(wrong);
    // Callables compare equal only to copies of themselves.
    int hits = 0;
    TNotifyEvent l1 = [&hits](TObject*) { ++hits; };
    TNotifyEvent l2 = l1;
    TNotifyEvent l3 = [&hits](TObject*) { ++hits; };
    // A copy of a callable is equal to it, but a separate lambda with the same body is not.
    EXPECT_TRUE(l1 == l2);
    EXPECT_FALSE(l1 == l3);
    l2(nullptr);
    // Only l2 was called, and l1 is never called, so hits is 1.
    EXPECT_EQ(hits, 1);
}

TEST(Sets, BehaveAsSetsOfEnumValues)
{
    TTestStyles s {tsBold};
    // << adds a value and >> removes one, while +, * and - give union, intersection and
    // difference.
    s << tsItalic;
    EXPECT_TRUE(s.Contains(tsItalic));
    s >> tsBold;
    EXPECT_FALSE(s.Contains(tsBold));
    EXPECT_TRUE((s + TTestStyles {tsStrike}) == (TTestStyles {tsItalic, tsStrike}));
    EXPECT_TRUE((TTestStyles {tsBold, tsItalic} * TTestStyles {tsItalic}) == TTestStyles {tsItalic});
    EXPECT_TRUE((TTestStyles {tsBold, tsItalic} - TTestStyles {tsItalic}) == TTestStyles {tsBold});
    EXPECT_TRUE(TTestStyles {}.Empty());
}

TEST(Collections, AddInsertDeleteAndUpdateOnce)
{
    TTestItems items(nullptr);
    auto* first = static_cast<TTestItem*>(items.Add());
    first->Caption = "first";
    // Each Add outside an update block counts at least one update, and afterAdd is the baseline
    // for the checks below.
    const int afterAdd = items.updates;
    EXPECT_GT(afterAdd, 0);
    items.BeginUpdate();
    items.Add();
    auto* inserted = static_cast<TTestItem*>(items.Insert(0));
    inserted->Caption = "zero";
    // After Add and Insert(0) the order is zero, first and the blank item, so Delete(2) removes
    // the blank one and leaves two items.
    items.Delete(2);
    EXPECT_EQ(items.updates, afterAdd); // nothing while updating
    items.EndUpdate();
    // EndUpdate sends the changes made during the block as exactly one update.
    EXPECT_EQ(items.updates, afterAdd + 1);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(static_cast<TTestItem*>(items.Items(0))->Caption, "zero");
    EXPECT_EQ(first->Index(), 1);
    EXPECT_EQ(first->Collection(), &items);
    EXPECT_THROW(items.Items(2), EListError);
    delete inserted; // an item deleted on its own leaves the collection
    EXPECT_EQ(items.Count(), 1);
    first->SetIndex(0);
    // FindItemID finds an item by its ID regardless of its current index.
    EXPECT_EQ(items.FindItemID(first->ID()), first);

    TTestItems copy(nullptr);
    // Assign copies the items' Caption values into new items owned by copy.
    copy.Assign(&items);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(static_cast<TTestItem*>(copy.Items(0))->Caption, "first");
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
}
