/*
 * Builds the ownership tree of components. Each owner keeps a vector of what it owns plus a
 * lower-case name index for FindComponent, and Insert, Remove and ChangeName keep both and the
 * child's owner_ in step. Renames pass the owner's ValidateRename, which rejects a name a sibling
 * holds under any case. Free notifications are links stored on both partners, so either one's
 * death can tell the other and drop the link. Destruction marks the subtree csDestroying, tells
 * the partners, deletes owned components, then leaves the owner.
 */
#include "platform/rtl/Components.h"

#include "platform/rtl/Streaming.h"

#include <algorithm>

namespace {

std::string NameKey(const AnsiString& name)
{
    return name.LowerCase().str();
}

AnsiString IntText(int v)
{
    return AnsiString(std::to_string(v));
}

} // namespace

bool IsValidIdent(const AnsiString& Ident)
{
    if (Ident.IsEmpty())
        return false;
    for (int i = 1; i <= Ident.Length(); ++i) {
        const char c = Ident[i];
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        // Only ASCII letters, digits and '_' pass, with no digit first: '_1a' is valid, '1a' and
        // 'a-b' are not.
        if (!(alpha || (digit && i > 1)))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

KELVANOR_CLASS_IMPL(TPersistent)

void TPersistent::Assign(TPersistent* Source)
{
    // Source's AssignTo gets the second chance, and the default one calls AssignError. So a
    // TComponent given to TCollection::Assign throws "Cannot assign a TComponent to a
    // TCollection", and a null source names "nil".
    if (Source) {
        Source->AssignTo(this);
        return;
    }
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest)
{
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source)
{
    const AnsiString source = Source ? Source->ClassName() : AnsiString("nil");
    throw EConvertError("Cannot assign a " + source + " to a " + ClassName());
}

AnsiString TPersistent::GetNamePath()
{
    AnsiString result = ClassName();
    // An empty owner path, as an unnamed TComponent gives, leaves the class name alone.
    if (TPersistent* owner = GetOwner()) {
        const AnsiString ownerPath = owner->GetNamePath();
        if (!ownerPath.IsEmpty())
            result = ownerPath + "." + result;
    }
    return result;
}

void TPersistent::DefineProperties(TFiler*)
{
}

TPersistent* TPersistent::GetOwner()
{
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

KELVANOR_PUBLISHED(TComponent)
{
    p.Property("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
    p.Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

TComponent::TComponent(TComponent* AOwner)
{
    // This runs inside the base constructor, so the owner's Notification sees only the TComponent
    // part. The name is still empty, so the rename check cannot fail.
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Marking the whole subtree first lets owned components see csDestroying before any of them
    // dies.
    Destroying();
    // Receivers only compare the pointer: this object's derived parts are already gone.
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        // The link is removed on both sides before Notification, so the partner's default
        // RemoveFreeNotification finds nothing and this pair is not met again.
        freeNotifies_.pop_back();
        auto& theirs = other->freeNotifies_;
        auto it = std::find(theirs.begin(), theirs.end(), this);
        if (it != theirs.end())
            theirs.erase(it);
        other->Notification(this, opRemove);
    }
    // Owned components go before this one leaves its owner, so the owner hears opRemove only after
    // the subtree is gone.
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const
{
    if (Index < 0 || Index >= ComponentCount())
        throw EListError("List index out of bounds (" + IntText(Index) + ")");
    return components_[static_cast<std::size_t>(Index)];
}

int TComponent::ComponentIndex() const
{
    if (!owner_)
        return -1;
    const auto& list = owner_->components_;
    for (std::size_t i = list.size(); i-- > 0;)
        if (list[i] == this)
            return static_cast<int>(i);
    return -1;
}

void TComponent::SetComponentIndex(int Index)
{
    if (!owner_)
        return;
    auto& list = owner_->components_;
    const int current = ComponentIndex();
    if (current < 0)
        return;
    // For example, with three owned components SetComponentIndex(-4) moves this one to 0; the name
    // index is unaffected.
    Index = std::clamp(Index, 0, static_cast<int>(list.size()) - 1);
    if (Index == current)
        return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + Index, this);
}

TComponent* TComponent::FindComponent(const AnsiString& AName) const
{
    // Empty names are never indexed, so an empty lookup returns at once.
    if (AName.IsEmpty())
        return nullptr;
    auto it = names_.find(NameKey(AName));
    return it == names_.end() ? nullptr : it->second;
}

void TComponent::NameIndexAdd(TComponent* c)
{
    if (!c->name_.IsEmpty())
        names_[NameKey(c->name_)] = c;
}

void TComponent::NameIndexRemove(TComponent* c)
{
    if (c->name_.IsEmpty())
        return;
    auto it = names_.find(NameKey(c->name_));
    // Only an entry pointing at c is erased, so removing one of two components that share a key
    // keeps the other findable.
    if (it != names_.end() && it->second == c)
        names_.erase(it);
}

void TComponent::ValidateRename(TComponent* AComponent, const AnsiString& CurName, const AnsiString& NewName)
{
    // No check for an ownerless rename, a change of case only ('button1' to 'Button1'), or a
    // cleared name. A component that already holds NewName itself passes.
    if (AComponent && CurName.CompareIC(NewName) != 0 && !NewName.IsEmpty()) {
        TComponent* other = FindComponent(NewName);
        if (other && other != AComponent)
            throw EComponentError("A component named " + NewName + " already exists");
    }
}

void TComponent::SetName(const AnsiString& NewName)
{
    // The comparison is exact, so a change of case only still reaches ChangeName.
    if (name_ == NewName)
        return;
    if (!NewName.IsEmpty() && !IsValidIdent(NewName))
        throw EComponentError("'" + NewName + "' is not a valid component name");
    if (owner_)
        owner_->ValidateRename(this, name_, NewName);
    else
        ValidateRename(nullptr, name_, NewName);
    ChangeName(NewName);
}

void TComponent::ChangeName(const AnsiString& NewName)
{
    // The index entry is keyed by the old name, so it must go before name_ changes.
    if (owner_)
        owner_->NameIndexRemove(this);
    name_ = NewName;
    if (owner_)
        owner_->NameIndexAdd(this);
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (!AComponent)
        return;
    // This check runs before the component leaves its old owner, so a clash throws with it still
    // in place. Inserting into its own owner passes and moves it to the end.
    ValidateRename(AComponent, AnsiString(), AComponent->name_);
    if (AComponent->owner_)
        AComponent->owner_->RemoveComponent(AComponent);
    Insert(AComponent);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->owner_ != this)
        return;
    // Notification runs while AComponent is still listed and owned.
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent)
{
    components_.push_back(AComponent);
    AComponent->owner_ = this;
    NameIndexAdd(AComponent);
}

void TComponent::Remove(TComponent* AComponent)
{
    // Components usually leave from the end (destruction), so search backwards.
    for (std::size_t i = components_.size(); i-- > 0;)
        if (components_[i] == AComponent) {
            components_.erase(components_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    NameIndexRemove(AComponent);
    AComponent->owner_ = nullptr;
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* c = components_.back();
        // Removing first clears the child's owner_. Its destructor therefore skips
        // RemoveComponent, and this owner's Notification is not called for it.
        Remove(c);
        delete c;
    }
}

void TComponent::Destroying()
{
    if (state_.Contains(csDestroying))
        return;
    state_ << csDestroying;
    for (TComponent* c : components_)
        c->Destroying();
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    // Only the owner and the free-notification partners hear of a component: a broadcast to all
    // siblings would make loading and freeing big forms quadratic.
    if (Operation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    // Both lists skip duplicates, so repeated calls keep one link; only this side gets
    // csFreeNotification.
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) == freeNotifies_.end())
        freeNotifies_.push_back(AComponent);
    auto& theirs = AComponent->freeNotifies_;
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end())
        theirs.push_back(this);
    state_ << csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (!AComponent)
        return;
    auto it = std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent);
    if (it != freeNotifies_.end())
        freeNotifies_.erase(it);
    auto& theirs = AComponent->freeNotifies_;
    auto jt = std::find(theirs.begin(), theirs.end(), this);
    if (jt != theirs.end())
        theirs.erase(jt);
}

void TComponent::SetDesigning(bool Value, bool SetChildren)
{
    if (Value)
        state_ << csDesigning;
    else
        state_ >> csDesigning;
    if (SetChildren)
        for (TComponent* c : components_)
            c->SetDesigning(Value, true);
}

void TComponent::SetSubComponent(bool Value)
{
    if (Value)
        style_ << csSubComponent;
    else
        style_ >> csSubComponent;
}

void TComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    // A root writes the components it owns that no other component of the tree writes as its child.
    if (Root != this)
        return;
    for (TComponent* c : components_)
        if (!c->HasParent() && !c->style_.Contains(csSubComponent))
            Proc(c);
}

TMethod TComponent::FindMethod(const AnsiString& Name)
{
    return MethodAddress(Name);
}

AnsiString TComponent::GetNamePath()
{
    // Only the own name, not the owner's path; an unnamed component gives an empty string.
    return name_;
}

void TComponent::SetComponentStateBits(TComponentState add, TComponentState remove)
{
    // Remove is applied before add, so a bit in both sets ends up set.
    state_ = (state_ - remove) + add;
}

void TComponent::Loaded()
{
    state_ >> csLoading;
}

void TComponent::ReadState(TReader*)
{
}

void TComponent::WriteState(TWriter* Writer)
{
    Writer->WriteProperties(this);
}
