// Saved states, selected objects, colours and modes.

#include "platform/graphics/DeviceContext/Internals.h"

#include <memory>

using namespace dc_detail;

// Pushes a full copy of the current state, so later selections and settings do not reach it; the
// result is the new depth, 1 after the first save.
int TDeviceContext::SaveDC()
{
    KV_RECORD([](TDeviceContext& dc) { dc.SaveDC(); });
    KV_FLUSH();
    saved_.push_back(std::make_unique<TDCState>(*state_));
    return static_cast<int>(saved_.size());
}

// A positive level names a saved state counting from 1; a negative one counts back from the
// newest, target = n + level + 1, so with three saved states -1 gives 3 and -3 gives 1. Zero and
// levels outside 1..n return false and leave the state unchanged.
bool TDeviceContext::RestoreDC(int level)
{
    KV_RECORD([level](TDeviceContext& dc) { dc.RestoreDC(level); });
    KV_FLUSH();
    int n = static_cast<int>(saved_.size());
    int target = level > 0 ? level : n + level + 1;
    if (level == 0 || target < 1 || target > n)
        return false;
    *state_ = *saved_[static_cast<std::size_t>(target - 1)];
    // The restored entry and all newer ones are dropped: restoring level 2 of 3 leaves one saved
    // state, and the next SaveDC returns 2.
    saved_.resize(static_cast<std::size_t>(target - 1));
    // The painter still carries the pen, brush, clip and font of the replaced state; marking
    // everything as not applied makes the next drawing set them again.
    target_->InvalidateAll();
    return true;
}

// The recording keeps its own copy of a selected object: the caller may delete its handle before playback.
template <class Object, class Invalidate>
static Object* SelectInto(TDeviceContext& dc, Object* object, Object* (TDeviceContext::*select)(Object*),
    Object TDCState::*value, Object* TDCState::*handle, Invalidate invalidate)
{
    // A null object selects nothing, records nothing and returns null.
    if (!object)
        return nullptr;
    if (TMetafileRecording* recording = dc.Recording()) {
        auto copy = std::make_shared<Object>(*object);
        // Playback selects the copy, which lives as long as the recorded call holds it.
        recording->Add([copy, select](TDeviceContext& again) { (again.*select)(copy.get()); });
    }
    // Lines still batched are stroked now, with the pen they were added under, before the
    // selection changes the state.
    dc.Flush();
    TDCState& s = dc.State();
    Object* old = s.*handle;
    // The state keeps a copy of the object for drawing and the handle for CurrentPen and the like;
    // the previous handle is returned so the caller can select it back.
    s.*value = *object;
    s.*handle = object;
    // Clearing the applied flag makes Ready build the painter's pen or brush from the new copy at
    // the next drawing.
    invalidate(dc.Target());
    return old;
}

HPEN TDeviceContext::SelectPen(HPEN pen)
{
    return SelectInto(*this, pen, &TDeviceContext::SelectPen, &TDCState::pen, &TDCState::penHandle,
        [](TDCTarget& t) { t.penApplied = false; });
}

HBRUSH TDeviceContext::SelectBrush(HBRUSH brush)
{
    return SelectInto(*this, brush, &TDeviceContext::SelectBrush, &TDCState::brush, &TDCState::brushHandle,
        [](TDCTarget& t) { t.brushApplied = false; });
}

HFONT TDeviceContext::SelectFont(HFONT font)
{
    // A chart selects the same few fonts again for every label: the font built for the context
    // stays while the description is the same.
    const bool same = font && font->LogFont == state_->font.LogFont;
    return SelectInto(*this, font, &TDeviceContext::SelectFont, &TDCState::font, &TDCState::fontHandle,
        [same](TDCTarget& t) {
            if (same)
                return;
            // Dropping the built font and its metrics makes the next text call build or look up
            // one for the new description.
            t.font.reset();
            t.metrics.reset();
        });
}

HPEN TDeviceContext::CurrentPen() const
{
    return state_->penHandle;
}
HBRUSH TDeviceContext::CurrentBrush() const
{
    return state_->brushHandle;
}
HFONT TDeviceContext::CurrentFont() const
{
    return state_->fontHandle;
}
TLogFont TDeviceContext::CurrentLogFont() const
{
    return state_->font.LogFont;
}

// Every call is recorded, even one that changes nothing; an unchanged value returns early without
// flushing batched lines or clearing any applied flag. The invalidate argument names what the new
// value makes stale on the painter.
#define KV_SETTER(Type, Name, field, invalidate)                                                             \
    Type TDeviceContext::Set##Name(Type value)                                                               \
    {                                                                                                        \
        KV_RECORD([value](TDeviceContext& dc) { dc.Set##Name(value); });                                     \
        Type old = state_->field;                                                                            \
        if (old == value)                                                                                    \
            return old;                                                                                      \
        KV_FLUSH();                                                                                          \
        state_->field = value;                                                                               \
        invalidate;                                                                                          \
        return old;                                                                                          \
    }

// Background colour and mode feed the opaque gaps of dashed pens and the background of hatched
// brushes, and the text colour the foreground of monochrome pattern brushes; the other values are
// read at each drawing, so they need nothing cleared.
KV_SETTER(TColor, BkColor, bkColor, (target_->penApplied = target_->brushApplied = false))
KV_SETTER(int, BkMode, bkMode, (target_->penApplied = target_->brushApplied = false))
KV_SETTER(TColor, TextColor, textColor, (target_->brushApplied = false))
KV_SETTER(int, TextAlign, textAlign, (void)0)
KV_SETTER(int, ROP2, rop2, (void)0)
KV_SETTER(int, PolyFillMode, polyFill, (void)0)
KV_SETTER(int, ArcDirection, arcDirection, (void)0)
KV_SETTER(int, StretchBltMode, stretchMode, (void)0)

TColor TDeviceContext::BkColor() const
{
    return state_->bkColor;
}
int TDeviceContext::BkMode() const
{
    return state_->bkMode;
}
TColor TDeviceContext::TextColor() const
{
    return state_->textColor;
}
int TDeviceContext::TextAlign() const
{
    return state_->textAlign;
}
int TDeviceContext::ROP2() const
{
    return state_->rop2;
}
int TDeviceContext::PolyFillMode() const
{
    return state_->polyFill;
}
int TDeviceContext::ArcDirection() const
{
    return state_->arcDirection;
}
int TDeviceContext::StretchBltMode() const
{
    return state_->stretchMode;
}

int TDeviceContext::SetTextCharacterExtra(int extra)
{
    KV_RECORD([extra](TDeviceContext& dc) { dc.SetTextCharacterExtra(extra); });
    // Letter spacing is part of the built font, scaled by the horizontal map factor, so a change
    // drops the font and metrics as a font selection does.
    int old = state_->charExtra;
    if (old != extra) {
        KV_FLUSH();
        state_->charExtra = extra;
        target_->font.reset();
        target_->metrics.reset();
    }
    return old;
}
int TDeviceContext::TextCharacterExtra() const
{
    return state_->charExtra;
}

TColor TDeviceContext::SetDCPenColor(TColor color)
{
    // Without DC colours the call returns CLR_INVALID and is neither recorded nor kept.
    if (!dcColorsAvailable)
        return CLR_INVALID;
    KV_RECORD([color](TDeviceContext& dc) { dc.SetDCPenColor(color); });
    TColor old = state_->dcPenColor;
    if (old != color) {
        KV_FLUSH();
        state_->dcPenColor = color;
        // Only a selected DC pen draws with this colour, so any other pen stays applied.
        if (state_->pen.IsDCPen)
            target_->penApplied = false;
    }
    return old;
}
TColor TDeviceContext::DCPenColor() const
{
    return state_->dcPenColor;
}

TColor TDeviceContext::SetDCBrushColor(TColor color)
{
    if (!dcColorsAvailable)
        return CLR_INVALID;
    KV_RECORD([color](TDeviceContext& dc) { dc.SetDCBrushColor(color); });
    TColor old = state_->dcBrushColor;
    if (old != color) {
        KV_FLUSH();
        state_->dcBrushColor = color;
        // As with the pen colour, only a selected DC brush is affected.
        if (state_->brush.IsDCBrush)
            target_->brushApplied = false;
    }
    return old;
}
TColor TDeviceContext::DCBrushColor() const
{
    return state_->dcBrushColor;
}

TPoint TDeviceContext::SetBrushOrg(int x, int y)
{
    KV_RECORD([x, y](TDeviceContext& dc) { dc.SetBrushOrg(x, y); });
    KV_FLUSH();
    TPoint old = state_->brushOrg;
    state_->brushOrg = TPoint(x, y);
    // Ready sets the brush origin only when it applies the brush, so the flag is cleared even when
    // the origin is unchanged.
    target_->brushApplied = false;
    return old;
}
