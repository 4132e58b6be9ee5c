// The toolkit canvas over a device context.

#include "platform/graphics/Graphics.h"

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/JpegImage.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/QtBridge.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------------------
// Canvas.

KELVANOR_CLASS_IMPL(TCanvas)

TCanvas::TCanvas()
    : pen_(std::make_unique<TPen>())
    , brush_(std::make_unique<TBrush>())
    , font_(std::make_unique<TFont>())
{
    // Each of the pen, brush and font reports its changes to AttributeChanged. That method
    // deselects only the attribute that changed and, while a device context is bound, selects it
    // again at once.
    pen_->OnChange = TNotifyEvent(this, &TCanvas::AttributeChanged);
    brush_->OnChange = TNotifyEvent(this, &TCanvas::AttributeChanged);
    font_->OnChange = TNotifyEvent(this, &TCanvas::AttributeChanged);
}

// Delegates to the default constructor so the pen, brush and font exist and are wired before
// SetHandle selects them into dc.
TCanvas::TCanvas(HDC dc)
    : TCanvas()
{
    SetHandle(dc);
}

TCanvas::~TCanvas() = default;

void TCanvas::AttributeChanged(TObject* sender)
{
    // Selected at once, so that device-context settings made right after (background mode, mix
    // mode) are not overwritten by a later lazy selection.
    if (!dc_)
        return;
    // Clearing the sender's bit makes Require treat that attribute as missing, while the other
    // bits stay set, so only the changed object is selected again. A sender that is none of the
    // three clears nothing.
    if (sender == pen_.get())
        selected_ &= ~StatePen;
    else if (sender == brush_.get())
        selected_ &= ~StateBrush;
    else if (sender == font_.get())
        selected_ &= ~StateFont;
    Require(StateAll);
}

// Selects only the attributes named in what that are not yet marked in selected_, then marks them.
// For example, what = StateAll with only StatePen marked selects the brush and the font. Nothing
// is selected or marked while no device context is bound.
void TCanvas::Require(unsigned what)
{
    if (!dc_)
        return;
    unsigned missing = what & ~selected_;
    if (missing & StatePen) {
        dc_->SelectPen(pen_->Handle());
        // The raster operation is reset from the pen's mode every time the pen is selected, so a
        // mode change takes effect along with the pen.
        dc_->SetROP2(PenModeToRop2(pen_->Mode()));
    }
    if (missing & StateBrush) {
        dc_->SelectBrush(brush_->Handle());
        // Background settings are touched only for a brush without a bitmap. A solid brush makes
        // backgrounds opaque in the brush colour, a clear brush makes them transparent, and other
        // styles leave the current background as it is.
        if (!brush_->Bitmap()) {
            if (brush_->Style() == bsSolid) {
                dc_->SetBkColor(ColorToRGB(brush_->Color()));
                dc_->SetBkMode(OPAQUE);
            } else if (brush_->Style() == bsClear) {
                dc_->SetBkMode(TRANSPARENT);
            }
        }
    }
    if (missing & StateFont) {
        dc_->SelectFont(font_->Handle());
        // Text colour is taken from the font, so a font colour change reaches the context through
        // the same reselection.
        dc_->SetTextColor(ColorToRGB(font_->Color()));
    }
    selected_ |= missing;
}

// Tries PrepareHandle and then CreateHandle to obtain a context, but selects no pen, brush or
// font. It can still return null if neither supplies one.
HDC TCanvas::RawHandle()
{
    PrepareHandle();
    if (!dc_)
        CreateHandle();
    return dc_;
}

// Also selects any attribute not yet selected. The drawing methods below all go through here, so
// the current pen, brush and font are in place before they draw.
HDC TCanvas::Handle()
{
    HDC dc = RawHandle();
    Require(StateAll);
    return dc;
}

// Binding the context already held keeps the selection state. A different context, or null, resets
// selected_ because nothing of ours is selected into it yet.
void TCanvas::SetHandle(HDC dc)
{
    if (dc_ == dc)
        return;
    dc_ = dc;
    selected_ = 0;
    if (dc_)
        Require(StateAll);
}

// Forgets what is selected without touching the context, so the next Handle selects pen, brush and
// font again. This is needed when other code has changed the context's selections directly.
void TCanvas::Refresh()
{
    selected_ = 0;
}

void TCanvas::Changing()
{
    OnChanging(this);
}
void TCanvas::Changed()
{
    OnChange(this);
}

TColor TCanvas::Pixel(int x, int y)
{
    HDC dc = Handle();
    // With no device context the result is CLR_INVALID.
    return dc ? dc->GetPixel(x, y) : CLR_INVALID;
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    Changing();
    if (HDC dc = Handle())
        dc->SetPixel(x, y, color);
    Changed();
}

TPoint TCanvas::PenPos()
{
    HDC dc = Handle();
    return dc ? dc->CurrentPosition() : TPoint();
}

void TCanvas::SetPenPos(const TPoint& p)
{
    MoveTo(p.X, p.Y);
}

TRect TCanvas::ClipRect()
{
    // Stays default-constructed when there is no device context.
    TRect r;
    if (HDC dc = Handle())
        dc->ClipBox(r);
    return r;
}

// Wraps one device-context call between Changing and Changed. Both notifications are sent even
// when no context is available and the call is skipped.
#define KV_CANVAS_DRAW(call)                                                                                 \
    Changing();                                                                                              \
    if (HDC dc = Handle())                                                                                   \
        dc->call;                                                                                            \
    Changed()

void TCanvas::MoveTo(int x, int y)
{
    // Only moves the current position, so no change notifications are sent.
    if (HDC dc = Handle())
        dc->MoveTo(x, y);
}

void TCanvas::LineTo(int x, int y)
{
    KV_CANVAS_DRAW(LineTo(x, y));
}
void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    KV_CANVAS_DRAW(Rectangle(x1, y1, x2, y2));
}
bool TCanvas::FillAndBlendBack(const TRect& fill, const TRect& area, int constantAlpha)
{
    // Unlike the macro-based methods, this returns false before any notification when there is no
    // context.
    HDC dc = Handle();
    if (!dc)
        return false;
    Changing();
    const bool done = dc->FillAndBlendBack(fill, area, constantAlpha);
    Changed();
    return done;
}
void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    KV_CANVAS_DRAW(RoundRect(x1, y1, x2, y2, x3, y3));
}
void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    KV_CANVAS_DRAW(Ellipse(x1, y1, x2, y2));
}
void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    KV_CANVAS_DRAW(Arc(x1, y1, x2, y2, x3, y3, x4, y4));
}
void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    KV_CANVAS_DRAW(Pie(x1, y1, x2, y2, x3, y3, x4, y4));
}
void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    KV_CANVAS_DRAW(Chord(x1, y1, x2, y2, x3, y3, x4, y4));
}
void TCanvas::Polygon(const TPoint* points, int count)
{
    KV_CANVAS_DRAW(Polygon(points, count));
}
void TCanvas::Polyline(const TPoint* points, int count)
{
    KV_CANVAS_DRAW(Polyline(points, count));
}
void TCanvas::FillRect(const TRect& r)
{
    // The brush handle is passed explicitly rather than relying on the selected brush.
    KV_CANVAS_DRAW(FillRect(r, brush_->Handle()));
}
void TCanvas::FrameRect(const TRect& r)
{
    KV_CANVAS_DRAW(FrameRect(r, brush_->Handle()));
}

void TCanvas::DrawFocusRect(const TRect& r)
{
    Changing();
    if (HDC dc = Handle()) {
        // Every other pixel along the edge, by the parity of its coordinates.
        auto invert = [&](int x, int y) {
            if (((x + y) & 1) == 0)
                dc->PatBlt(x, y, 1, 1, DSTINVERT);
        };
        // Right and bottom are exclusive, so the last drawn column and row are one less. An empty
        // or inverted rectangle draws nothing.
        const int right = r.Right - 1, bottom = r.Bottom - 1;
        if (right >= r.Left && bottom >= r.Top) {
            for (int x = r.Left; x <= right; ++x) {
                invert(x, r.Top);
                // For a one-row or one-column rectangle, both edges would land on the same pixels,
                // and the two inversions would cancel.
                if (bottom != r.Top)
                    invert(x, bottom);
            }
            // The side loops start and stop one row inside the edges, so the corners already done
            // by the row loop are not inverted again.
            for (int y = r.Top + 1; y < bottom; ++y) {
                invert(r.Left, y);
                if (right != r.Left)
                    invert(right, y);
            }
        }
    }
    Changed();
}

void TCanvas::Draw(int x, int y, TGraphic* graphic)
{
    if (!graphic || graphic->Empty())
        return;
    Changing();
    // Drawn at the graphic's own size with its top-left corner at (x, y).
    graphic->Draw(this, TRect(x, y, x + graphic->Width(), y + graphic->Height()));
    Changed();
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic)
{
    // Only null is skipped here; an empty graphic is still handed its Draw.
    if (!graphic)
        return;
    Changing();
    graphic->Draw(this, r);
    Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect)
{
    if (!source)
        return;
    Changing();
    // The source's Handle also selects the source's attributes. copyMode_ is the raster operation,
    // and rectangles of different sizes are stretched.
    HDC src = source->Handle();
    if (HDC dc = Handle())
        dc->StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), src, sourceRect.Left, sourceRect.Top,
            sourceRect.Width(), sourceRect.Height(), copyMode_);
    Changed();
}

void TCanvas::TextOut(int x, int y, const AnsiString& text)
{
    Changing();
    if (HDC dc = Handle()) {
        dc->TextOut(x, y, text);
        // Moves the current position to the end of the text, so a following LineTo or TextOut
        // continues there.
        dc->MoveTo(x + dc->TextExtent(text).cx, y);
    }
    Changed();
}

void TCanvas::TextRect(const TRect& r, int x, int y, const AnsiString& text)
{
    Changing();
    if (HDC dc = Handle()) {
        // Text is always clipped to r. The rectangle's background is also filled unless the brush
        // style is bsClear.
        int options = ETO_CLIPPED;
        if (brush_->Style() != bsClear)
            options |= ETO_OPAQUE;
        dc->ExtTextOut(x, y, options, &r, text);
    }
    Changed();
}

TSize TCanvas::TextExtent(const AnsiString& text)
{
    HDC dc = Handle();
    if (dc)
        return dc->TextExtent(text);
    // A canvas without a surface still measures (a metafile or a canvas not yet bound).
    TDeviceContext measure;
    measure.SelectFont(font_->Handle());
    return measure.TextExtent(text);
}
