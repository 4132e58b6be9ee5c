/*
 * Renders the panel outside the screen: into bitmaps and metafiles, to files and the clipboard,
 * and onto the printer. Every route ends in NonBufferDraw, which draws with buffered display
 * turned off and then restores it. Metafile and printer output also set DrawingToMetafile on the
 * panel's canvas. Printing runs BeginDoc, PrintPartialCanvas and EndDoc: the page rectangle comes
 * from percentage margins, and the device's mapping mode is set to scale the chart's screen pixels
 * onto it. Flags and device state set for a draw are restored on both normal and exception paths.
 */
#include "chart/engine/RirProcs.h"

#include "platform/forms/Clipbrd.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <memory>

// ---------------------------------------------------------------------------------------------------
// Drawing without the buffer

void TCustomRirPanel::NonBufferDraw(TCanvas* ACanvas, const TRect& ARect)
{
    // The previous setting is restored whether Draw returns or throws.
    const bool old = BufferedDisplay();
    SetBufferedDisplay(false);
    try {
        Draw(ACanvas, ARect);
    } catch (...) {
        SetBufferedDisplay(old);
        throw;
    }
    SetBufferedDisplay(old);
}

void TCustomRirPanel::DrawToMetaCanvas(TCanvas* ACanvas, const TRect& ARect)
{
    // The flag is set on the panel's own Canvas, not on ACanvas, and cleared on every path.
    Canvas->DrawingToMetafile = true;
    try {
        NonBufferDraw(ACanvas, ARect);
    } catch (...) {
        Canvas->DrawingToMetafile = false;
        throw;
    }
    Canvas->DrawingToMetafile = false;
}

// ---------------------------------------------------------------------------------------------------
// Bitmaps

TBitmap* TCustomRirPanel::RirCreateBitmap(TColor ABackColor, const TRect& ARect, TPixelFormat APixelFormat)
{
    auto bitmap = std::make_unique<TBitmap>();
    if (bitmap->PixelFormat() == pf24bit)
        bitmap->SetIgnorePalette(true);
    // A canvas that supports full rotation always gets 24-bit, whatever format was asked for.
    bitmap->SetPixelFormat(Canvas->GetSupportsFullRotation() ? pf24bit : APixelFormat);
    int w = 0, h = 0;
    RectSize(ARect, w, h);
    bitmap->SetSize(w, h);
    // White is left to the bitmap's initial contents; any other colour is filled first.
    if (ABackColor != clWhite) {
        TCanvas* c = bitmap->Canvas();
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(ABackColor);
        c->FillRect(ARect);
    }
    NonBufferDraw(bitmap->Canvas(), ARect);
    // The caller owns the bitmap; if drawing throws, the unique_ptr frees it.
    return bitmap.release();
}

void TCustomRirPanel::SaveToBitmapFile(const AnsiString& FileName)
{
    SaveToBitmapFile(FileName, GetRectangle());
}

void TCustomRirPanel::SaveToBitmapFile(const AnsiString& FileName, const TRect& R)
{
    std::unique_ptr<TBitmap> bitmap(RirCreateBitmap(clWhite, R, pfDevice));
    bitmap->SaveToFile(FileName);
}

void TCustomRirPanel::CopyToClipboardBitmap()
{
    CopyToClipboardBitmap(GetRectangle());
}

void TCustomRirPanel::CopyToClipboardBitmap(const TRect& R)
{
    std::unique_ptr<TBitmap> bitmap(RirCreateBitmap(clWhite, R, pfDevice));
    Clipboard()->Assign(bitmap.get());
}

void TCustomRirPanel::AssignTo(TPersistent* Dest)
{
    if (dynamic_cast<TGraphic*>(Dest) || dynamic_cast<TPicture*>(Dest)) {
        // A graphic or picture destination gets a bitmap of the whole panel on the panel's colour;
        // anything else goes to the base class.
        std::unique_ptr<TBitmap> bitmap(RirCreateBitmap(Color(), GetRectangle(), pfDevice));
        Dest->Assign(bitmap.get());
        return;
    }
    TCustomPanelNoCaption::AssignTo(Dest);
}

// ---------------------------------------------------------------------------------------------------
// Metafiles

TMetafile* TCustomRirPanel::RirCreateMetafile(bool Enhanced, const TRect& R)
{
    int w = 0, h = 0;
    RectSize(R, w, h);
    auto metafile = std::make_unique<TMetafile>();
    metafile->SetEnhanced(Enhanced);
    // An empty rectangle still gives a 1 x 1 metafile.
    metafile->SetWidth(std::max(1, w));
    metafile->SetHeight(std::max(1, h));
    {
        // Freeing the metafile canvas completes the metafile, also when drawing fails.
        TMetafileCanvas canvas(metafile.get(), nullptr);
        DrawToMetaCanvas(&canvas, R);
    }
    return metafile.release();
}

void TCustomRirPanel::SaveToMetafile(const AnsiString& FileName)
{
    SaveToMetafileRect(false, FileName, GetRectangle());
}

void TCustomRirPanel::SaveToMetafileEnh(const AnsiString& FileName)
{
    SaveToMetafileRect(true, FileName, GetRectangle());
}

void TCustomRirPanel::SaveToMetafileRect(bool Enhanced, const AnsiString& FileName, const TRect& R)
{
    std::unique_ptr<TMetafile> metafile(RirCreateMetafile(Enhanced, R));
    // The picture is complete before the file is touched: a metafile that cannot be written
    // leaves an existing file as it was.
    TMemoryStream bytes;
    metafile->SaveToStream(&bytes);
    TFileStream file(FileName, fmCreate);
    bytes.SaveToStream(&file);
}

void TCustomRirPanel::CopyToClipboardMetafile(bool Enhanced)
{
    CopyToClipboardMetafile(Enhanced, GetRectangle());
}

void TCustomRirPanel::CopyToClipboardMetafile(bool Enhanced, const TRect& R)
{
    std::unique_ptr<TMetafile> metafile(RirCreateMetafile(Enhanced, R));
    Clipboard()->Assign(metafile.get());
}

// ---------------------------------------------------------------------------------------------------
// Printing

void TCustomRirPanel::PrintPortrait()
{
    PrintOrientation(poPortrait);
}

void TCustomRirPanel::PrintLandscape()
{
    PrintOrientation(poLandscape);
}

void TCustomRirPanel::PrintOrientation(TPrinterOrientation Orientation)
{
    TPrinter* printer = Printer();
    const TPrinterOrientation old = printer->Orientation();
    printer->SetOrientation(Orientation);
    try {
        Print();
    } catch (...) {
        // The old orientation is put back after a failure only if no print job is still open.
        if (!printer->Printing())
            printer->SetOrientation(old);
        throw;
    }
    printer->SetOrientation(old);
}

void TCustomRirPanel::Print()
{
    PrintRect(ChartPrintRect());
}

void TCustomRirPanel::PrintRect(const TRect& R)
{
    TPrinter* printer = Printer();
    // An empty Name leaves the printer's title as it was.
    if (!Name().IsEmpty())
        printer->Title = Name();
    printer->BeginDoc();
    try {
        PrintPartial(R);
    } catch (...) {
        // EndDoc runs after a failure only while a job is open, and the error is then rethrown.
        if (printer->Printing())
            printer->EndDoc();
        throw;
    }
    printer->EndDoc();
}

void TCustomRirPanel::PrintPartial(const TRect& R)
{
    PrintPartialCanvas(Printer()->Canvas(), R);
}

void TCustomRirPanel::CalcMetaBounds(
    TRect& R, const TRect& AppRect, int& WinWidth, int& WinHeight, int& ViewWidth, int& ViewHeight)
{
    RectSize(R, ViewWidth, ViewHeight);
    int w = 0, h = 0;
    RectSize(AppRect, w, h);
    // The window size is the chart rectangle shrunk by PrintShrinkPercent, e.g. w = 800 at 10 %
    // gives 720.
    WinWidth = w - MulDiv(w, PrintShrinkPercent, 100);
    WinHeight = h - MulDiv(h, PrintShrinkPercent, 100);
    // An empty page or chart rectangle has no scale: drawing would map everything to one point or
    // divide by zero.
    if (ViewWidth <= 0 || ViewHeight <= 0 || WinWidth <= 0 || WinHeight <= 0)
        throw ChartException("Cannot print into an empty rectangle");
    // R is converted from printer units into window units, e.g. Left 100 with WinWidth 720 and
    // ViewWidth 3600 becomes 20.
    R.Left = MulDiv(R.Left, WinWidth, ViewWidth);
    R.Right = MulDiv(R.Right, WinWidth, ViewWidth);
    R.Top = MulDiv(R.Top, WinHeight, ViewHeight);
    R.Bottom = MulDiv(R.Bottom, WinHeight, ViewHeight);
}

void TCustomRirPanel::PrintPartialCanvas(TCanvas* PrintCanvas, const TRect& PrinterRect)
{
    PrintPartialCanvas(PrintCanvas, PrinterRect, GetRectangle());
}

void TCustomRirPanel::PrintPartialCanvas(TCanvas* PrintCanvas, const TRect& PrinterRect, const TRect& AppRect)
{
    TRect r = OrientRectangle(PrinterRect);
    int winWidth = 0, winHeight = 0, viewWidth = 0, viewHeight = 0;
    CalcMetaBounds(r, AppRect, winWidth, winHeight, viewWidth, viewHeight);

    // Logical units are the chart's screen pixels; the device scales them to the printer rectangle.
    HDC dc = PrintCanvas->Handle();
    // The old mapping mode, origins and extents are kept so that restore can put them back on both
    // paths.
    const int oldMode = dc->SetMapMode(MM_ANISOTROPIC);
    const TPoint oldWindowOrg = dc->SetWindowOrg(0, 0);
    const TSize oldWindowExt = dc->SetWindowExt(winWidth, winHeight);
    const TPoint oldViewportOrg = dc->SetViewportOrg(0, 0);
    const TSize oldViewportExt = dc->SetViewportExt(viewWidth, viewHeight);
    auto restore = [&] {
        dc->SetMapMode(oldMode);
        dc->SetWindowOrg(oldWindowOrg.X, oldWindowOrg.Y);
        dc->SetWindowExt(oldWindowExt.cx, oldWindowExt.cy);
        dc->SetViewportOrg(oldViewportOrg.X, oldViewportOrg.Y);
        dc->SetViewportExt(oldViewportExt.cx, oldViewportExt.cy);
    };

    // Printing stays true during the draw, and FillPanelRect reads it to decide the solid fill.
    Printing = true;
    try {
        const bool clip = CanClip();
        if (clip)
            ClipCanvas(PrintCanvas, r);
        // The handler sees the rectangle already in logical units.
        OnBeforePrint(this, PrintCanvas, r);
        DrawToMetaCanvas(PrintCanvas, r);
        if (clip)
            UnClipCanvas(PrintCanvas);
    } catch (...) {
        Printing = false;
        restore();
        throw;
    }
    Printing = false;
    restore();
}

TRect TCustomRirPanel::ChartPrintRect()
{
    if (FPrintProportional)
        PrintMargins = CalcProportionalMargins();
    // Each margin is that percentage of the page: margin x (page x 0.01 / dpi) x dpi, taken as
    // the exact product so that a half pixel always rounds to the even neighbour.
    TPrinter* printer = Printer();
    const int pw = printer->PageWidth();
    const int ph = printer->PageHeight();
    auto percentOf = [](int percent, int size) {
        // The product is taken in long long so that percent x size cannot overflow int. With pw =
        // 4800 and a margin of 15, this gives 720, and right is 4800 - 720 = 4080.
        return RirRoundPixel(static_cast<double>(static_cast<long long>(percent) * size) / 100.0);
    };
    const int left = percentOf(PrintMargins.Left, pw);
    const int right = pw - percentOf(PrintMargins.Right, pw);
    const int top = percentOf(PrintMargins.Top, ph);
    const int bottom = ph - percentOf(PrintMargins.Bottom, ph);
    return TRect(left, top, right, bottom);
}

namespace {
// The margin (percent of B) that centres a chart which fills 70 % of A across the other side.
int ProportionalMargin(double a, double b, double ratio, double pixelRatio)
{
    // Worked case: a = 4800, b = 6600 and ratio 400/600 give across = 3360 x 0.667 = 2240; (6600 -
    // 2240) / 6600 rounds to 66 %, so each side gets 33 %.
    const double across = (a - a * 0.3) * ratio * pixelRatio;
    const int percent = RirRoundPixel(100.0 * (b - across) / b);
    // A chart too wide for the page would get a negative margin, which puts it off the paper.
    return std::max(0, percent / 2);
}
} // namespace

TRect TCustomRirPanel::CalcProportionalMargins()
{
    int w = 0, h = 0;
    RectSize(GetRectangle(), w, h);
    // The printer always knows its page (the PDF printer is always there) and prints at the same
    // resolution both ways.
    TPrinter* printer = Printer();
    const double pw = printer->PageWidth();
    const double ph = printer->PageHeight();
    const double pixelRatio = 1.0;
    // Any zero size falls back to the usual 15 % on all sides.
    if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0)
        return TRect(15, 15, 15, 15);
    // A wide chart is centred vertically with 15 % at left and right; a tall or square chart is
    // centred horizontally with 15 % at top and bottom.
    if (w > h) {
        const int m = ProportionalMargin(pw, ph, static_cast<double>(h) / w, pixelRatio);
        return TRect(15, m, 15, m);
    }
    const int m = ProportionalMargin(ph, pw, static_cast<double>(w) / h, pixelRatio);
    return TRect(m, 15, m, 15);
}
