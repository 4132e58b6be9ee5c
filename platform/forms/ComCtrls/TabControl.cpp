/*
 * Keeps a native tab bar in step with a list of tab texts and a chosen index. Each edit of the
 * texts, or the end of a batch of edits, calls TabsChanged, which clamps the index and refills the
 * bar. The bar's own current-tab changes come back through TabClicked, except while TabsChanged is
 * refilling it. Children are laid out in AlignRect, below the bar.
 */
#include "platform/forms/ComCtrls.h"

#include "platform/forms/ComCtrls/TabBarPeer.h"
#include "platform/forms/QtForms.h"
#include "platform/rtl/StringList.h"

#include <QTabBar>

#include <algorithm>

namespace {

// The tab texts: every change shows at once, a batch once it ends.
class TTabControlTabs : public TStringList {
    KELVANOR_CLASS(TTabControlTabs, TStringList)
public:
    TTabControlTabs() = default;
    explicit TTabControlTabs(TTabControl* owner)
        : FOwner(owner)
    {
    }

protected:
    void Changed() override
    {
        TStringList::Changed();
        if (FOwner && UpdateCount() == 0)
            FOwner->TabsChanged();
    }
    void SetUpdateState(bool Updating) override
    {
        TStringList::SetUpdateState(Updating);
        if (FOwner && !Updating)
            FOwner->TabsChanged();
    }

private:
    TTabControl* FOwner = nullptr;
};

KELVANOR_CLASS_IMPL(TTabControlTabs)

QTabBar* TabBarOf(const TTabControl* control)
{
    QWidget* w = control->Impl()->Widget;
    return w ? w->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

KELVANOR_PUBLISHED(TTabControl)
{
    p.Object("Tabs", &TTabControl::Tabs);
    p.Property("TabIndex", &TTabControl::TabIndex, &TTabControl::SetTabIndex).Default(-1);
    p.Event("OnChange", &TTabControl::OnChange);
    p.Event("OnChanging", &TTabControl::OnChanging);
}

TTabControl::TTabControl(TComponent* AOwner)
    : TWinControl(AOwner)
    , FTabs(std::make_unique<TTabControlTabs>(this))
{
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
}

TTabControl::~TTabControl()
{
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TTabControl::CreatePeer()
{
    // The bar reports each current-tab change, including those TabsChanged makes while refilling
    // it; FUpdating keeps those from being taken as the user's choice.
    CreateTabBarPeer(this, [this](int index) {
        if (!FUpdating)
            Guarded([&] { TabClicked(index); });
    });
    TabsChanged();
}

void TTabControl::SetTabs(TStrings* value)
{
    FTabs->Assign(value);
}

void TTabControl::SetTabIndex(int value)
{
    // While the form is read the tabs may come after the index.
    if (!ComponentState().Contains(csLoading) && (value < -1 || value >= FTabs->Count()))
        return;
    // Outside loading, with three tabs, 3 and -2 are dropped here while -1 clears the choice;
    // TabsChanged then shows the new index on the bar.
    FTabIndex = value;
    TabsChanged();
}

void TTabControl::TabsChanged()
{
    // Removing tabs pulls the index back to the last tab: index 4 with two tabs left becomes 1,
    // and with no tabs left it becomes -1.
    if (!ComponentState().Contains(csLoading) && FTabIndex >= FTabs->Count())
        FTabIndex = FTabs->Count() - 1;
    QTabBar* bar = TabBarOf(this);
    if (!bar)
        return;
    FUpdating = true;
    // Existing tabs are renamed in place, surplus ones are dropped from the end and missing ones
    // are appended, so the bar keeps its tab objects where it can.
    while (bar->count() > FTabs->Count())
        bar->removeTab(bar->count() - 1);
    for (int i = 0; i < FTabs->Count(); ++i) {
        if (i < bar->count())
            bar->setTabText(i, ToQ(FTabs->Strings(i)));
        else
            bar->addTab(ToQ(FTabs->Strings(i)));
    }
    bar->setCurrentIndex(FTabIndex);
    bar->setGeometry(0, 0, std::max(0, Width()), bar->sizeHint().height());
    FUpdating = false;
    Realign();
}

void TTabControl::TabClicked(int index)
{
    if (index == FTabIndex || index < 0 || index >= FTabs->Count())
        return;
    bool allow = true;
    OnChanging(this, allow);
    if (!allow) {
        TabsChanged(); // the bar shows the old tab again
        return;
    }
    FTabIndex = index;
    OnChange(this);
}

TRect TTabControl::AlignRect() const
{
    QTabBar* bar = TabBarOf(this);
    const int top = bar ? bar->sizeHint().height() : 20;
    // With a bar 21 pixels high on a 289 by 193 control this gives (2, 23, 287, 191); before the
    // peer exists a bar height of 20 is used, and the max calls keep the rectangle from turning
    // inside out on a tiny control.
    return Rect(2, top + 2, std::max(2, Width() - 2), std::max(top + 2, Height() - 2));
}

void TTabControl::Loaded()
{
    TWinControl::Loaded();
    // While the form was read, the index may have come before the tabs, so it is only clamped and
    // shown on the bar now.
    TabsChanged();
}

void TTabControl::Resized()
{
    // The bar takes the new width before the base class realigns the children.
    if (QTabBar* bar = TabBarOf(this))
        bar->setGeometry(0, 0, std::max(0, Width()), bar->sizeHint().height());
    TWinControl::Resized();
}
