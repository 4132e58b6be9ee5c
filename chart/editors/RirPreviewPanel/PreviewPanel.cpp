/*
 * Shows linked chart panels on a drawn sheet of paper that has the printer page's proportions, and
 * prints them. The panel list and the picture cache together make the path: SetPanel fills slot 0
 * and asks for a free notification, and Notification drops a dying panel and its kept picture.
 * InternalDraw sets FPaperRect through CalcPaperRect and then FImageRect through
 * CalcImagePrintMargins; both are read later by DrawMarginLines, so that order matters. Each
 * panel's picture comes from KeptPicture, which rebuilds a metafile or bitmap only when its key
 * changes. Print sends every panel to one printer document and aborts the job if any panel throws.
 */
#include "chart/editors/RirPreviewPanel.h"

#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirEngine.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Printers.h"

#include <algorithm>

namespace {
// Names of the orientation values, in the order of the enum values ppoDefault, ppoPortrait and
// ppoLandscape.
const char* const OrientationIdents[] = {"ppoDefault", "ppoPortrait", "ppoLandscape"};

} // namespace

// The count 3 must match the length of OrientationIdents.
const TEnumInfo RirPreviewPanelOrientationNames {OrientationIdents, 3};

// The margin pen publishes no properties beyond its base class.
KELVANOR_PUBLISHED(TPreviewChartPen)
{
    (void)p;
}

TPreviewChartPen::TPreviewChartPen() = default;

// Margins and PaperShadow are published as owned sub-objects through their getters only, so
// streaming edits the existing objects instead of replacing them.
KELVANOR_PUBLISHED(TRirPreviewPanel)
{
    using P = TRirPreviewPanel;
    p.Property("AllowMove", &P::AllowMove, &P::SetAllowMove).Default(true);
    p.Property("AllowResize", &P::AllowResize, &P::SetAllowResize).Default(true);
    p.Property("AsBitmap", &P::AsBitmap, &P::SetAsBitmap).Default(false);
    p.Property("DragImage", &P::DragImage, &P::SetDragImage).Default(false);
    p.Object("Margins", &P::Margins);
    p.Property("Orientation", &P::Orientation, &P::SetOrientation, &RirPreviewPanelOrientationNames)
        .Default(ppoDefault);
    p.Property("PaperColor", &P::PaperColor, &P::SetPaperColor).Default(clWhite);
    p.Object("PaperShadow", &P::PaperShadow);
    p.Property("ShowImage", &P::ShowImage, &P::SetShowImage).Default(true);
    p.Property("SmoothBitmap", &P::SmoothBitmap, &P::SetSmoothBitmap).Default(true);
    p.Property("Title", &P::Title, &P::SetTitle);
}

// ---------------------------------------------------------------------------------------------------
// Panels list

int TRirPanelsList::IndexOf(const TCustomRirPanel* Value) const
{
    // Linear search by pointer identity; returns the first match, or -1 when the panel is not
    // listed.
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == Value)
            return static_cast<int>(i);
    return -1;
}

void TRirPanelsList::Delete(int Index)
{
    // No range check is made here: Index must lie in 0..Count-1.
    FItems.erase(FItems.begin() + Index);
}

void TRirPanelsList::Remove(const TCustomRirPanel* Value)
{
    // An unlisted panel is ignored, and only its first occurrence is removed.
    const int i = IndexOf(Value);
    if (i >= 0)
        Delete(i);
}

// ---------------------------------------------------------------------------------------------------
// Panel

TRirPreviewPanel::TRirPreviewPanel(TComponent* AOwner)
    : TCustomRirPanelExtended(AOwner)
    , FMargins(std::make_unique<TPreviewChartPen>())
    , FPaperShadow(std::make_unique<TRirShadow>())
{
    // The preview draws a flat sheet, so the 3D view is off from the start.
    SetView3D(false);
    FMargins->SetStyle(psDot);
    FMargins->SetSmallDots(true);
    // Any change to the margin pen or the shadow repaints the preview.
    FMargins->OnChange = [this](TObject*) { Invalidate(); };
    FPaperShadow->SetColor(clGray);
    FPaperShadow->SetSize(4);
    FPaperShadow->DefaultColor = clGray;
    FPaperShadow->DefaultSize = 4;
    FPaperShadow->OnChange = [this](TObject*) { Invalidate(); };
    // Keeps the current position and gives a starting size of 432 by 312.
    SetBounds(Left(), Top(), 432, 312);
    AutoRepaint = true;
}

TRirPreviewPanel::~TRirPreviewPanel()
{
    // Without this, a linked panel that outlives the preview would still try to notify it.
    for (int i = 0; i < FPanels.Count(); ++i)
        FPanels.Get(i)->RemoveFreeNotification(this);
}

void TRirPreviewPanel::SetAsBitmap(bool Value)
{
    SetBooleanProperty(FAsBitmap, Value);
}

void TRirPreviewPanel::SetMargins(TPreviewChartPen* Value)
{
    FMargins->Assign(Value);
}

// Only the repaint happens here; CheckPrinterOrientation applies the value to the printer at the
// next draw or print.
void TRirPreviewPanel::SetOrientation(TRirPreviewPanelOrientation Value)
{
    FOrientation = Value;
    Invalidate();
}

void TRirPreviewPanel::SetPaperColor(TColor Value)
{
    SetColorProperty(FPaperColor, Value);
}

void TRirPreviewPanel::SetPaperShadow(TRirShadow* Value)
{
    FPaperShadow->Assign(Value);
}

void TRirPreviewPanel::SetShowImage(bool Value)
{
    SetBooleanProperty(FShowImage, Value);
}

void TRirPreviewPanel::SetSmoothBitmap(bool Value)
{
    SetBooleanProperty(FSmoothBitmap, Value);
}

// Null unlinks the current panel, and the preview never links to itself. Only slot 0 is replaced,
// so any other listed panels stay.
void TRirPreviewPanel::SetPanel(TCustomRirPanel* Value)
{
    if (Value == Panel() || Value == this)
        return;
    if (FPanels.Count() > 0) {
        FPanels.Get(0)->RemoveFreeNotification(this);
        // The kept picture goes together with the panel, so the cache holds nothing for an
        // unlinked panel.
        ForgetPicture(FPanels.Get(0));
        FPanels.Delete(0);
    }
    if (Value && FPanels.IndexOf(Value) < 0) {
        FPanels.Add(Value);
        Value->FreeNotification(this);
        // Bitmap mode follows the new panel's canvas and overrides any AsBitmap value set earlier.
        FAsBitmap = Value->Canvas && Value->Canvas->GetSupportsFullRotation();
    }
    Invalidate();
}

void TRirPreviewPanel::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomRirPanelExtended::Notification(AComponent, Operation);
    // Walks from the end so Delete does not shift entries that have not yet been checked.
    if (Operation != opRemove)
        return;
    // The panel is told while it is destroyed, when it is no panel any more: found by address.
    for (int i = FPanels.Count() - 1; i >= 0; --i)
        if (static_cast<TComponent*>(FPanels.Get(i)) == AComponent) {
            ForgetPicture(FPanels.Get(i));
            FPanels.Delete(i);
            // No repaint is requested while the preview itself is being destroyed.
            if (!ComponentState().Contains(csDestroying))
                Invalidate();
        }
}

// ---------------------------------------------------------------------------------------------------
// Layout

TSize RirPreviewPageSize()
{
    // Uses the printer page when a printer is installed and reports a positive size; otherwise the
    // screen size; 0 by 0 when there is no Screen.
    TPrinter* printer = Printer();
    if (printer->Printers()->Count() > 0) {
        const int w = printer->PageWidth();
        const int h = printer->PageHeight();
        if (w > 0 && h > 0)
            return TSize(w, h);
    }
    return TSize(Screen ? Screen->Width() : 0, Screen ? Screen->Height() : 0);
}

// Sets the printer orientation only for an explicit choice, only when a printer exists, and never
// while a job is running.
void TRirPreviewPanel::CheckPrinterOrientation()
{
    TPrinter* printer = Printer();
    if (FOrientation == ppoDefault || printer->Printing() || printer->Printers()->Count() == 0)
        return;
    printer->SetOrientation(FOrientation == ppoPortrait ? poPortrait : poLandscape);
}

// Fits the page into the client area with a margin of a tenth on each side of the limiting
// dimension. ph and pw are long long, so cw*ph does not overflow int. Example: client 500x300,
// page 1000x1400: 700000 > 300000, so height limits; height 240, top 30, width 240*1000/1400 =
// 171, left (500-171)/2 = 164.
TRect TRirPreviewPanel::CalcPaperRect()
{
    CheckPrinterOrientation();
    const TSize page = RirPreviewPageSize();
    const long long pw = page.cx;
    const long long ph = page.cy;
    const TRect client = GetRectangle();
    const int cw = client.Right - client.Left;
    const int ch = client.Bottom - client.Top;
    TRect r;
    if (cw * ph <= ch * pw) {
        const int width = cw - RirRoundPixel(cw / 5.0);
        r.Left = RirRoundPixel(cw / 10.0);
        r.Right = r.Left + width;
        // A zero page width, with no printer and no screen, falls back to the full client height.
        const int height = pw != 0 ? static_cast<int>(width * ph / pw) : ch;
        r.Top = (ch - height) / 2;
        r.Bottom = r.Top + height;
    } else {
        const int height = ch - RirRoundPixel(ch / 5.0);
        r.Top = RirRoundPixel(ch / 10.0);
        r.Bottom = r.Top + height;
        const int width = ph != 0 ? static_cast<int>(height * pw / ph) : cw;
        r.Left = (cw - width) / 2;
        r.Right = r.Left + width;
    }
    // The handler may move or resize the sheet; the result is what gets drawn.
    if (OnGetPaperRect)
        OnGetPaperRect(this, r);
    return r;
}

// Margins are percentages of the paper rectangle, 15 on each side when there is no panel. Example:
// a paper 171 wide at 15% gives 171*15/100 = 25 pixels. Proportional printing rewrites the panel's
// own PrintMargins, and only when a printer is installed. FPaperRect must already be computed.
void TRirPreviewPanel::CalcImagePrintMargins(TCustomRirPanel* APanel, TRect& R)
{
    TRect margins(15, 15, 15, 15);
    if (APanel) {
        if (APanel->PrintProportional() && Printer()->Printers()->Count() > 0)
            APanel->PrintMargins = APanel->CalcProportionalMargins();
        margins = APanel->PrintMargins;
    }
    const TRect& p = FPaperRect;
    const int w = p.Right - p.Left;
    const int h = p.Bottom - p.Top;
    R.Left = p.Left + margins.Left * w / 100;
    R.Right = p.Right - margins.Right * w / 100;
    R.Top = p.Top + margins.Top * h / 100;
    R.Bottom = p.Bottom - margins.Bottom * h / 100;
}

// Only the window size from CalcMetaBounds is used, with its origin at 0,0; the size of the cached
// picture is taken from it.
TRect TRirPreviewPanel::ScaledPageRect(TCustomRirPanel* APanel, TRect& ImageRect)
{
    int winWidth = 0, winHeight = 0, viewWidth = 0, viewHeight = 0;
    APanel->CalcMetaBounds(ImageRect, APanel->GetRectangle(), winWidth, winHeight, viewWidth, viewHeight);
    return TRect(0, 0, winWidth, winHeight);
}

// ---------------------------------------------------------------------------------------------------
// Drawing

void TRirPreviewPanel::InternalDraw(const TRect& UserRect)
{
    // Background first, then the sheet and panels on the front plane.
    PanelPaint(UserRect);
    Canvas->FrontPlaneBegin();
    FPaperRect = CalcPaperRect();
    Canvas->Pen->SetStyle(psSolid);
    Canvas->Pen->SetMode(pmCopy);
    Canvas->Pen->SetColor(clBlack);
    Canvas->Pen->SetWidth(1);
    Canvas->Brush->SetStyle(bsSolid);
    Canvas->Brush->SetColor(FPaperColor);
    Canvas->Rectangle(FPaperRect);
    FPaperShadow->Draw(Canvas, FPaperRect);

    // FImageRect comes from the main panel only and is used for the margin lines.
    CalcImagePrintMargins(Panel(), FImageRect);
    for (int i = 0; i < FPanels.Count(); ++i) {
        TCustomRirPanel* panel = FPanels.Get(i);
        TRect r;
        CalcImagePrintMargins(panel, r);
        // Skips panels whose margins leave no area, for example left and right percentages that
        // add up to 100 or more.
        if (r.Right <= r.Left || r.Bottom <= r.Top)
            continue;
        // Printing stays true only while the picture is produced; it is reset on the normal path
        // and on the rethrow path alike.
        panel->Printing = true;
        Canvas->ClipRectangle(panel->CanClip() ? r : FPaperRect);
        try {
            if (FShowImage) {
                if (FAsBitmap)
                    SendAsBitmap(panel, r);
                else
                    Canvas->StretchDraw(r, KeptPicture(panel, r, false));
            }
        } catch (const ChartException&) {
            // A panel without a size has no picture to show; the sheet stays empty there.
        } catch (...) {
            // Restores the clip and the flag before rethrowing, so the canvas and the panel are
            // not left in printing state.
            Canvas->UnClipRectangle();
            panel->Printing = false;
            throw;
        }
        Canvas->UnClipRectangle();
        panel->Printing = false;
    }
    // Drawn last so the lines invert over the picture.
    DrawMarginLines();
    Canvas->FrontPlaneEnd();
    if (OnAfterDraw)
        OnAfterDraw(this);
}

// pmNotXor inverts what lies under the dotted lines, so they stay visible on any picture. The
// lines sit one pixel outside the image rectangle and span the paper's inside edge. pmCopy is
// restored for later drawing.
void TRirPreviewPanel::DrawMarginLines()
{
    if (!FMargins->Visible())
        return;
    Canvas->AssignVisiblePen(FMargins.get());
    Canvas->Pen->SetMode(pmNotXor);
    Canvas->SetBackMode(cbmTransparent);
    const TRect& p = FPaperRect;
    const TRect& r = FImageRect;
    Canvas->DoVertLine(r.Left - 1, p.Top + 1, p.Bottom);
    Canvas->DoVertLine(r.Right, p.Top + 1, p.Bottom);
    Canvas->DoHorizLine(p.Left + 1, p.Right, r.Top - 1);
    Canvas->DoHorizLine(p.Left + 1, p.Right, r.Bottom);
    Canvas->Pen->SetMode(pmCopy);
}

// The caller owns the returned bitmap: a 24-bit image the size of the scaled page, made with the
// paper colour.
TBitmap* TRirPreviewPanel::GetPrintingBitmap(TCustomRirPanel* APanel)
{
    APanel->Printing = true;
    try {
        TRect image;
        CalcImagePrintMargins(APanel, image);
        const TRect size = ScaledPageRect(APanel, image);
        TBitmap* result = APanel->RirCreateBitmap(FPaperColor, size, pf24bit);
        APanel->Printing = false;
        return result;
    } catch (...) {
        APanel->Printing = false;
        throw;
    }
}

void TRirPreviewPanel::SendAsBitmap(TCustomRirPanel* APanel, TCanvas* ACanvas, const TRect& R)
{
    // The printer path makes a fresh bitmap each time and frees it after stretching; it is never
    // cached.
    std::unique_ptr<TBitmap> bitmap(GetPrintingBitmap(APanel));
    ACanvas->StretchDraw(R, bitmap.get());
}

void TRirPreviewPanel::SendAsBitmap(TCustomRirPanel* APanel, const TRect& R)
{
    // The key holds AsBitmap, so with true a kept entry only matches a picture made by
    // GetPrintingBitmap.
    auto* bitmap = static_cast<TBitmap*>(KeptPicture(APanel, R, true));
    // Smoothing resamples into a bitmap of exactly R's size and then draws it unscaled; otherwise
    // the canvas stretches the cached bitmap itself.
    if (FSmoothBitmap) {
        TBitmap smooth;
        smooth.SetPixelFormat(pf24bit);
        smooth.SetSize(R.Right - R.Left, R.Bottom - R.Top);
        SmoothStretch(bitmap, &smooth, ssBestQuality);
        Canvas->Draw(R.Left, R.Top, &smooth);
    } else {
        Canvas->StretchDraw(R, bitmap);
    }
}

// Keeps one picture per panel and reuses it while size, kind, paper colour, the panel's change
// count and the total series point count all match. Metafiles key on white, so changing the paper
// colour does not rebuild them.
TGraphic* TRirPreviewPanel::KeptPicture(TCustomRirPanel* APanel, const TRect& ImageRect, bool Bitmap)
{
    TRect image = ImageRect;
    TPictureKey key;
    key.Size = ScaledPageRect(APanel, image);
    key.AsBitmap = Bitmap;
    key.Paper = Bitmap ? FPaperColor : clWhite;
    key.Changes = APanel->Changes();
    // Fast lines may draw a new point straight onto their chart without invalidating it.
    if (auto* chart = dynamic_cast<TCustomAxisPanel*>(APanel))
        for (int i = 0; i < chart->SeriesCount(); ++i)
            key.Points += chart->GetSeries(i)->Count();
    auto kept = std::find_if(
        FPictures.begin(), FPictures.end(), [APanel](const TKeptPicture& k) { return k.Panel == APanel; });
    // Reuse requires a picture to be present; an entry left empty by a failed build never matches.
    if (kept != FPictures.end() && kept->Picture && kept->Key == key)
        return kept->Picture.get();
    // The first request for a panel adds an empty entry, which is filled below.
    if (kept == FPictures.end())
        kept = FPictures.insert(FPictures.end(), TKeptPicture {APanel, {}, nullptr});
    // The old picture goes first: a day-long chart's picture is large.
    kept->Picture.reset();
    std::unique_ptr<TGraphic> picture;
    // If creation throws, the entry keeps a null picture and the next call builds it again.
    if (Bitmap)
        picture.reset(GetPrintingBitmap(APanel));
    else
        picture.reset(APanel->RirCreateMetafile(true, key.Size));
    kept->Picture = std::move(picture);
    kept->Key = key;
    return kept->Picture.get();
}

// Removes every cache entry for the panel; the comparison is by address only.
void TRirPreviewPanel::ForgetPicture(const TCustomRirPanel* APanel)
{
    std::erase_if(FPictures, [APanel](const TKeptPicture& k) { return k.Panel == APanel; });
}

// ---------------------------------------------------------------------------------------------------
// Printing

void TRirPreviewPanel::Print()
{
    // With no linked panel, no document is started.
    if (FPanels.Count() == 0)
        return;
    TWaitCursor wait;
    CheckPrinterOrientation();
    TPrinter* printer = Printer();
    TCustomRirPanel* main = Panel();
    // The main panel's name is used only when Title is empty and the name is not; otherwise Title,
    // possibly empty.
    printer->Title = !FTitle.IsEmpty() || main->Name().IsEmpty() ? FTitle : main->Name();
    printer->BeginDoc();
    try {
        for (int i = 0; i < FPanels.Count(); ++i) {
            TCustomRirPanel* panel = FPanels.Get(i);
            // Each panel goes to its own print rectangle; no new page is started between panels,
            // so all share one page.
            const TRect r = panel->ChartPrintRect();
            if (FAsBitmap)
                SendAsBitmap(panel, printer->Canvas(), r);
            else
                panel->PrintPartialCanvas(printer->Canvas(), r);
        }
        if (OnAfterDraw)
            OnAfterDraw(this);
    } catch (...) {
        // Nothing half-printed goes to the printer.
        if (printer->Printing())
            printer->Abort();
        throw;
    }
    // The document is ended only after every panel succeeded.
    printer->EndDoc();
}

// ---------------------------------------------------------------------------------------------------
// Start-up

void InitializeRirPreviewPanel()
{
    // Registration lets form and stream loading create the panel by class name.
    RegisterClassesOf<TRirPreviewPanel>();
}

void FinalizeRirPreviewPanel()
{
    // Undoes the registration made by InitializeRirPreviewPanel.
    UnRegisterClass(TRirPreviewPanel::StaticClass());
}
