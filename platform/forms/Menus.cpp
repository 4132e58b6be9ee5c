/*
 * Builds native Qt menus from TMenuItem trees and converts shortcuts between a packed key code,
 * text and Qt key sequences. Each TMenuItem keeps its own QAction, and QMenu when it has children,
 * in TMenuItemImpl. Property setters push changes to that action through ApplyItem. Structural
 * changes go up to the root's TMenu through ItemChanged; for a TMainMenu this makes the form
 * rebuild the whole bar. A frame's window menu gets its list of MDI children appended each time it
 * opens. Popup menus build a temporary QMenu, or ask an installed modal handler which item to
 * choose instead of showing anything.
 */
#include "platform/forms/Menus.h"

#include "platform/forms/ActnList.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImgList.h"
#include "platform/forms/ModalHook.h"
#include "platform/forms/QtForms.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

// ---------------------------------------------------------------------------------------------------
// Shortcuts

namespace {

struct KeyName {
    unsigned short key;
    const char* name;
};

// Names used by both TextToShortCut and ShortCutToText for the keys that are neither letters,
// digits nor F-keys.
const KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},
    {VK_TAB, "Tab"},
    {VK_RETURN, "Enter"},
    {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},
    {VK_NEXT, "PgDn"},
    {VK_END, "End"},
    {VK_HOME, "Home"},
    {VK_LEFT, "Left"},
    {VK_UP, "Up"},
    {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},
    {VK_INSERT, "Ins"},
    {VK_DELETE, "Del"},
};

// Letters, digits and F1 to F12 map by offset; any other key outside the table gives 0.
int QtKeyFromVirtual(unsigned short vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: return 0;
    }
}

QKeySequence ToQKeySequence(TShortCut sc)
{
    // The low byte holds the key code and the scShift, scCtrl and scAlt bits hold the modifiers;
    // an unknown key gives an empty sequence.
    int key = QtKeyFromVirtual(sc & 0xFF);
    if (!key)
        return QKeySequence();
    Qt::KeyboardModifiers mods;
    if (sc & scShift)
        mods |= Qt::ShiftModifier;
    if (sc & scCtrl)
        mods |= Qt::ControlModifier;
    if (sc & scAlt)
        mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

} // namespace

TShortCut ShortCut(unsigned short key, TShiftState shift)
{
    // Only the low byte of the key is kept, so key codes above 255 lose their high bits.
    TShortCut sc = key & 0xFF;
    if (shift.Contains(ssShift))
        sc |= scShift;
    if (shift.Contains(ssCtrl))
        sc |= scCtrl;
    if (shift.Contains(ssAlt))
        sc |= scAlt;
    return sc;
}

// Returns 0 for any text it cannot read, including an unknown modifier name or key name.
TShortCut TextToShortCut(const AnsiString& text)
{
    TShortCut mods = 0;
    AnsiString rest = text.Trim();
    for (;;) {
        int plus = rest.Pos("+");
        // The loop stops when no '+' separates a modifier from the rest: at position 0 or 1, or as
        // the last character. For example "Ctrl+Shift+F5" peels off Ctrl, then Shift, and leaves
        // "F5".
        if (plus <= 1 || plus == rest.Length())
            break;
        AnsiString mod = rest.SubString(1, plus - 1).Trim();
        // "Strg" and "Umsch" are also accepted for Ctrl and Shift.
        if (mod.CompareIC("Ctrl") == 0 || mod.CompareIC("Strg") == 0)
            mods |= scCtrl;
        else if (mod.CompareIC("Shift") == 0 || mod.CompareIC("Umsch") == 0)
            mods |= scShift;
        else if (mod.CompareIC("Alt") == 0)
            mods |= scAlt;
        else
            return 0;
        rest = rest.SubString(plus + 1, rest.Length() - plus).Trim();
    }
    if (rest.IsEmpty())
        return 0;
    if (rest.Length() == 1) {
        char c = rest.UpperCase()[1];
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return mods | static_cast<unsigned char>(c);
        return 0;
    }
    // "F" followed by one or two characters is read as F1 to F12, for example "F5" gives VK_F1+4;
    // other numbers fall through to the name table.
    if ((rest[1] == 'F' || rest[1] == 'f') && rest.Length() <= 3) {
        int n = rest.SubString(2, 2).ToIntDef(0);
        if (n >= 1 && n <= 12)
            return mods | static_cast<TShortCut>(VK_F1 + n - 1);
    }
    for (const KeyName& k : kKeyNames)
        if (rest.CompareIC(k.name) == 0)
            return mods | k.key;
    return 0;
}

// Modifiers are always written in the order Shift, Ctrl, Alt, so Ctrl+Shift+A comes back as
// "Shift+Ctrl+A"; an unknown key gives an empty string.
AnsiString ShortCutToText(TShortCut sc)
{
    unsigned short key = sc & 0xFF;
    AnsiString name;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        name = AnsiString(static_cast<char>(key));
    else if (key >= VK_F1 && key <= VK_F12)
        name = "F" + AnsiString(key - VK_F1 + 1);
    else
        for (const KeyName& k : kKeyNames)
            if (k.key == key)
                name = k.name;
    if (name.IsEmpty())
        return AnsiString();
    AnsiString prefix;
    if (sc & scShift)
        prefix += "Shift+";
    if (sc & scCtrl)
        prefix += "Ctrl+";
    if (sc & scAlt)
        prefix += "Alt+";
    return prefix + name;
}

// ---------------------------------------------------------------------------------------------------
// Native menus

struct TMenuItemImpl {
    // These QPointers become null when Qt deletes the objects, for example when a temporary popup
    // menu goes away.
    QPointer<QAction> Action;
    QPointer<QMenu> Menu;
};

QIcon ImageListIcon(TCustomImageList* list, int index); // ImgList.cpp

namespace {

// Images come from the menu at the root of the tree.
TCustomImageList* ImagesOf(const TMenuItem* item)
{
    TMenu* menu = item->GetParentMenu();
    return menu ? menu->Images() : nullptr;
}

// Pushes every displayed property of the item to its QAction; it does nothing before the action
// exists.
void ApplyItem(TMenuItem* item)
{
    QAction* a = item->Impl()->Action;
    if (!a)
        return;
    // A separator keeps no text; whether an action is a separator is fixed when it is made.
    if (!item->IsLine())
        a->setText(ToQ(item->Caption()));
    a->setEnabled(item->Enabled());
    a->setVisible(item->Visible());
    // An item is checkable only while checked or while it is a radio item, so an unchecked plain
    // item shows no check box.
    a->setCheckable(item->Checked() || item->RadioItem());
    a->setChecked(item->Checked());
    a->setShortcut(ToQKeySequence(item->ShortCut()));
    a->setToolTip(ToQ(GetShortHint(item->Hint())));
    TCustomImageList* images = ImagesOf(item);
    a->setIcon(images && item->ImageIndex() >= 0 ? ImageListIcon(images, item->ImageIndex()) : QIcon());
    a->setObjectName(ToQ(item->Name()));
}

// The MDI children at the end of a frame's window menu.
void AppendWindowList(QMenu* menu, TMenuItem* item)
{
    // Only the item set as the form's WindowMenu in a TMainMenu gets the list.
    TMenu* owner = item->GetParentMenu();
    auto* main = dynamic_cast<TMainMenu*>(owner);
    TForm* form = main ? main->Form() : nullptr;
    if (!form || form->WindowMenu() != item)
        return;
    // Actions added by an earlier opening are removed first so that the list does not pile up.
    for (QAction* a : menu->actions())
        if (a->property("kelvanorWindowList").toBool())
            delete a;
    int count = form->MDIChildCount();
    if (count == 0)
        return;
    QAction* sep = menu->addSeparator();
    sep->setProperty("kelvanorWindowList", true);
    TForm* active = form->ActiveMDIChild();
    for (int i = 0; i < count; ++i) {
        TForm* child = form->MDIChildren(i);
        if (!child)
            continue;
        // Entries are numbered from 1 with an accelerator, for example "&1 Report".
        QAction* a = menu->addAction(QString("&%1 %2").arg(i + 1).arg(ToQ(child->Caption())));
        a->setProperty("kelvanorWindowList", true);
        a->setCheckable(true);
        a->setChecked(child == active);
        // The child is activated only if it is still among the screen's forms, since it may have
        // been destroyed after the menu was filled.
        QObject::connect(a, &QAction::triggered, a, [child] {
            if (Screen)
                for (int k = 0; k < Screen->FormCount(); ++k)
                    if (Screen->Forms(k) == child) {
                        Guarded([&] { child->Activate(); });
                        return;
                    }
        });
    }
}

QAction* MakeAction(TMenuItem* item, QWidget* parent)
{
    auto* a = new QAction(parent);
    item->Impl()->Action = a;
    if (item->IsLine())
        a->setSeparator(true);
    // A click goes through TMenuItem::Click, so disabled items and the OnClick-before-Action order
    // still apply.
    QObject::connect(a, &QAction::triggered, a, [item] { Guarded([&] { item->Click(); }); });
    QObject::connect(a, &QAction::hovered, a, [item] {
        if (Application)
            Application->SetHint(GetLongHint(item->Hint()));
    });
    ApplyItem(item);
    return a;
}

QMenu* MakeSubMenu(TMenuItem* item, QWidget* parent)
{
    auto* m = new QMenu(parent);
    item->Impl()->Menu = m;
    // The submenu's own action carries the item's caption, icon and state, so ApplyItem works the
    // same for menus and leaves.
    item->Impl()->Action = m->menuAction();
    // The window list is rebuilt each time the menu opens, so it reflects the MDI children at that
    // moment.
    QObject::connect(m, &QMenu::aboutToShow, m, [item, m] { AppendWindowList(m, item); });
    FillMenu(m, item);
    ApplyItem(item);
    return m;
}

} // namespace

void FillMenu(QMenu* menu, TMenuItem* item)
{
    // Clears the old entries but keeps the window-list entries, which AppendWindowList manages
    // itself.
    for (QAction* a : menu->actions())
        if (!a->property("kelvanorWindowList").toBool()) {
            menu->removeAction(a);
            // Only actions parented to this menu are deleted here; other actions belong to their
            // own QMenu.
            if (a->parent() == menu)
                delete a;
        }
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        if (child->Count() > 0)
            menu->addMenu(MakeSubMenu(child, menu));
        else
            menu->addAction(MakeAction(child, menu));
    }
}

void BuildMenuBar(QMenuBar* bar, TMenuItem* root)
{
    bar->clear();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* child = root->Items(i);
        if (child->Count() > 0)
            bar->addMenu(MakeSubMenu(child, bar));
        else
            bar->addAction(MakeAction(child, bar));
    }
}

// ---------------------------------------------------------------------------------------------------
// TMenuItem

KELVANOR_PUBLISHED(TMenuItem)
{
    p.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    p.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
    p.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0);
    p.Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1);
    p.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
    p.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
    p.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
    p.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
    p.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
    p.Property("Action", &TMenuItem::Action, &TMenuItem::SetAction);
    p.Event("OnClick", &TMenuItem::OnClick);
}

TMenuItem::TMenuItem(TComponent* AOwner)
    : TComponent(AOwner)
    , FImpl(std::make_unique<TMenuItemImpl>())
{
}

TMenuItem::~TMenuItem()
{
    Destroying();
    if (FAction)
        FAction->UnregisterClient(this);
    // Sub-items owned by someone else only lose their parent; unowned ones go with us.
    std::vector<TMenuItem*> items = FItems;
    FItems.clear();
    // Children owned by a component are only detached and left for their owner to free; unowned
    // children are deleted with this item.
    for (TMenuItem* child : items) {
        child->FParent = nullptr;
        if (!child->Owner())
            delete child;
    }
    // Removing this item from its parent triggers a rebuild of the native menu without it.
    if (FParent) {
        auto& siblings = FParent->FItems;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        FParent->Changed();
    }
    // A submenu's QMenu owns its menu action, so only one of the two is deleted.
    if (FImpl->Menu)
        delete FImpl->Menu.data();
    else if (FImpl->Action)
        delete FImpl->Action.data();
}

// Only the root item has FMenu set, so items that are not attached to a menu return null.
TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* i = this;
    while (i->FParent)
        i = i->FParent;
    return i->FMenu;
}

// Items directly under a menu's root report the menu itself as their parent.
TComponent* TMenuItem::GetParentComponent()
{
    if (FParent && FParent->FMenu)
        return FParent->FMenu;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent* parent)
{
    if (FParent)
        FParent->Remove(this);
    if (auto m = dynamic_cast<TMenu*>(parent))
        m->Items()->Add(this);
    else if (auto i = dynamic_cast<TMenuItem*>(parent))
        i->Add(this);
}

// Structure changes rebuild the native menu of the whole tree; property changes update one action.
void TMenuItem::Changed()
{
    if (TMenu* m = GetParentMenu())
        m->ItemChanged(this);
}

void TMenuItem::SetCaption(const AnsiString& value)
{
    // Switching to or from "-" rebuilds the parent, because the separator flag is set only when
    // the action is created.
    bool lineChange = (value == "-") != IsLine();
    FCaption = value;
    if (lineChange && FParent)
        FParent->Changed();
    else
        ApplyItem(this);
}

void TMenuItem::SetHint(const AnsiString& value)
{
    FHint = value;
    ApplyItem(this);
}

void TMenuItem::SetShortCut(TShortCut value)
{
    FShortCut = value;
    ApplyItem(this);
}

void TMenuItem::SetImageIndex(int value)
{
    FImageIndex = value;
    ApplyItem(this);
}

void TMenuItem::SetEnabled(bool value)
{
    FEnabled = value;
    ApplyItem(this);
}

void TMenuItem::SetVisible(bool value)
{
    FVisible = value;
    ApplyItem(this);
}

void TMenuItem::SetChecked(bool value)
{
    FChecked = value;
    // Checking a radio item unchecks the others of its group under the same parent.
    if (value && FRadioItem)
        UncheckSiblings();
    ApplyItem(this);
}

void TMenuItem::SetRadioItem(bool value)
{
    FRadioItem = value;
    if (FChecked && value)
        UncheckSiblings();
    ApplyItem(this);
}

void TMenuItem::SetGroupIndex(int value)
{
    FGroupIndex = value;
}

// Siblings are unchecked through their fields, not SetChecked, so the unchecking does not spread
// further.
void TMenuItem::UncheckSiblings()
{
    if (!FParent)
        return;
    for (TMenuItem* s : FParent->FItems)
        if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex && s->FChecked) {
            s->FChecked = false;
            ApplyItem(s);
        }
}

// Passing the current action does nothing; a new action is registered and its values are copied
// into the item at once.
void TMenuItem::SetAction(TBasicAction* value)
{
    if (value == FAction)
        return;
    if (FAction)
        FAction->UnregisterClient(this);
    FAction = value;
    if (FAction) {
        FAction->RegisterClient(this);
        ActionChanged();
    }
}

// Only a TAction supplies values; the fields are written directly, so ApplyItem runs once and
// radio siblings are not unchecked.
void TMenuItem::ActionChanged()
{
    auto a = dynamic_cast<TAction*>(FAction);
    if (!a)
        return;
    FCaption = a->Caption();
    FHint = a->Hint();
    FShortCut = a->ShortCut();
    FImageIndex = a->ImageIndex();
    FEnabled = a->Enabled();
    FVisible = a->Visible();
    FChecked = a->Checked();
    ApplyItem(this);
}

TMenuItem* TMenuItem::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EMenuError("Menu index out of range");
    return FItems[index];
}

void TMenuItem::Add(TMenuItem* item)
{
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (!item)
        return;
    // An item can have only one parent; it must be removed before it is inserted elsewhere.
    if (item->FParent)
        throw EMenuError("Menu inserted twice");
    if (index < 0 || index > Count())
        throw EMenuError("Menu index out of range");
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
    Changed();
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    item->FParent = nullptr;
    Changed();
}

void TMenuItem::Delete(int index)
{
    Remove(Items(index));
}

// Each deleted child removes itself from FItems in its destructor, which is what moves the loop
// on; owned children are deleted here too.
void TMenuItem::Clear()
{
    while (!FItems.empty())
        delete FItems.back();
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

int TMenuItem::MenuIndex() const
{
    return FParent ? FParent->IndexOf(this) : -1;
}

// OnClick takes precedence over the action; disabled items ignore the click.
void TMenuItem::Click()
{
    if (!FEnabled)
        return;
    if (OnClick)
        OnClick(this);
    else if (FAction)
        FAction->Execute();
}

// ---------------------------------------------------------------------------------------------------
// TMenu, TMainMenu, TPopupMenu

KELVANOR_PUBLISHED(TMenu)
{
    p.Property("Images", &TMenu::Images, &TMenu::SetImages);
}

// The root item has no owner and is never shown; FMenu marks it as the root for GetParentMenu.
TMenu::TMenu(TComponent* AOwner)
    : TComponent(AOwner)
    , FItems(new TMenuItem(nullptr))
{
    FItems->FMenu = this;
}

TMenu::~TMenu()
{
    Destroying();
    // Items owned by the form may outlive the menu; they only lose their place.
    TMenuItem* root = FItems;
    FItems = nullptr;
    // Clearing FMenu first means items changed during the teardown find no menu, so nothing calls
    // back into this half-destroyed menu.
    root->FMenu = nullptr;
    delete root;
}

void TMenu::SetImages(TCustomImageList* value)
{
    FImages = value;
    // Passing the root makes a main menu rebuild every icon.
    ItemChanged(FItems);
}

namespace {
// Depth-first in menu order, matching only leaves, so the first matching leaf wins.
TMenuItem* FindShortCut(TMenuItem* item, TShortCut sc)
{
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        if (child->ShortCut() == sc && child->Count() == 0)
            return child;
        if (TMenuItem* found = FindShortCut(child, sc))
            return found;
    }
    return nullptr;
}

// Every item from this one up to, but not including, the root must be enabled and visible.
bool ItemReachable(TMenuItem* item)
{
    for (TMenuItem* i = item; i; i = i->Parent())
        if (i->Parent() && (!i->Enabled() || !i->Visible()))
            return false;
    return true;
}
} // namespace

TMenuItem* TMenu::FindItem(TShortCut shortCut) const
{
    return FItems && shortCut ? FindShortCut(FItems, shortCut) : nullptr;
}

// Returns true only when a reachable item took the shortcut and was clicked.
bool TMenu::IsShortCut(TShortCut shortCut)
{
    TMenuItem* item = FindItem(shortCut);
    if (!item || !ItemReachable(item))
        return false;
    Guarded([&] { item->Click(); });
    return true;
}

// A plain menu has nothing to rebuild; TMainMenu overrides this.
void TMenu::ItemChanged(TMenuItem*)
{
}

KELVANOR_CLASS_IMPL(TMainMenu)

TMainMenu::TMainMenu(TComponent* AOwner)
    : TMenu(AOwner)
{
}

// Detaches from the form so that it no longer holds this menu.
TMainMenu::~TMainMenu()
{
    if (FForm && FForm->Menu() == this)
        FForm->SetMenu(nullptr);
}

// Any item change rebuilds the form's menu bar, except while the menu or the form is being
// destroyed.
void TMainMenu::ItemChanged(TMenuItem*)
{
    if (FForm && !ComponentState().Contains(csDestroying) && !FForm->ComponentState().Contains(csDestroying))
        FForm->SetMenu(this);
}

KELVANOR_PUBLISHED(TPopupMenu)
{
    p.Field("AutoPopup", &TPopupMenu::AutoPopup).Default(true);
    p.Event("OnPopup", &TPopupMenu::OnPopup);
}

TPopupMenu::TPopupMenu(TComponent* AOwner)
    : TMenu(AOwner)
{
}
TPopupMenu::~TPopupMenu() = default;

namespace {
TMenuItem* FindItemNamed(TMenuItem* item, const AnsiString& name)
{
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        if (child->Name().CompareIC(name) == 0)
            return child;
        if (TMenuItem* found = FindItemNamed(child, name))
            return found;
    }
    return nullptr;
}
} // namespace

// OnPopup fires before the menu is shown, so handlers can still change the items.
void TPopupMenu::Popup(int X, int Y)
{
    OnPopup(this);
    // With a modal handler installed, no menu is shown; the handler names the item to click, and
    // an empty name or refusal chooses nothing.
    if (TModalHandler* handler = ModalHandler()) {
        TModalRequest request;
        request.Kind = TModalKind::PopupMenu;
        request.ClassName = ClassName();
        request.Caption = Name();
        request.Menu = this;
        TModalAnswer answer = handler->Answer(request);
        if (!answer.Accepted || answer.ItemName.IsEmpty())
            return;
        // Only what the real menu would let the user choose: a visible, enabled leaf that is no line.
        TMenuItem* item = FindItemNamed(FItems, answer.ItemName);
        if (!item || item->Count() > 0 || item->IsLine() || !ItemReachable(item))
            return;
        Guarded([&] { item->Click(); });
        return;
    }
    // The QMenu lives only for this call, and exec blocks until the user chooses an item or
    // dismisses the menu; its actions are freed with it.
    QMenu menu;
    FillMenu(&menu, FItems);
    menu.exec(QPoint(X, Y));
}

void RegisterMenusClasses()
{
    RegisterClassesOf<TMenuItem, TMainMenu, TPopupMenu>();
}
