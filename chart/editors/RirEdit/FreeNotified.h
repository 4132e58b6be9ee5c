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
