#pragma once

// The print preview panel: a sheet of paper in the printer page's proportions, with a shadow, and the
// chart panels placed inside their print margins as they come out on paper. The user drags the
// dotted margin lines (or the whole image) with the mouse; Print prints the same layout.

#include "chart/engine/RirProcs.h"
#include "chart/engine/RirShadow.h"

#include <memory>
#include <vector>

// The margin lines' pen: a chart pen with nothing of its own.
class TPreviewChartPen : public TChartPen {
    KELVANOR_CLASS(TPreviewChartPen, TChartPen)
public:
    TPreviewChartPen();
};

enum TRirPreviewPanelOrientation { ppoDefault, ppoPortrait, ppoLandscape };
extern const TEnumInfo RirPreviewPanelOrientationNames;

// The chart panels a preview shows, in order; only the first is its main Panel.
class TRirPanelsList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TCustomRirPanel* Get(int Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
    void Put(int Index, TCustomRirPanel* Value) { FItems.at(static_cast<std::size_t>(Index)) = Value; }
    int IndexOf(const TCustomRirPanel* Value) const;
    void Add(TCustomRirPanel* Value) { FItems.push_back(Value); }
    void Delete(int Index);
    void Remove(const TCustomRirPanel* Value);

private:
    std::vector<TCustomRirPanel*> FItems;
};

// What the mouse is over: nothing, a side (left, top, right, bottom), the inside of the image, or a
// corner (top-left, top-right, bottom-left, bottom-right).
enum TPreviewDragMode {
    pdmNone,
    pdmLeft,
    pdmTop,
    pdmRight,
    pdmBottom,
    pdmMove,
    pdmTopLeft,
    pdmTopRight,
    pdmBottomLeft,
    pdmBottomRight
};

using TRirChangeMarginsEvent
    = Event<void(TObject* Sender, bool DisableProportional, const TRect& NewMargins)>;
using TRirGetPaperRect = Event<void(TObject* Sender, TRect& Paper)>;

class TRirPreviewPanel : public TCustomRirPanelExtended {
    KELVANOR_CLASS(TRirPreviewPanel, TCustomRirPanelExtended)
public:
    explicit TRirPreviewPanel(TComponent* AOwner);
    ~TRirPreviewPanel() override;

    void InternalDraw(const TRect& UserRect) override;

    // --- Published properties ----------------------------------------------------------------
    bool AllowResize() const { return FAllowResize; }
    void SetAllowResize(bool Value) { FAllowResize = Value; }
    bool AllowMove() const { return FAllowMove; }
    void SetAllowMove(bool Value) { FAllowMove = Value; }
    bool AsBitmap() const { return FAsBitmap; }
    void SetAsBitmap(bool Value);
    bool DragImage() const { return FDragImage; }
    void SetDragImage(bool Value) { FDragImage = Value; }
    TPreviewChartPen* Margins() const { return FMargins.get(); }
    void SetMargins(TPreviewChartPen* Value);
    TRirPreviewPanelOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TRirPreviewPanelOrientation Value);
    TCustomRirPanel* Panel() const { return FPanels.Count() > 0 ? FPanels.Get(0) : nullptr; }
    void SetPanel(TCustomRirPanel* Value);
    TColor PaperColor() const { return FPaperColor; }
    void SetPaperColor(TColor Value);
    TRirShadow* PaperShadow() const { return FPaperShadow.get(); }
    void SetPaperShadow(TRirShadow* Value);
    TColor ShadowColor() const { return FPaperShadow->Color(); }
    void SetShadowColor(TColor Value) { FPaperShadow->SetColor(Value); }
    int ShadowSize() const { return FPaperShadow->GetSize(); }
    void SetShadowSize(int Value) { FPaperShadow->SetSize(Value); }
    bool ShowImage() const { return FShowImage; }
    void SetShowImage(bool Value);
    bool SmoothBitmap() const { return FSmoothBitmap; }
    void SetSmoothBitmap(bool Value);
    AnsiString Title() const { return FTitle; }
    void SetTitle(const AnsiString& Value) { FTitle = Value; }
    TRirChangeMarginsEvent OnChangeMargins;
    TRirGetPaperRect OnGetPaperRect;

    TRirPanelsList& Panels() { return FPanels; }

    // --- Layout and output -------------------------------------------------------------------
    // The sheet and the main panel's image, as the last drawing computed them.
    TRect PaperRect() const { return FPaperRect; }
    TRect ImageRect() const { return FImageRect; }
    // The sheet rectangle for the current client size and printer page.
    TRect CalcPaperRect();
    // The rectangle the panel's print margins leave of the sheet (15 % each without a panel).
    void CalcImagePrintMargins(TCustomRirPanel* APanel, TRect& R);
    // Applies Orientation to the printer.
    void CheckPrinterOrientation();
    TPreviewDragMode WhereIsCursor(int X, int Y) const;
    // A new bitmap (24 bits, PaperColor behind) of the panel as it prints; the caller frees it.
    TBitmap* GetPrintingBitmap(TCustomRirPanel* APanel);
    void SendAsBitmap(TCustomRirPanel* APanel, TCanvas* ACanvas, const TRect& R);
    void SendAsBitmap(TCustomRirPanel* APanel, const TRect& R);
    // One print job with every listed panel in its print rectangle.
    void Print();

    // The drag in progress (pdmNone when none).
    TPreviewDragMode DragMode() const { return FDragMode; }

    // Mouse entry points (the toolkit calls them; tests drive them too).
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // What a panel's picture on the sheet is made from. The picture does not depend on the
    // preview's size: a paint whose panel shows the same as at the last one (a resize, a margin
    // dragged) scales the picture kept then instead of drawing the whole chart again.
    struct TPictureKey {
        unsigned long long Changes = 0;
        long long Points = 0;
        TRect Size;
        bool AsBitmap = false;
        TColor Paper = clWhite;
        bool operator==(const TPictureKey&) const = default;
    };
    struct TKeptPicture {
        TCustomRirPanel* Panel = nullptr;
        TPictureKey Key;
        std::unique_ptr<TGraphic> Picture;
    };
    // The panel's picture (its metafile, or its printing bitmap) as it shows now, made again only
    // when what it is made from changed.
    TGraphic* KeptPicture(TCustomRirPanel* APanel, const TRect& ImageRect, bool Bitmap);
    void ForgetPicture(const TCustomRirPanel* APanel);
    void DrawMarginLines();
    void MarginsChanged();
    // The panel's page rectangle scaled as a metafile print scales it.
    TRect ScaledPageRect(TCustomRirPanel* APanel, TRect& ImageRect);

    TRirPanelsList FPanels;
    bool FAllowResize = true;
    bool FAllowMove = true;
    bool FAsBitmap = false;
    bool FDragImage = false;
    std::unique_ptr<TPreviewChartPen> FMargins;
    TRirPreviewPanelOrientation FOrientation = ppoDefault;
    TColor FPaperColor = clWhite;
    std::unique_ptr<TRirShadow> FPaperShadow;
    bool FShowImage = true;
    bool FSmoothBitmap = true;
    AnsiString FTitle;
    TRect FPaperRect;
    TRect FImageRect;
    TPreviewDragMode FDragMode = pdmNone;
    TPoint FMoveStart;
    TRect FMoveRect;
    std::vector<TKeptPicture> FPictures;
};

// The page's size in printer pixels, or the screen's when no printer can tell.
TSize RirPreviewPageSize();

void InitializeRirPreviewPanel();
void FinalizeRirPreviewPanel();
