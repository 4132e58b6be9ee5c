#pragma once

// The editors' links to a chart or a series end when that object is freed.

#include "platform/rtl/Components.h"

// Points field at value and moves owner's free notification from the old object to the new one.
template <class T> void RelinkFreeNotified(TComponent* owner, T*& field, T* value)
{
    if (field)
        field->RemoveFreeNotification(owner);
    field = value;
    if (field)
        field->FreeNotification(owner);
}

// Moves a control that hears a chart's events (a component and an event listener) from the chart in
// field to value, with the free notification. The old chart may be on its way out: it may still
// tell its listeners while it frees its series.
template <class Chart, class Listener> void RelinkChartListener(Listener* self, Chart*& field, Chart* value)
{
    if (field == value)
        return;
    if (field)
        field->RemoveListener(self);
    RelinkFreeNotified(self, field, value);
    if (field && field->Listeners)
        field->Listeners->Add(self);
}
