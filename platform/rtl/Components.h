#pragma once

// TPersistent (assignable, streamable objects) and TComponent (named objects in an ownership tree,
// with free notifications and the streaming states).

#include "platform/rtl/TypeInfo.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TFiler;
class TReader;
class TWriter;

class TPersistent : public TObject {
    KELVANOR_CLASS(TPersistent, TObject)
public:
    TPersistent() = default;
    ~TPersistent() override = default;

    // Copies Source into this object: Source->AssignTo(this) unless this class knows Source.
    // Without any class that knows the pair, raises EConvertError "Cannot assign a %s to a %s".
    virtual void Assign(TPersistent* Source);
    // The dotted name of this object for messages ("Form1.Chart1.Font").
    virtual AnsiString GetNamePath();

    // Extra stream properties beside the published ones (TFiler::DefineProperty).
    virtual void DefineProperties(TFiler* Filer);
    // The object this one belongs to (for name paths); nullptr by default.
    virtual TPersistent* GetOwner();

protected:
    virtual void AssignTo(TPersistent* Dest);
    [[noreturn]] void AssignError(TPersistent* Source);
};

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance,
};
using TComponentState = TSet<TComponentStateItem>;

enum TComponentStyleItem { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = TSet<TComponentStyleItem>;

using TGetChildProc = std::function<void(TComponent* Child)>;

class TComponent : public TPersistent {
    KELVANOR_CLASS(TComponent, TPersistent)
public:
    explicit TComponent(TComponent* AOwner);
    // Tells free-notification receivers, leaves the owner, and deletes every owned component.
    // A derived class whose owned components call back into it while they die should call
    // DestroyComponents() in its own destructor, while its own members still exist.
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    const AnsiString& Name() const { return name_; }
    // Raises EComponentError for an invalid identifier or a name a sibling already has.
    virtual void SetName(const AnsiString& NewName);
    int Tag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int Index) const; // raises EListError out of range
    int ComponentIndex() const; // index in the owner's list, -1 without owner
    void SetComponentIndex(int Index);
    TComponent* FindComponent(const AnsiString& AName) const; // case-insensitive; nullptr
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();
    void Destroying(); // marks csDestroying (and does it for the owned components)

    // AComponent will call our Notification(AComponent, opRemove) when it dies (and the reverse).
    // Siblings are not told of each other otherwise: a component that keeps a pointer to another
    // one registers here.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    TComponentState ComponentState() const { return state_; }
    TComponentStyle ComponentStyle() const { return style_; }
    void SetDesigning(bool Value, bool SetChildren = true);
    void SetSubComponent(bool Value);

    // Streaming hooks: the tree of written components, and parentage in the stream.
    virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
    virtual TComponent* GetChildOwner() { return nullptr; }
    virtual TComponent* GetChildParent() { return this; }
    virtual bool HasParent() { return false; }
    virtual TComponent* GetParentComponent() { return nullptr; }
    virtual void SetParentComponent(TComponent* /*Value*/) { }
    virtual void SetChildOrder(TComponent* /*Child*/, int /*Order*/) { }

    // A handler of this component's class (its published methods) by name, bound to this object.
    virtual TMethod FindMethod(const AnsiString& Name);

    AnsiString GetNamePath() override;
    TPersistent* GetOwner() override { return owner_; }

    // Used by the streaming system.
    void SetComponentStateBits(TComponentState add, TComponentState remove);
    virtual void Loaded(); // after streaming in: clears csLoading
    virtual void ReadState(TReader* Reader);
    virtual void WriteState(TWriter* Writer);

protected:
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    virtual void ValidateRename(TComponent* AComponent, const AnsiString& CurName, const AnsiString& NewName);
    void ChangeName(const AnsiString& NewName);

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void NameIndexAdd(TComponent* c);
    void NameIndexRemove(TComponent* c);

    TComponent* owner_ = nullptr;
    AnsiString name_;
    int tag_ = 0;
    TComponentState state_;
    TComponentStyle style_ {csInheritable};
    std::vector<TComponent*> components_;
    // Owned components by lower-case name, so that naming and lookup stay fast on big forms.
    std::unordered_map<std::string, TComponent*> names_;
    std::vector<TComponent*> freeNotifies_;
};

// True for a Pascal-style identifier (letter or '_' first, then letters, digits, '_').
bool IsValidIdent(const AnsiString& Ident);
