#pragma once

// The native peer of a control that is a row of tabs: a plain widget carrying a tab bar whose
// current tab changes are handed to the control.

#include "platform/forms/QtForms.h"

#include <QTabBar>

#include <functional>
#include <memory>

inline void CreateTabBarPeer(TControl* Control, std::function<void(int)> TabChanged)
{
    auto impl = std::make_unique<TControlImpl>(Control);
    auto* w = new TPeer<QWidget>(impl.get());
    auto* bar = new QTabBar(w);
    bar->setDrawBase(true);
    bar->setExpanding(false);
    QObject::connect(bar, &QTabBar::currentChanged, bar, std::move(TabChanged));
    impl->Widget = w;
    TControlAccess::SetImpl(Control, std::move(impl));
}
