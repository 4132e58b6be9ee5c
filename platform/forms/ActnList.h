#pragma once

// Actions: one command shared by menu items, tool buttons and buttons. The linked clients take the
// action's caption, hint, image, shortcut, enabled, visible and checked state, and run it on click.

#include "platform/forms/Controls.h"
#include "platform/forms/Menus.h"

class TCustomImageList;
class TActionList;

class TBasicAction : public TComponent {
    KELVANOR_CLASS(TBasicAction, TComponent)
public:
    explicit TBasicAction(TComponent* AOwner);
    ~TBasicAction() override;

    // Runs OnExecute (through the application's catch-all); false when there is none.
    virtual bool Execute();
    // Runs OnUpdate; the toolkit calls it for every action while the program is idle.
    virtual bool Update();

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

    // Internal: linked clients.
    void RegisterClient(TComponent* client);
    void UnregisterClient(TComponent* client);

protected:
    void Changed();

private:
    std::vector<TComponent*> FClients;
};

class TAction : public TBasicAction {
    KELVANOR_CLASS(TAction, TBasicAction)
public:
    explicit TAction(TComponent* AOwner);
    ~TAction() override;

    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& value);
    const AnsiString& Hint() const { return FHint; }
    void SetHint(const AnsiString& value);
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    const AnsiString& Category() const { return FCategory; }
    void SetCategory(const AnsiString& value) { FCategory = value; }

    TActionList* ActionList() const { return FActionList; }
    void SetActionList(TActionList* value);
    bool Execute() override;
    // Internal: the list went away first.
    void FActionListCleared() { FActionList = nullptr; }

    bool HasParent() override { return true; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* parent) override;

private:
    AnsiString FCaption, FHint, FCategory;
    TShortCut FShortCut = 0;
    int FImageIndex = -1;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    TActionList* FActionList = nullptr;
};

class TActionList : public TComponent {
    KELVANOR_CLASS(TActionList, TComponent)
public:
    explicit TActionList(TComponent* AOwner);
    ~TActionList() override;
    int ActionCount() const { return static_cast<int>(FActions.size()); }
    TAction* Actions(int index) const;
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value) { FImages = value; }
    // Runs OnUpdate of every action (the toolkit does so while idle).
    void UpdateActions();
    // Runs the enabled action bound to this shortcut; true when one ran.
    bool IsShortCut(TShortCut shortCut);

    // Internal.
    void AddAction(TAction* action);
    void RemoveAction(TAction* action);

private:
    std::vector<TAction*> FActions;
    TCustomImageList* FImages = nullptr;
};

// Every action list of the program (the idle update walks them).
void UpdateAllActions();

void RegisterActnListClasses();
