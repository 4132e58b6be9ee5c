#pragma once

// Letting go of a chart that is being freed under an open editor page: the embedded editors keep
// links to its objects (buttons bound to its pens and colours), which must not be painted or
// clicked through afterwards.

#include "chart/editors/RirEdiGrad.h"
#include "chart/editors/RirEdiShadow.h"

inline void DropGradientEditor(TRirGradientEditor* Editor)
{
    if (!Editor)
        return;
    Editor->RefreshGradient(nullptr);
    for (TButtonColor* b : {Editor->BStart, Editor->BMid, Editor->BEnd})
        b->LinkProperty(nullptr, AnsiString());
}

inline void DropShadowEditor(TRirShadowEditor* Editor)
{
    if (!Editor)
        return;
    Editor->RefreshControls(nullptr);
    Editor->BShadowColor->LinkProperty(nullptr, AnsiString());
}
