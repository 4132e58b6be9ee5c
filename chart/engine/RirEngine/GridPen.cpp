/*
 * Axis grid pen: a dotted gray pen plus a centered flag and a depth position. Each setter notifies
 * the change handler only on a differing value, and Assign copies both fields before the base pen
 * fields.
 */
#include "chart/engine/RirEngine.h"

// ---------------------------------------------------------------------------------------------------
// TAxisGridPen

KELVANOR_PUBLISHED(TAxisGridPen)
{
    // Only ZPosition is published here, and it is written when IsZStored says so.
    p.Property("ZPosition", &TAxisGridPen::ZPosition, &TAxisGridPen::SetZ).Stored(&TAxisGridPen::IsZStored);
}

TAxisGridPen::TAxisGridPen(TNotifyEvent changeHandler)
    : TDottedGrayPen(changeHandler)
{
}

void TAxisGridPen::SetCentered(bool Value)
{
    if (FCentered != Value) {
        FCentered = Value;
        NotifyChange();
    }
}

void TAxisGridPen::SetZ(double Value)
{
    if (FZ != Value) {
        FZ = Value;
        NotifyChange();
    }
}

void TAxisGridPen::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TAxisGridPen*>(Source)) {
        FCentered = s->FCentered;
        FZ = s->FZ;
    }
    inherited::Assign(Source);
}
