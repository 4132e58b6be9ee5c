#pragma once

// Main and pop-up menus and their items.

#include "platform/forms/Controls.h"

class TMenuItem;
class TCustomImageList;
struct TMenuItemImpl;
struct TMenuImpl;

// A key with modifiers: the key code in the low byte, scShift/scCtrl/scAlt above it.
KELVANOR_EXCEPTION(EMenuError, Exception);

using TShortCut = unsigned short;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(unsigned short key, TShiftState shift);
// "Ctrl+X", "Ctrl+Alt+W", "F2", "Shift+Del" ...; 0 when the text names no key.
TShortCut TextToShortCut(const AnsiString& text);
AnsiString ShortCutToText(TShortCut shortCut);

class TMenuItem : public TComponent {
    KELVANOR_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    // "-" makes a separator; "&" marks the accelerator.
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
    // Checking a radio item unchecks the other radio items of its GroupIndex under the same parent.
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    bool IsLine() const { return FCaption == "-"; }

    TBasicAction* Action() const { return FAction; }
    void SetAction(TBasicAction* value);
    void ActionChanged();

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const { return FParent; }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    void Delete(int index);
    void Clear(); // frees the sub-items
    int IndexOf(const TMenuItem* item) const;
    int MenuIndex() const;
    // The menu (main or pop-up) this item belongs to, if any.
    class TMenu* GetParentMenu() const;

    // Runs the action or OnClick, as choosing the item does.
    void Click();

    TNotifyEvent OnClick;

    TMenuItemImpl* Impl() const { return FImpl.get(); }

    bool HasParent() override { return true; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* parent) override;

private:
    friend class TMenu;
    friend struct TMenuItemImpl;
    void Changed();
    void UncheckSiblings();

    std::unique_ptr<TMenuItemImpl> FImpl;
    AnsiString FCaption;
    AnsiString FHint;
    TShortCut FShortCut = 0;
    int FImageIndex = -1;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    bool FRadioItem = false;
    int FGroupIndex = 0;
    TBasicAction* FAction = nullptr;
    TMenuItem* FParent = nullptr;
    class TMenu* FMenu = nullptr; // set on the root item only
    std::vector<TMenuItem*> FItems;
};

class TMenu : public TComponent {
    KELVANOR_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    // The invisible root item; its sub-items are the menu's top-level items.
    TMenuItem* Items() const { return FItems; }
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value);
    // Finds the item with this shortcut (visible and enabled or not), or nullptr.
    TMenuItem* FindItem(TShortCut shortCut) const;
    // Runs the item bound to this shortcut when it is enabled; true when one ran.
    bool IsShortCut(TShortCut shortCut);

    // Internal: an item below changed.
    virtual void ItemChanged(TMenuItem* item);

protected:
    TMenuItem* FItems;
    TCustomImageList* FImages = nullptr;
};

class TMainMenu : public TMenu {
    KELVANOR_CLASS(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;
    void ItemChanged(TMenuItem* item) override;
    // The form whose menu bar shows this menu.
    class TForm* Form() const { return FForm; }

private:
    friend class TForm;
    class TForm* FForm = nullptr;
};

class TPopupMenu : public TMenu {
    KELVANOR_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    // Shows the menu at screen coordinates and returns once it closed (the chosen item has run).
    void Popup(int X, int Y);
    TComponent* PopupComponent = nullptr;
    bool AutoPopup = true;
    TNotifyEvent OnPopup;
};

void RegisterMenusClasses();
