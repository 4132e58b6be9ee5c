/*
 * Keeps shared commands (actions) in sync with the controls and menu items linked to them, and
 * keeps action lists that group those actions. A linked control or menu item is stored as a
 * client; each setter on TAction that changes something calls Changed, which tells every client to
 * refresh from the action. An action joins a list through SetActionList, and the list's destructor
 * detaches its actions so neither side is left holding a dead pointer. Every live TActionList is
 * also kept in a process-wide registry, which UpdateAllActions walks to run each action's OnUpdate
 * and IsShortCut uses to dispatch a key to the matching action.
 */
#include "platform/forms/ActnList.h"

#include "platform/forms/ImgList.h"
#include "platform/forms/QtForms.h"

#include <algorithm>

namespace {
// Registry of every live action list: constructors append, destructors erase, and UpdateAllActions
// walks it.
std::vector<TActionList*>& ActionLists()
{
    // Allocated once and never freed, so a list destroyed during static teardown still finds the
    // vector alive.
    static std::vector<TActionList*>* lists = new std::vector<TActionList*>();
    return *lists;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// TBasicAction

KELVANOR_PUBLISHED(TBasicAction)
{
    p.Event("OnExecute", &TBasicAction::OnExecute);
    p.Event("OnUpdate", &TBasicAction::OnUpdate);
}

TBasicAction::TBasicAction(TComponent* AOwner)
    : TComponent(AOwner)
{
}

TBasicAction::~TBasicAction()
{
    // Announced before the clients are dropped, so code reacting to the destruction still sees the
    // links.
    Destroying();
    // Clients forget the action (a control or menu item must not run a dead action).
    std::vector<TComponent*> clients = FClients;
    FClients.clear();
    for (TComponent* c : clients) {
        if (auto ctl = dynamic_cast<TControl*>(c))
            ctl->SetAction(nullptr);
        else if (auto item = dynamic_cast<TMenuItem*>(c))
            item->SetAction(nullptr);
    }
}

bool TBasicAction::Execute()
{
    // With no handler nothing runs and the caller learns that the action did nothing.
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (!OnUpdate)
        return false;
    OnUpdate(this);
    return true;
}

void TBasicAction::RegisterClient(TComponent* client)
{
    // A client registered twice is kept once, so Changed refreshes it only once.
    if (std::find(FClients.begin(), FClients.end(), client) == FClients.end())
        FClients.push_back(client);
}

void TBasicAction::UnregisterClient(TComponent* client)
{
    FClients.erase(std::remove(FClients.begin(), FClients.end(), client), FClients.end());
}

void TBasicAction::Changed()
{
    // Walks a copy, so a client's ActionChanged may unregister clients without breaking the loop.
    std::vector<TComponent*> clients = FClients;
    for (TComponent* c : clients) {
        if (auto ctl = dynamic_cast<TControl*>(c))
            ctl->ActionChanged();
        else if (auto item = dynamic_cast<TMenuItem*>(c))
            item->ActionChanged();
    }
}

// ---------------------------------------------------------------------------------------------------
// TAction

KELVANOR_PUBLISHED(TAction)
{
    p.Property("Caption", &TAction::Caption, &TAction::SetCaption);
    p.Property("Hint", &TAction::Hint, &TAction::SetHint);
    // These defaults match the field initializers, so only values that differ from a fresh action
    // are stored.
    p.Property("ShortCut", &TAction::ShortCut, &TAction::SetShortCut).Default(0);
    p.Property("ImageIndex", &TAction::ImageIndex, &TAction::SetImageIndex).Default(-1);
    p.Property("Enabled", &TAction::Enabled, &TAction::SetEnabled).Default(true);
    p.Property("Visible", &TAction::Visible, &TAction::SetVisible).Default(true);
    p.Property("Checked", &TAction::Checked, &TAction::SetChecked).Default(false);
    p.Property("Category", &TAction::Category, &TAction::SetCategory);
}

TAction::TAction(TComponent* AOwner)
    : TBasicAction(AOwner)
{
}

TAction::~TAction()
{
    // Leaves its list, so the list never holds a dangling action.
    if (FActionList)
        FActionList->RemoveAction(this);
}

void TAction::SetCaption(const AnsiString& value)
{
    FCaption = value;
    Changed();
}

void TAction::SetHint(const AnsiString& value)
{
    FHint = value;
    Changed();
}

void TAction::SetShortCut(TShortCut value)
{
    FShortCut = value;
    Changed();
}

void TAction::SetImageIndex(int value)
{
    FImageIndex = value;
    Changed();
}

void TAction::SetEnabled(bool value)
{
    // Enabled, Visible and Checked notify clients only on a real change; caption, hint, shortcut
    // and image notify on every set.
    if (value == FEnabled)
        return;
    FEnabled = value;
    Changed();
}

void TAction::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    Changed();
}

void TAction::SetChecked(bool value)
{
    if (value == FChecked)
        return;
    FChecked = value;
    Changed();
}

void TAction::SetActionList(TActionList* value)
{
    // Moving to another list takes the action out of the old one first, so it is never in two
    // lists.
    if (value == FActionList)
        return;
    if (FActionList)
        FActionList->RemoveAction(this);
    FActionList = value;
    if (FActionList)
        FActionList->AddAction(this);
}

TComponent* TAction::GetParentComponent()
{
    return FActionList;
}

void TAction::SetParentComponent(TComponent* parent)
{
    // A parent that is not an action list detaches the action, because the cast yields null.
    SetActionList(dynamic_cast<TActionList*>(parent));
}

bool TAction::Execute()
{
    // OnUpdate runs first, so a handler that disables the action stops this run.
    Update();
    if (!FEnabled)
        return false;
    return TBasicAction::Execute();
}

// ---------------------------------------------------------------------------------------------------
// TActionList

KELVANOR_PUBLISHED(TActionList)
{
    p.Property("Images", &TActionList::Images, &TActionList::SetImages);
}

TActionList::TActionList(TComponent* AOwner)
    : TComponent(AOwner)
{
    ActionLists().push_back(this);
}

TActionList::~TActionList()
{
    auto& lists = ActionLists();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
    // Each action forgets the list, so its later destructor does not call RemoveAction on this
    // dead list.
    for (TAction* a : FActions)
        a->FActionListCleared();
    FActions.clear();
}

TAction* TActionList::Actions(int index) const
{
    if (index < 0 || index >= ActionCount())
        throw EListError("List index out of bounds (" + AnsiString(index) + ")");
    return FActions[index];
}

void TActionList::AddAction(TAction* action)
{
    FActions.push_back(action);
}

void TActionList::RemoveAction(TAction* action)
{
    FActions.erase(std::remove(FActions.begin(), FActions.end(), action), FActions.end());
}

void TActionList::UpdateActions()
{
    // A copy, so an OnUpdate handler that adds or removes actions does not break the loop.
    std::vector<TAction*> actions = FActions;
    for (TAction* a : actions)
        a->Update();
}

bool TActionList::IsShortCut(TShortCut shortCut)
{
    for (TAction* a : FActions)
        if (shortCut && a->ShortCut() == shortCut) {
            bool ran = false;
            // Guarded runs the handler through the application's catch-all; if it catches an
            // exception, ran stays false.
            Guarded([&] { ran = a->Execute(); });
            return ran;
        }
    return false;
}

void UpdateAllActions()
{
    // Each list is checked against the live registry before updating, because an earlier update
    // may have destroyed it.
    std::vector<TActionList*> lists = ActionLists();
    for (TActionList* l : lists)
        if (std::find(ActionLists().begin(), ActionLists().end(), l) != ActionLists().end())
            l->UpdateActions();
}

void RegisterActnListClasses()
{
    RegisterClassesOf<TAction, TActionList>();
}
