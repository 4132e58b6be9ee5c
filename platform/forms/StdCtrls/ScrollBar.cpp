/*
 * Publishes the scroll bar's properties and keeps a native QScrollBar in step with its fields. The
 * fields are what counts: Apply copies all of them into the native bar with its signals blocked,
 * so only the user's moves reach NativeChanged, which records the new position and fires OnChange.
 * While the form is loading, Min, Max and Position are stored as given, so their order in the form
 * does not matter. At other times the position is clamped into Min..max(Min, Max).
 */
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"

#include <QScrollBar>

#include <algorithm>

namespace {
// The names are in the order of the enum's values; the info holds both.
const char* const kScrollBarKindNames[] = {"sbHorizontal", "sbVertical"};
const TEnumInfo kScrollBarKindInfo {kScrollBarKindNames, 2};
} // namespace

KELVANOR_PUBLISHED(TScrollBar)
{
    p.Property("Kind", &TScrollBar::Kind, &TScrollBar::SetKind, &kScrollBarKindInfo).Default(sbHorizontal);
    p.Property("Min", &TScrollBar::Min, &TScrollBar::SetMin).Default(0);
    p.Property("Max", &TScrollBar::Max, &TScrollBar::SetMax).Default(100);
    p.Property("Position", &TScrollBar::Position, &TScrollBar::SetPosition).Default(0);
    p.Property("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange).Default(1);
    p.Property("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange).Default(1);
    p.Event("OnChange", &TScrollBar::OnChange);
}

TScrollBar::TScrollBar(TComponent* AOwner)
    : TWinControl(AOwner)
{
    // A new bar is 121 by 17 pixels.
    SetBounds(0, 0, 121, 17);
    SetTabStop(true);
}

void TScrollBar::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* bar = new TPeer<QScrollBar>(impl.get());
    // valueChanged reaches NativeChanged for the user's moves; Apply blocks it for its own
    // changes.
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [this](int v) { NativeChanged(v); });
    impl->Widget = bar;
    TControlAccess::SetImpl(this, std::move(impl));
    Apply();
}

void TScrollBar::Apply()
{
    if (auto* bar = qobject_cast<QScrollBar*>(Impl()->Widget.data())) {
        // Blocked, so setValue here does not come back through NativeChanged and fire OnChange.
        QSignalBlocker block(bar);
        bar->setOrientation(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
        // The upper bound never falls below Min: Min 10 with Max 5 gives the range 10..10.
        // QScrollBar keeps its value inside that range.
        bar->setRange(FMin, std::max(FMin, FMax));
        bar->setValue(FPosition);
        bar->setSingleStep(FSmallChange);
        bar->setPageStep(FLargeChange);
    }
}

void TScrollBar::NativeChanged(int value)
{
    // An unchanged value fires no OnChange.
    if (value == FPosition)
        return;
    FPosition = value;
    Guarded([&] { OnChange(this); });
}

void TScrollBar::SetKind(TScrollBarKind value)
{
    FKind = value;
    Apply();
}

void TScrollBar::SetMin(int value)
{
    FMin = value;
    // Outside loading the position follows the new range: Position 80 with Max set to 50 becomes
    // 50.
    if (!ComponentState().Contains(csLoading))
        FPosition = std::clamp(FPosition, FMin, std::max(FMin, FMax));
    Apply();
}

void TScrollBar::SetMax(int value)
{
    FMax = value;
    if (!ComponentState().Contains(csLoading))
        FPosition = std::clamp(FPosition, FMin, std::max(FMin, FMax));
    Apply();
}

void TScrollBar::SetPosition(int value)
{
    // A form may give the position before the range: it is kept as read.
    if (!ComponentState().Contains(csLoading))
        value = std::clamp(value, FMin, std::max(FMin, FMax));
    // A position equal to the current one, after clamping, changes nothing and fires no event;
    // while loading no OnChange fires either.
    if (value == FPosition)
        return;
    FPosition = value;
    Apply();
    if (!ComponentState().Contains(csLoading))
        Guarded([&] { OnChange(this); });
}

void TScrollBar::SetSmallChange(int value)
{
    FSmallChange = value;
    Apply();
}

void TScrollBar::SetLargeChange(int value)
{
    FLargeChange = value;
    Apply();
}
