// The size limits of a control (TSizeConstraints) and how a control takes them.

#include "platform/forms/Controls.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------
// TSizeConstraints

KELVANOR_PUBLISHED(TSizeConstraints)
{
    p.Property("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
    p.Property("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
    p.Property("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
    p.Property("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
}

void TSizeConstraints::SetMinWidth(int v)
{
    FMinWidth = std::max(0, v);
    Changed();
}
void TSizeConstraints::SetMinHeight(int v)
{
    FMinHeight = std::max(0, v);
    Changed();
}
void TSizeConstraints::SetMaxWidth(int v)
{
    FMaxWidth = std::max(0, v);
    Changed();
}
void TSizeConstraints::SetMaxHeight(int v)
{
    FMaxHeight = std::max(0, v);
    Changed();
}

void TSizeConstraints::Assign(TPersistent* Source)
{
    if (auto* src = dynamic_cast<TSizeConstraints*>(Source)) {
        FMinWidth = src->FMinWidth;
        FMinHeight = src->FMinHeight;
        FMaxWidth = src->FMaxWidth;
        FMaxHeight = src->FMaxHeight;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TSizeConstraints::Apply(int& width, int& height) const
{
    // A maximum below the minimum gives way to the minimum, as the smaller limit is the later wish.
    if (FMaxWidth > 0)
        width = std::min(width, FMaxWidth);
    if (FMaxHeight > 0)
        height = std::min(height, FMaxHeight);
    width = std::max(width, FMinWidth);
    height = std::max(height, FMinHeight);
}

void TSizeConstraints::Changed()
{
    if (!FControl)
        return;
    FControl->ConstraintsChanged();
    if (FControl->ComponentState().Contains(csLoading))
        return;
    // The control takes the limits at once; an aligned one is placed again by its parent.
    if (FControl->Parent() && FControl->Align() != alNone)
        FControl->Parent()->RealignFor(FControl);
    else
        FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
}
