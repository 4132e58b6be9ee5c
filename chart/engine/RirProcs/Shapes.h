#pragma once

// Framed boxes of a chart: the brush-and-pen base of every framed element, the box with fill,
// gradient, font, shadow, bevel and transparency that titles, legend, walls, marks and axis items
// derive from, its published form, and the box a user may place by hand. Included through
// chart/engine/RirProcs.h only.

#include "chart/engine/RirCanvas.h"
#include "chart/engine/RirGradient.h"
#include "chart/engine/RirShadow.h"
#include "platform/forms/ExtCtrls.h"

class TCustomRirPanel;
class TCanvas3D;

enum TChartObjectShapeStyle { fosRectangle, fosRoundRectangle };
extern const TEnumInfo ChartObjectShapeStyleNames;

enum TTextFormat { ttfNormal, ttfHtml };
extern const TEnumInfo TextFormatNames;

extern const TEnumInfo BevelCutNames;

using TBevelWidth = int;

// The four corners of R turned by Angle degrees about its centre: top-left, top-right,
// bottom-right, bottom-left.
void RectToFourPoints(const TRect& R, double Angle, TPoint* P);

// Anything with a fill brush, a frame pen and a visibility flag that belongs to a chart panel.
// Changes of the brush or the pen repaint the panel.
class TRirCustomShapeBrushPen : public TPersistent {
    KELVANOR_CLASS(TRirCustomShapeBrushPen, TPersistent)
public:
    TRirCustomShapeBrushPen();
    ~TRirCustomShapeBrushPen() override;

    void Assign(TPersistent* Source) override;

    // Only stores the panel; descendants pass it on to their own parts.
    virtual void SetParent(TCustomRirPanel* Value);
    TCustomRirPanel* ParentChart() const { return FParentChart; }

    TChartBrush* Brush() const { return FBrush; }
    TChartPen* Pen() const { return FPen; }
    // The same pen under the name descendants publish it with.
    TChartPen* Frame() const { return FPen; }
    bool Visible() const { return FVisible; }

    // Copy the given object's settings into the owned one.
    void SetBrush(TChartBrush* Value);
    void SetPen(TChartPen* Value);
    void SetFrame(TChartPen* Value) { SetPen(Value); }
    // Through the panel's property setter (repaint on change) when there is a panel.
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    // Invalidates the parent panel, when there is one.
    void Repaint();
    // The change handler of every owned drawing attribute.
    void CanvasChanged(TObject* Sender);

protected:
    // The panel's canvas, or null without a panel (or before the panel has one).
    TCanvas3D* ParentCanvas() const;
    // Whether the panel draws in 3-D; false without a panel.
    bool ParentView3D() const;
    // The panel's colour; clBtnFace without a panel.
    TColor ParentColor() const;

    TChartBrush* FBrush = nullptr;
    TCustomRirPanel* FParentChart = nullptr;
    TChartPen* FPen = nullptr;
    bool FVisible = true;
};

// A framed box: fill colour or gradient, font, drop shadow, bevel, rectangle or rounded rectangle,
// transparency, and the bounds it is drawn in.
class TRirCustomShape : public TRirCustomShapeBrushPen {
    KELVANOR_CLASS(TRirCustomShape, TRirCustomShapeBrushPen)
public:
    explicit TRirCustomShape(TCustomRirPanel* AOwner = nullptr);
    ~TRirCustomShape() override;

    void Assign(TPersistent* Source) override;
    // Reads the shadow settings of older streams ("ShadowColor", "ShadowSize"); never writes them.
    void DefineProperties(TFiler* Filer) override;

    TBevelCut Bevel() const { return FBevel; }
    TBevelWidth BevelWidth() const { return FBevelWidth; }
    TColor Color() const { return FColor; }
    TRirFont* Font() const { return FFont; }
    // The shadow; null only after SetShadow(nullptr).
    TRirShadow* Shadow() const { return FShadow; }
    TChartObjectShapeStyle ShapeStyle() const { return FShapeStyle; }
    TTextFormat TextFormat() const { return FTextFormat; }
    bool Transparent() const { return FTransparent; }
    TRirTransparency Transparency() const { return FTransparency; }
    // The gradient as it is: null until first read through GetGradient.
    TRirGradient* Gradient() const { return FGradient; }
    // Creates the gradient (of GetGradientClass) on first call.
    TRirGradient* GetGradient();

    void SetBevel(TBevelCut Value);
    void SetBevelWidth(TBevelWidth Value);
    void SetColor(TColor Value);
    void SetFont(TRirFont* Value);
    // Null frees the object; anything else is copied into the owned one (created when missing).
    void SetGradient(TRirGradient* Value);
    void SetShadow(TRirShadow* Value);
    void SetShapeStyle(TChartObjectShapeStyle Value);
    void SetTextFormat(TTextFormat Value);
    void SetTransparent(bool Value);
    void SetTransparency(TRirTransparency Value);

    // The shadow's colour and size; the shadow must exist.
    TColor ShadowColor() const { return FShadow->Color(); }
    void SetShadowColor(TColor Value) { FShadow->SetColor(Value); }
    int ShadowSize() const { return FShadow->GetSize(); }
    void SetShadowSize(int Value) { FShadow->SetSize(Value); }

    // Inclusive edges: a box from 10 to 10 is one pixel wide. The setters do not repaint.
    TRect ShapeBounds;
    int GetWidth() const { return ShapeBounds.Right - ShapeBounds.Left + 1; }
    int GetHeight() const { return ShapeBounds.Bottom - ShapeBounds.Top + 1; }
    void SetWidth(int Value) { ShapeBounds.Right = ShapeBounds.Left + Value - 1; }
    void SetHeight(int Value) { ShapeBounds.Bottom = ShapeBounds.Top + Value - 1; }

    // The value against which Transparent is streamed; descendants set their own.
    bool DefaultTransparent = false;
    bool IsTransparentStored() const { return FTransparent != DefaultTransparent; }
    bool IsGradientStored() const { return FGradient != nullptr; }

    // DrawRectRotated(ShapeBounds, 0, 0).
    void Draw();
    // The box R at depth Z turned by Angle degrees (counter-clockwise on screen), on the parent
    // panel's canvas. Nothing without a panel or when Transparent.
    void DrawRectRotated(const TRect& R, int Angle = 0, int Z = 0);

    // The class of the gradient GetGradient creates.
    virtual const TClassInfo* GetGradientClass() const;
    // Sets the defaults of a new shadow (black, size 3, also as its stored defaults). The
    // constructor runs this class's version; a descendant that overrides it calls it again on
    // Shadow() in its own constructor.
    virtual void InitShadow(TRirShadow* AShadow);

protected:
    TBevelCut FBevel = bvNone;
    TBevelWidth FBevelWidth = 2;
    TColor FColor = clWhite;
    TRirFont* FFont = nullptr;
    TRirShadow* FShadow = nullptr;
    TChartObjectShapeStyle FShapeStyle = fosRectangle;
    TTextFormat FTextFormat = ttfNormal;
    bool FTransparent = false;
    TRirGradient* FGradient = nullptr;
    TRirTransparency FTransparency = 0;

private:
    void ReadShadowColor(TReader* Reader);
    void ReadShadowSize(TReader* Reader);
};

// The published text box.
class TRirShape : public TRirCustomShape {
    KELVANOR_CLASS(TRirShape, TRirCustomShape)
public:
    explicit TRirShape(TCustomRirPanel* AOwner = nullptr)
        : TRirCustomShape(AOwner)
    {
    }
};

// A box that the chart places, or the user at a position of its own (Left, Top).
class TRirCustomShapePosition : public TRirCustomShape {
    KELVANOR_CLASS(TRirCustomShapePosition, TRirCustomShape)
public:
    explicit TRirCustomShapePosition(TCustomRirPanel* AOwner = nullptr)
        : TRirCustomShape(AOwner)
    {
    }

    bool CustomPosition() const { return FCustomPosition; }
    void SetCustomPosition(bool Value);
    int GetLeft() const { return ShapeBounds.Left; }
    int GetTop() const { return ShapeBounds.Top; }
    // Switch CustomPosition on and store the edge (repaint on change).
    void SetLeft(int Value);
    void SetTop(int Value);

    // The value against which CustomPosition is streamed; descendants set their own.
    bool DefaultCustomPosition = false;
    bool IsCustomStored() const { return FCustomPosition != DefaultCustomPosition; }
    // Left and Top are worth streaming only for a box placed by hand.
    bool IsPositionStored() const { return FCustomPosition; }

protected:
    bool FCustomPosition = false;
};

// Publishes the settings of a framed box that TRirShape publishes (Bevel, BevelWidth, Color, Font,
// Gradient, Shadow, ShapeStyle, Transparent) for a descendant's class; Color against ColorDefault.
template <class T> void PublishShapeLook(TPublisher<T>& p, TColor ColorDefault = clWhite)
{
    p.Property("Bevel", &T::Bevel, &T::SetBevel, &BevelCutNames).Default(bvNone);
    p.Property("BevelWidth", &T::BevelWidth, &T::SetBevelWidth).Default(2);
    p.IdentProperty("Color", &T::Color, &T::SetColor, &ColorIdentMap()).Default(ColorDefault);
    p.Property("Font", &T::Font, &T::SetFont);
    p.Property("Gradient", &T::GetGradient, &T::SetGradient).Stored(&T::IsGradientStored);
    p.Property("Shadow", &T::Shadow, &T::SetShadow);
    p.Property("ShapeStyle", &T::ShapeStyle, &T::SetShapeStyle, &ChartObjectShapeStyleNames)
        .Default(fosRectangle);
    p.Property("Transparent", &T::Transparent, &T::SetTransparent).Stored(&T::IsTransparentStored);
}
