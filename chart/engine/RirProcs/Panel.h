#pragma once

// The windowed chart panel: buffered painting through the chart canvas, the chart rectangle from
// the margins, bevels and rounded border, mouse and 3-D events for listeners, output to bitmaps,
// metafiles, the clipboard and the printer; the extended panel with zoom and panning settings,
// background gradient and back picture; the listener list and the base of data exporters.
// Included through chart/engine/RirProcs.h only.

#include "chart/engine/RirCanvas.h"
#include "chart/engine/RirGradient.h"
#include "chart/engine/RirShadow.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Printers.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/Lists.h"

#include <cstdint>
#include <memory>
#include <string>

class TCustomRirPanel;
class TCanvas3D;
class TStream;

// ---------------------------------------------------------------------------------------------------
// Library switches of the panel.

extern bool RirClipWhenPrinting; // true: clipping is allowed while printing
extern bool RirClipWhenMetafiling; // true: clipping is allowed while drawing into a metafile
extern bool RirEraseBack; // false: the window never erases the chart's background
extern bool PrintRirPanel; // false: bevels and the panel frame are left out of printed charts

enum TRirUnits { muPercent, muPixels };
extern const TEnumInfo RirUnitsNames;

// ---------------------------------------------------------------------------------------------------
// Chart events and their listeners.

class TRirEvent : public TObject {
    KELVANOR_CLASS(TRirEvent, TObject)
public:
    // Filled by the panel that broadcasts the event.
    TCustomRirPanel* Sender = nullptr;
};

enum TRirMouseEventKind { meDown, meUp, meMove };

class TRirMouseEvent : public TRirEvent {
    KELVANOR_CLASS(TRirMouseEvent, TRirEvent)
public:
    TRirMouseEventKind Event = meDown;
    TMouseButton Button = mbLeft;
    TShiftState Shift;
    int X = 0;
    int Y = 0;
};

// The 3-D view of the panel was switched on or off.
class TRirView3DEvent : public TRirEvent {
    KELVANOR_CLASS(TRirView3DEvent, TRirEvent)
};

class IRirEventListener {
public:
    virtual ~IRirEventListener() = default;
    virtual void RirEvent(TRirEvent* Event) = 0;
};

// The listeners of one panel. The list does not own them: whoever adds a listener removes it before
// the listener goes away. A listener is never held twice.
class TRirEventListeners : public TList {
    KELVANOR_CLASS(TRirEventListeners, TList)
public:
    // The index of the listener, appended when it is not in the list yet.
    int Add(IRirEventListener* Listener);
    // The index it had, -1 when it was not in the list.
    int Remove(IRirEventListener* Listener);
    // Index 0..Count-1.
    IRirEventListener* Get(int Index) const;
    IRirEventListener* operator[](int Index) const { return Get(Index); }
};

// ---------------------------------------------------------------------------------------------------
// Zoom and panning.

// The state of one mouse drag (client pixels).
class TZoomPanning : public TPersistent {
    KELVANOR_CLASS(TZoomPanning, TPersistent)
public:
    TZoomPanning() = default;
    // Starts a drag at (X, Y): both corners there.
    void Activate(int X, int Y);
    // Orders the corners: X0 <= X1 and Y0 <= Y1.
    void Check();

    bool Active = false;
    int X0 = 0;
    int Y0 = 0;
    int X1 = 0;
    int Y1 = 0;
};

class TRirZoomPen : public TChartPen {
    KELVANOR_CLASS(TRirZoomPen, TChartPen)
public:
    explicit TRirZoomPen(TNotifyEvent changeHandler = nullptr);
    TColor DefaultColor = clWhite;
    bool IsColorStored() const { return Color() != DefaultColor; }
};

class TRirZoomBrush : public TChartBrush {
    KELVANOR_CLASS(TRirZoomBrush, TChartBrush)
public:
    explicit TRirZoomBrush(TNotifyEvent changeHandler = nullptr);
};

enum TRirZoomDirection { tzdHorizontal, tzdVertical, tzdBoth };
extern const TEnumInfo RirZoomDirectionNames;

// The zoom settings of a panel; the chart control reads them while it zooms with the mouse.
class TRirZoom : public TZoomPanning {
    KELVANOR_CLASS(TRirZoom, TZoomPanning)
public:
    TRirZoom();
    ~TRirZoom() override;

    // Copies everything but MinimumPixels and UpLeftZooms from another zoom; ignores other sources.
    void Assign(TPersistent* Source) override;

    bool Allow() const { return FAllow; }
    void SetAllow(bool Value) { FAllow = Value; }
    bool Animated() const { return FAnimated; }
    void SetAnimated(bool Value) { FAnimated = Value; }
    int AnimatedSteps() const { return FAnimatedSteps; }
    void SetAnimatedSteps(int Value) { FAnimatedSteps = Value; }
    TRirZoomDirection Direction() const { return FDirection; }
    void SetDirection(TRirZoomDirection Value) { FDirection = Value; }
    TShiftState KeyShift() const { return FKeyShift; }
    void SetKeyShift(TShiftState Value) { FKeyShift = Value; }
    int MinimumPixels() const { return FMinimumPixels; }
    void SetMinimumPixels(int Value) { FMinimumPixels = Value; }
    TMouseButton MouseButton() const { return FMouseButton; }
    void SetMouseButton(TMouseButton Value) { FMouseButton = Value; }
    bool UpLeftZooms() const { return FUpLeftZooms; }
    void SetUpLeftZooms(bool Value) { FUpLeftZooms = Value; }

    // Created on first read. The setters copy the given settings; null frees the owned object.
    TRirZoomBrush* GetBrush();
    void SetBrush(TRirZoomBrush* Value);
    TRirZoomPen* GetPen();
    void SetPen(TRirZoomPen* Value);
    TRirZoomBrush* Brush() { return GetBrush(); }
    TRirZoomPen* Pen() { return GetPen(); }
    // The owned objects as they are (null before the first read).
    TRirZoomBrush* BrushField() const { return FBrush.get(); }
    TRirZoomPen* PenField() const { return FPen.get(); }

private:
    bool FAllow = true;
    bool FAnimated = false;
    int FAnimatedSteps = 8;
    std::unique_ptr<TRirZoomBrush> FBrush;
    TRirZoomDirection FDirection = tzdBoth;
    TShiftState FKeyShift;
    int FMinimumPixels = 16;
    TMouseButton FMouseButton = mbLeft;
    std::unique_ptr<TRirZoomPen> FPen;
    bool FUpLeftZooms = false;
};

enum TPanningMode { pmNone, pmHorizontal, pmVertical, pmBoth };
extern const TEnumInfo PanningModeNames;

enum TRirBackImageMode { pbmStretch, pbmTile, pbmCenter, pbmCustom };
extern const TEnumInfo RirBackImageModeNames;

// The back picture of a panel. Its settings repaint the panel through the picture's OnChange.
class TBackImage : public TPicture {
    KELVANOR_CLASS(TBackImage, TPicture)
public:
    TBackImage();

    void Assign(TPersistent* Source) override;

    bool Inside() const { return FInside; }
    void SetInside(bool Value);
    int Left() const { return FLeft; }
    void SetLeft(int Value);
    TRirBackImageMode Mode() const { return FMode; }
    void SetMode(TRirBackImageMode Value);
    int Top() const { return FTop; }
    void SetTop(int Value);

private:
    void NotifyChange();

    bool FInside = false;
    int FLeft = 0;
    TRirBackImageMode FMode = pbmStretch;
    int FTop = 0;
};

// ---------------------------------------------------------------------------------------------------
// Panels.

// The toolkit's panel as every chart-like panel uses it: it never shows a caption. (The toolkit
// never derives a caption from the component name, so nothing has to be switched off here.)
class TCustomPanelNoCaption : public TCustomPanel {
    KELVANOR_CLASS(TCustomPanelNoCaption, TCustomPanel)
public:
    explicit TCustomPanelNoCaption(TComponent* AOwner);
};

// A part of the panel's drawing on its own canvas (the legend, a title) that a live chart draws the
// same at every drawing: its pixels are kept once it showed the same twice in a row, and put back
// while it still does. The key says, as bytes, what the part draws and what lies under it; an
// empty key keeps nothing.
class TKeptDrawing {
public:
    // Writes the kept pixels back into dc's image when Key is the key they were kept under; false,
    // writing nothing, otherwise.
    bool PutBack(HDC dc, const std::string& Key) const;
    // After the part was drawn anew with Key: keeps the pixels of Area when Key is also the key of
    // the drawing before and the part may be kept (CanKeep), else forgets what it kept.
    void Drawn(HDC dc, const std::string& Key, bool CanKeep, const TRect& Area);
    // Where the kept pixels lie.
    const TRect& Area() const { return FArea; }
    // The key of the part's last drawing on the panel's own canvas, drawn or put back.
    const std::string& LastKey() const { return FLastKey; }

private:
    TSurfacePatch FPixels;
    TRect FArea;
    std::string FKey;
    std::string FLastKey;
};

// Raised before a chart is drawn onto a printer canvas; the handler may move the rectangle.
using TRirPrintEvent = Event<void(TObject* Sender, TCanvas* Canvas, TRect& Rect)>;

class TCustomRirPanel : public TCustomPanelNoCaption {
    KELVANOR_CLASS(TCustomRirPanel, TCustomPanelNoCaption)
public:
    explicit TCustomRirPanel(TComponent* AOwner);
    ~TCustomRirPanel() override;

    // Only from another panel; anything else raises the toolkit's assignment error.
    void Assign(TPersistent* Source) override;
    void DefineProperties(TFiler* Filer) override;
    void Loaded() override;

    // --- Drawing -------------------------------------------------------------------------------
    virtual TColor GetBackColor();
    // The whole drawing of a chart, between the set-up of the canvas and the copy of its image.
    virtual void InternalDraw(const TRect& UserRect);
    // Pens, brushes, fonts and gradients of chart parts call it when they change.
    virtual void CanvasChanged(TObject* Sender);
    // Draws the chart onto any canvas into the rectangle.
    virtual void Draw(TCanvas* UserCanvas, const TRect& UserRect);
    // Draws the chart onto the panel's own canvas.
    void Draw();
    // (0, 0, Width, Height) without a parent control, else the client rectangle.
    virtual TRect GetRectangle();
    // Marks the chart's picture stale and asks for a paint; nothing while AutoRepaint is off.
    void Invalidate() override;
    // How many times the panel was invalidated: a picture made of it still shows it as it is while
    // the number stays the same.
    unsigned long long Changes() const { return FChanges; }
    // Invalidate, then paint at once.
    void Repaint() override;
    // Keeps ChartRect inside DrawBounds at the left and top and never empty; recomputes its size
    // and centre.
    void ReCalcWidthHeight();
    // The chart rectangle that the margins, bevels and border leave of DrawBounds.
    TRect CalcChartRectFromMargins() const;

    // --- Typed setters: store the value and invalidate, only when it differs ------------------
    void SetIntegerProperty(int& Field, int Value);
    void SetBooleanProperty(bool& Field, bool Value);
    void SetColorProperty(TColor& Field, TColor Value);
    void SetDoubleProperty(double& Field, double Value);
    void SetStringProperty(AnsiString& Field, const AnsiString& Value);

    // --- Properties ----------------------------------------------------------------------------
    int GetMargin(int Index) const;
    void SetMargin(int Index, int Value);
    int MarginLeft() const { return GetMargin(0); }
    int MarginTop() const { return GetMargin(1); }
    int MarginRight() const { return GetMargin(2); }
    int MarginBottom() const { return GetMargin(3); }
    void SetMarginLeft(int Value) { SetMargin(0, Value); }
    void SetMarginTop(int Value) { SetMargin(1, Value); }
    void SetMarginRight(int Value) { SetMargin(2, Value); }
    void SetMarginBottom(int Value) { SetMargin(3, Value); }
    TRirUnits MarginUnits() const { return FMarginUnits; }
    void SetMarginUnits(TRirUnits Value);
    // Pixels that only the drawings on the panel's own control leave free at each side of the
    // chart rectangle, besides the margins: room a window makes for the moment (for an axis' end
    // labels that a legend it moved away no longer has). Neither stored nor copied, so files,
    // pictures and printouts keep the margins alone.
    const TRect& ControlMargins() const { return FControlMargins; }
    void SetControlMargins(const TRect& Value);

    bool View3D() const { return FView3D; }
    // Broadcasts a TRirView3DEvent when the value changes.
    void SetView3D(bool Value);
    TView3DOptions* View3DOptions() const { return FView3DOptions.get(); }
    void SetView3DOptions(TView3DOptions* Value);
    TRirShadow* Shadow() const { return FShadow.get(); }
    void SetShadow(TRirShadow* Value);
    TChartHiddenPen* Border() const { return FBorder.get(); }
    void SetBorder(TChartHiddenPen* Value);
    int BorderRound() const { return FBorderRound; }
    void SetBorderRound(int Value);
    // The older border switch: bsSingle exactly when Border is visible.
    TBorderStyle GetBorderStyle() const;
    void SetBorderStyle(TBorderStyle Value);
    bool BufferedDisplay() const;
    void SetBufferedDisplay(bool Value);
    bool GetBufferedDisplay() const { return BufferedDisplay(); }
    bool Monochrome() const;
    void SetMonochrome(bool Value);
    bool GetMonochrome() const { return Monochrome(); }
    bool PrintProportional() const { return FPrintProportional; }
    void SetPrintProportional(bool Value) { FPrintProportional = Value; }

    // Replaces the chart canvas (nil is ignored); the new one takes the old one's settings.
    void SetInternalCanvas(TCanvas3D* NewCanvas);
    // Selects the fill of a shape; keeps a hatch visible when its colour equals the back colour.
    void SetBrushCanvas(TColor AColor, TChartBrush* ABrush, TColor ABackColor);
    // The mouse position in client pixels.
    TPoint GetCursorPos() const;
    // Whether drawing may be clipped (screen, printer or metafile, by the library switches).
    bool CanClip();
    bool IsScreenHighColor();
    // Draws the border pen and the bevels inside Rect, which shrinks by what they take.
    virtual void DrawPanelBevels(TRect& Rect);

    // --- Listeners -----------------------------------------------------------------------------
    void RemoveListener(IRirEventListener* Listener);
    // Sends the event to every listener in list order (a cancelled mouse event stops early) and
    // returns it. The caller owns the event.
    TRirEvent* BroadcastRirEvent(TRirEvent* Event);
    void BroadcastMouseEvent(TRirMouseEventKind Kind, TMouseButton Button, TShiftState Shift, int X, int Y);

    // --- Output (PanelOutput.cpp) --------------------------------------------------------------
    // Draws with the off-screen buffer switched off for the call.
    void NonBufferDraw(TCanvas* ACanvas, const TRect& ARect);
    // NonBufferDraw with the canvas' metafiling flag set.
    void DrawToMetaCanvas(TCanvas* ACanvas, const TRect& ARect);
    // A new bitmap of the rectangle's size with the chart drawn into it; the caller frees it.
    TBitmap* RirCreateBitmap(TColor ABackColor, const TRect& ARect, TPixelFormat APixelFormat);
    void SaveToBitmapFile(const AnsiString& FileName);
    void SaveToBitmapFile(const AnsiString& FileName, const TRect& R);
    void CopyToClipboardBitmap();
    void CopyToClipboardBitmap(const TRect& R);
    // A new metafile (at least 1 x 1) with the chart drawn into it; the caller frees it.
    TMetafile* RirCreateMetafile(bool Enhanced, const TRect& R);
    void SaveToMetafile(const AnsiString& FileName);
    void SaveToMetafileEnh(const AnsiString& FileName);
    void SaveToMetafileRect(bool Enhanced, const AnsiString& FileName, const TRect& R);
    void CopyToClipboardMetafile(bool Enhanced);
    void CopyToClipboardMetafile(bool Enhanced, const TRect& R);

    void PrintPortrait();
    void PrintLandscape();
    // Prints with the printer in that orientation; the printer's orientation is restored.
    void PrintOrientation(TPrinterOrientation Orientation);
    // One printer document with the chart in ChartPrintRect.
    void Print();
    void PrintRect(const TRect& R);
    // Into the current printer page; begins and ends no document.
    void PrintPartial(const TRect& R);
    void PrintPartialCanvas(TCanvas* PrintCanvas, const TRect& PrinterRect);
    // As above, laid out as if the chart were AppRect's size on screen instead of its own: a
    // caller that gives AppRect the proportions of PrinterRect gets texts and lines undistorted.
    void PrintPartialCanvas(TCanvas* PrintCanvas, const TRect& PrinterRect, const TRect& AppRect);
    // Screen-to-page scaling of a print: R becomes logical units; raises ChartException for an
    // empty R or AppRect (there is no scale for them).
    void CalcMetaBounds(
        TRect& R, const TRect& AppRect, int& WinWidth, int& WinHeight, int& ViewWidth, int& ViewHeight);
    // The printer rectangle (device pixels) of the print margins; with PrintProportional the
    // margins are computed first.
    TRect ChartPrintRect();
    // Print margins (percent, never negative) that keep the chart's proportions on the page.
    TRect CalcProportionalMargins();

    // --- Fields --------------------------------------------------------------------------------
    bool ZOrderEnabled = true;
    // Property changes invalidate the panel (off while it is built and while it draws).
    bool AutoRepaint = false;
    // A handler took the current mouse event: later listeners and the chart's own handling skip it.
    bool MouseCancelled = false;
    // Where the chart draws, as the canvas' InitWindow returned it.
    TRect DrawBounds;
    TRect ChartRect;
    int ChartRectWidth = 0;
    int ChartRectHeight = 0;
    int ChartRectCenterX = 0;
    int ChartRectCenterY = 0;
    // The control's own canvas; the chart canvas paints onto it.
    TCanvas* PanelCanvas = nullptr;
    int DepthOffsetX = 0;
    int DepthOffsetY = 0;
    TRirPrintEvent OnBeforePrint;
    // Restored when the mouse leaves the panel.
    TCursor SavedCursor = crDefault;
    // The panning drag (owned).
    TZoomPanning* PanningState = nullptr;
    // The panel draws onto a printer canvas.
    bool Printing = false;
    // While the panel draws itself onto its own canvas, which keeps every drawing until the next:
    // a part that shows the same as in the last drawing may be left as it is there.
    bool DrawingOwnCanvas() const { return FDrawingOwnCanvas; }
    // The stages of a drawing that may cover the panel's background: the plot's back wall, and a
    // legend put back as it was.
    enum TBackgroundCover { bcPlot, bcLegend };
    // While the panel draws on its own canvas, a stage that has painted Area completely and
    // opaquely says so: the next drawing there leaves the panel's background out under Area (the
    // stage paints over it again). A stage that does not cover it the next time fills it first
    // (FillBackgroundHole); when none did, the drawing is made again whole.
    void CoverBackground(const TRect& Area, TBackgroundCover Which = bcPlot);
    // What the panel's background leaves out for Which in the drawing under way; empty for nothing.
    const TRect& BackgroundHole(TBackgroundCover Which = bcPlot) const { return FHoles[Which].now; }
    // Paints the panel's background into what it left out for Which, for a stage that does not
    // cover it this time; before anything else draws there.
    void FillBackgroundHole(TBackgroundCover Which);
    // Left, top, right, bottom in percent of the printed page.
    TRect PrintMargins {15, 15, 15, 15};
    // Makes the logical drawing size this much smaller on paper (text and lines larger).
    int PrintShrinkPercent = 0;
    // Told of every chart event (owned list, listeners not owned).
    TRirEventListeners* Listeners = nullptr;
    bool RegionBusy = false;
    // The chart canvas (owned).
    TCanvas3D* Canvas = nullptr;

protected:
    void Paint() override;
    // The chart paints its whole area: the window erases nothing unless RirEraseBack is set.
    void EraseBackground() override;
    void Resized() override;
    void ColorChanged() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    // The cursor returns to SavedCursor and panning stops.
    void MouseLeave() override;
    // Raised by the panel when the system colours change.
    void SysColorChange();
    void AssignTo(TPersistent* Dest) override;
    // Applies the rounded window region (BorderRound) when the panel has a parent.
    void ApplyBorderRound();
    // Paints the panel's own background into Area alone; false when it cannot.
    virtual bool FillBackgroundArea(const TRect& /*Area*/) { return false; }

private:
    void ReadBorderStyle(TReader* Reader);

    std::unique_ptr<TChartHiddenPen> FBorder;
    int FBorderRound = 0;
    int FMargins[4] = {3, 4, 3, 4};
    TRirUnits FMarginUnits = muPercent;
    TRect FControlMargins {0, 0, 0, 0};
    bool FPrintProportional = true;
    std::unique_ptr<TRirShadow> FShadow;
    bool FView3D = true;
    std::unique_ptr<TView3DOptions> FView3DOptions;
    // The control's canvas holds the last complete drawing (at that size) and what was drawn on
    // it since.
    bool FSurfaceValid = false;
    TSize FSurfaceSize;
    unsigned long long FChanges = 0;
    bool FDrawingOwnCanvas = false;
    // Per stage: left out of the background in the drawing under way and whether the stage
    // covered it; what it covered in the last drawing on the own canvas (at FHoleBounds).
    struct THole {
        TRect now;
        bool covered = false;
        TRect next;
    };
    THole FHoles[2];
    TRect FHoleBounds;
};

// The panel with zoom and panning settings, background gradient and back picture.
class TCustomRirPanelExtended : public TCustomRirPanel {
    KELVANOR_CLASS(TCustomRirPanelExtended, TCustomRirPanel)
public:
    explicit TCustomRirPanelExtended(TComponent* AOwner);
    ~TCustomRirPanelExtended() override;

    void Assign(TPersistent* Source) override;
    void DefineProperties(TFiler* Filer) override;

    TPanningMode AllowPanning() const { return FAllowPanning; }
    void SetAllowPanning(TPanningMode Value) { FAllowPanning = Value; }
    TRirZoom* Zoom() const { return FZoom.get(); }
    void SetZoom(TRirZoom* Value);
    // Shortcuts to Zoom (no repaint).
    bool GetAllowZoom() const { return FZoom->Allow(); }
    void SetAllowZoom(bool Value) { FZoom->SetAllow(Value); }
    bool GetAnimatedZoom() const { return FZoom->Animated(); }
    void SetAnimatedZoom(bool Value) { FZoom->SetAnimated(Value); }
    int GetAnimatedZoomSteps() const { return FZoom->AnimatedSteps(); }
    void SetAnimatedZoomSteps(int Value) { FZoom->SetAnimatedSteps(Value); }

    // Created on first read; the setters copy the given object, null frees the owned one.
    TRirGradient* GetGradient();
    void SetGradient(TRirGradient* Value);
    TBackImage* GetBackImage();
    void SetBackImage(TBackImage* Value);
    TRirGradient* Gradient() { return GetGradient(); }
    TBackImage* BackImage() { return GetBackImage(); }
    // The owned objects as they are (null before the first read).
    TRirGradient* GradientField() const { return FGradient.get(); }
    TBackImage* BackImageField() const { return FBackImage.get(); }
    // A back picture exists and holds a graphic.
    bool HasBackImage() const;
    bool GetBackImageInside() const;
    void SetBackImageInside(bool Value);
    TRirBackImageMode GetBackImageMode();
    void SetBackImageMode(TRirBackImageMode Value);
    bool GetBackImageTransp() const;
    void SetBackImageTransp(bool Value);
    // The palette of a bitmap back picture; this platform keeps no palette handles (0).
    virtual std::uintptr_t GetPalette();

    // Fires OnUndoZoom, invalidates, clears Zoomed. The chart control restores its axes first.
    virtual void UndoZoom();
    // Draws (or, drawn again with the same corners, erases) the zoom rectangle.
    void DrawZoomRectangle();
    // The back picture into Rect at depth Z, by its Mode.
    void DrawBitmap(const TRect& Rect, int Z);
    // The panel's background: shadow, fill or gradient, back picture, bevels.
    virtual void FillPanelRect(const TRect& Rect);
    virtual void PanelPaint(const TRect& Rect);

    // The chart shows a zoomed range (set by the chart control, cleared by UndoZoom).
    bool Zoomed = false;
    TNotifyEvent OnAfterDraw;
    TNotifyEvent OnScroll;
    TNotifyEvent OnUndoZoom;
    TNotifyEvent OnZoom;

protected:
    bool FillBackgroundArea(const TRect& Area) override;

private:
    TPanningMode FAllowPanning = pmBoth;
    std::unique_ptr<TRirGradient> FGradient;
    std::unique_ptr<TRirZoom> FZoom;
    std::unique_ptr<TBackImage> FBackImage;
    // Where the panel's background was painted in the drawing under way.
    TRect FFilledRect;
};

// ---------------------------------------------------------------------------------------------------
// Export data.

// The base of exporters that turn chart data into text: a descendant says what the text is
// (AsString); the base copies it to the clipboard, a stream or a file.
class TRirExportData : public TObject {
    KELVANOR_CLASS(TRirExportData, TObject)
public:
    virtual AnsiString AsString();
    virtual void CopyToClipboard();
    virtual void SaveToFile(const AnsiString& FileName);
    // The bytes of AsString at the stream's position, without length or terminator.
    virtual void SaveToStream(TStream* Stream);
};

// A new 24-bit bitmap of the panel's size: the panel drawn at double size and reduced by averaging
// each 2 x 2 block. The caller frees it.
TBitmap* RirAntiAlias(TCustomRirPanel* Panel);

// Unit start-up of the panel classes: registers them for streaming.
void RegisterRirPanelClasses();
