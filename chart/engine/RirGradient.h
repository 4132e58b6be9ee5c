#pragma once

// Gradient fills of chart elements: the settings of one fill and how it paints itself into a
// rectangle (linear directions through the canvas's GradientFill, radial rings and the split at a
// middle colour here), a four-point polygon or a polygon of any length.

#include "chart/engine/RirCanvas.h"

class TCustomRirGradient : public TPersistent {
    KELVANOR_CLASS(TCustomRirGradient, TPersistent)
public:
    explicit TCustomRirGradient(TNotifyEvent changeHandler = nullptr);

    int Balance() const { return FBalance; }
    TGradientDirection Direction() const { return FDirection; }
    TColor EndColor() const { return FEndColor; }
    int RadialX() const { return FRadialX; }
    int RadialY() const { return FRadialY; }
    TColor StartColor() const { return FStartColor; }
    bool Visible() const { return FVisible; }
    bool UseMiddle() const { return FUseMiddle; }
    // The stored middle colour, whether or not it is in use.
    TColor MidColor() const { return FMidColor; }

    void SetBalance(int value);
    void SetDirection(TGradientDirection value);
    // The direction an owner starts its gradient with: a stream leaves it out and reading one back
    // without it keeps it, so every other direction (the general default too) is written out.
    void InitDirection(TGradientDirection value);
    bool IsDirectionStored() const { return FDirection != FDefaultDirection; }
    void SetEndColor(TColor value);
    void SetRadialX(int value);
    void SetRadialY(int value);
    void SetStartColor(TColor value);
    void SetVisible(bool value);
    // clNone while no middle colour is in use.
    TColor GetMidColor() const;
    // clNone switches the middle colour off, any other value switches it on.
    void SetMidColor(TColor value);
    void UseMiddleColor();

    void Assign(TPersistent* source) override;

    void Draw(TRirCanvas* canvas, const TRect& rect, int roundSize = 0);
    void DrawRadial(TRirCanvas* canvas, const TRect& rect);
    void Draw(TRirCanvas* canvas, const TPoint* points /*[4]*/);
    void Draw(TCanvas3D* canvas, const TPoint* points /*[4]*/, int z);
    void Draw(TCanvas3D* canvas, TPointArray& points, bool is3D, int z);

    TNotifyEvent OnChange;

protected:
    void DoChanged();
    void SetIntegerProperty(int& field, int value);
    void SetColorProperty(TColor& field, TColor value);
    void SetBooleanProperty(bool& field, bool value);

    int FBalance = 50;
    TGradientDirection FDirection = gdTopBottom;
    TGradientDirection FDefaultDirection = gdTopBottom;
    TColor FEndColor = clYellow;
    TColor FMidColor = clNone;
    int FRadialX = 0;
    int FRadialY = 0;
    TColor FStartColor = clWhite;
    bool FVisible = false;
    bool FUseMiddle = false;
};

class TRirGradient : public TCustomRirGradient {
    KELVANOR_CLASS(TRirGradient, TCustomRirGradient)
public:
    explicit TRirGradient(TNotifyEvent changeHandler = nullptr)
        : TCustomRirGradient(changeHandler)
    {
    }
};

class TRirFontGradient : public TRirGradient {
    KELVANOR_CLASS(TRirFontGradient, TRirGradient)
public:
    explicit TRirFontGradient(TNotifyEvent changeHandler = nullptr)
        : TRirGradient(changeHandler)
    {
    }

    bool Outline() const { return FOutline; }
    void SetOutline(bool value);
    void Assign(TPersistent* source) override;

private:
    bool FOutline = false;
};

// ((1 + i) / (1 + n)) raised to (balance * 0.015 + 0.5): where a balanced ramp puts step i of n.
double BalanceFactor(int i, int balance, int n);
