/*
 * Keeps a binding from components to objects in one map, owned by a hidden component that is told
 * when each bound component is freed. A lookup therefore gives null for a freed component. The
 * embedding functions make a form borderless, parent it and show it inside its parent. The
 * tag-object overload binds the object first and then embeds the form with tag 0.
 */
#include "chart/engine/RirFormBinding.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace {
// Forgets the object of a component when the component goes away.
class TTagObjects : public TComponent {
    KELVANOR_CLASS(TTagObjects, TComponent)
public:
    TTagObjects()
        : TComponent(nullptr)
    {
    }
    void Set(TComponent* component, TPersistent* object)
    {
        if (!object) {
            if (FObjects.erase(component))
                component->RemoveFreeNotification(this);
            return;
        }
        // Free notification is asked only on a component's first binding and removed when the
        // binding is forgotten, so each bound component is watched once.
        if (!FObjects.count(component))
            component->FreeNotification(this);
        FObjects[component] = object;
    }
    TPersistent* Get(const TComponent* component) const
    {
        auto it = FObjects.find(component);
        return it == FObjects.end() ? nullptr : it->second;
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove)
            FObjects.erase(AComponent);
    }

private:
    std::unordered_map<const TComponent*, TPersistent*> FObjects;
};
KELVANOR_CLASS_IMPL(TTagObjects)

TTagObjects& TagObjects()
{
    // One map for the whole program, made on first use.
    static TTagObjects objects;
    return objects;
}
} // namespace

void RirSetTagObject(TComponent* AComponent, TPersistent* AObject)
{
    if (AComponent)
        TagObjects().Set(AComponent, AObject);
}

TPersistent* RirTagObject(const TComponent* AComponent)
{
    return AComponent ? TagObjects().Get(AComponent) : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Embedding

void AddFormTo(TForm* AForm, TWinControl* AParent, int ATag)
{
    AForm->SetParentColor(true);
    AForm->SetPosition(poDesigned);
    AForm->SetBorderStyle(bsNone);
    AForm->SetBorderIcons(TBorderIcons {});
    AForm->SetTag(ATag);
    AForm->SetParent(AParent);
    // The form can only be placed and shown inside a visible parent.
    const bool wasVisible = AParent->Visible();
    AParent->SetVisible(true);
    AForm->SetLeft(4);
    // Centres the form vertically but never more than 4 pixels down. A parent 100 high and a form
    // 60 high give abs(40)/2 = 20, so Top is 4; heights 96 and 90 give 3.
    AForm->SetTop(std::min(4, std::abs(AParent->ClientHeight() - AForm->ClientHeight()) / 2));
    AForm->Show();
    // Restores the parent's visibility; the form stays shown within it.
    AParent->SetVisible(wasVisible);
}

void AddFormTo(TForm* AForm, TWinControl* AParent)
{
    AddFormTo(AForm, AParent, 0);
}

void AddFormTo(TForm* AForm, TWinControl* AParent, TPersistent* ATag)
{
    RirSetTagObject(AForm, ATag);
    AddFormTo(AForm, AParent, 0);
}
