#pragma once

// The annotation tool: a framed text box on the chart, at a corner of the panel or at a place of
// its own, with an optional callout to any point. Included through chart/series/RirTools.h only.

#include "chart/engine/Chart.h"
#include "chart/engine/RirProCo.h"

// The box of an annotation: a framed box that the chart places, or the user at Left, Top.
class TRirShapePosition : public TRirCustomShapePosition {
    KELVANOR_CLASS(TRirShapePosition, TRirCustomShapePosition)
public:
    explicit TRirShapePosition(TCustomRirPanel* AOwner = nullptr)
        : TRirCustomShapePosition(AOwner)
    {
    }
};

// The line or arrow from an annotation's box to a point of the panel (pixels).
class TAnnotationCallout : public TCallout {
    KELVANOR_CLASS(TAnnotationCallout, TCallout)
public:
    TAnnotationCallout();

    // The positions, then the callout's settings.
    void Assign(TPersistent* Source) override;

    int XPosition() const { return FXPosition; }
    void SetXPosition(int Value);
    int YPosition() const { return FYPosition; }
    void SetYPosition(int Value);
    int ZPosition() const { return FZPosition; }
    void SetZPosition(int Value);

    // The middle of the side of R that faces P, or the corner when P lies diagonally off R.
    static TPoint CloserPoint(const TRect& R, const TPoint& P);

private:
    void SetPosition(int& Field, int Value);

    int FXPosition = 0;
    int FYPosition = 0;
    int FZPosition = 0;
};

enum TAnnotationPosition { ppLeftTop, ppLeftBottom, ppRightTop, ppRightBottom };
extern const TEnumInfo AnnotationPositionNames;

class TAnnotationTool;
using TAnnotationClick
    = Event<void(TAnnotationTool* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// A framed text box drawn after the chart: at a corner of the panel while it has no place of its
// own, else at Left, Top in pixels or in percent of the panel.
class TAnnotationTool : public TRirCustomTool {
    KELVANOR_CLASS(TAnnotationTool, TRirCustomTool)
public:
    explicit TAnnotationTool(TComponent* AOwner);
    ~TAnnotationTool() override;

    AnsiString GetEditorClass() const override { return "TAnnotationToolEdit"; }
    AnsiString Description() const override { return RirMsg_AnnotationTool; }
    // Gives the box and the callout the same panel.
    void SetParentChart(TCustomAxisPanel* Value) override;
    void ChartEvent(TChartToolEvent Event) override;
    void ChartMouseEvent(
        TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // The text drawn; descendants may supply another one.
    virtual AnsiString GetText() const { return FText; }

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value) { SetBooleanProperty(FAutoSize, Value); }
    TAnnotationCallout* Callout() const { return FCallout; }
    void SetCallout(TAnnotationCallout* Value) { FCallout->Assign(Value); }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value) { FCursor = Value; }
    TAnnotationPosition Position() const { return FPosition; }
    // Back to that corner: the box loses its own place.
    void SetPosition(TAnnotationPosition Value);
    TRirUnits PositionUnits() const { return FPositionUnits; }
    void SetPositionUnits(TRirUnits Value);
    TRirShapePosition* Shape() const { return FShape; }
    void SetShape(TRirShapePosition* Value) { FShape->Assign(Value); }
    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& Value) { SetStringProperty(FText, Value); }
    TAlignment TextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(TAlignment Value);

    // The box's size; setting one switches AutoSize off.
    int GetWidth() const;
    void SetWidth(int Value);
    int GetHeight() const;
    void SetHeight(int Value);
    bool IsSizeStored() const { return !FAutoSize; }
    // Moves the box to a place of its own, keeping its size.
    int GetLeft() const { return FShape->GetLeft(); }
    void SetLeft(int Value);
    int GetTop() const { return FShape->GetTop(); }
    void SetTop(int Value);

    // The box rectangle, the number of text lines and where the text starts.
    TRect GetBounds(int& NumLines, int& X, int& Y);
    bool Clicked(int X, int Y);
    // The box, its text and the callout.
    void DrawText();

    TAnnotationClick OnClick;

private:
    bool FAutoSize = true;
    TAnnotationCallout* FCallout = nullptr;
    TCursor FCursor = crDefault;
    TAnnotationPosition FPosition = ppLeftTop;
    TRirUnits FPositionUnits = muPixels;
    TRirShapePosition* FShape = nullptr;
    AnsiString FText;
    TAlignment FTextAlignment = taLeftJustify;
};
