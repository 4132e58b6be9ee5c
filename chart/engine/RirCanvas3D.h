#pragma once

// The chart canvas on a device context: the one implementation of TCanvas3D. It draws through an
// off-screen bitmap by default (drawn completely, then copied to the window in one block), projects
// 3-D points according to the chart's view options, clips one level deep, and draws texts with
// shadow, outline, gradient, rotation and zoom.

#include "chart/engine/RirCanvas.h"

#include <memory>

class TRirCanvas3D : public TCanvas3D {
public:
    TRirCanvas3D();
    ~TRirCanvas3D() override;

    using TCanvas3D::Calculate3DPosition;
    using TCanvas3D::ClipPolygon;
    using TCanvas3D::ClipRectangle;
    using TCanvas3D::Cube;
    using TCanvas3D::Ellipse;
    using TCanvas3D::Line;
    using TCanvas3D::LineTo3D;
    using TCanvas3D::LineWithZ;
    using TCanvas3D::MoveTo3D;
    using TCanvas3D::PlaneWithZ;
    using TCanvas3D::Polygon;
    using TCanvas3D::Polyline;
    using TCanvas3D::Rectangle;
    using TCanvas3D::RoundRect;
    using TCanvas3D::StretchDraw;
    using TCanvas3D::TextOut;

    // 2-D state and primitives.
    TColor GetBackColor() override;
    TCanvasBackMode GetBackMode() override;
    HDC GetHandle() override;
    bool GetMonochrome() override { return FMonochrome; }
    TColor GetPixel(int x, int y) override;
    bool GetSupportsFullRotation() override { return false; }
    int GetTextAlign() override;
    bool GetUseBuffer() override { return FUseBuffer; }
    void SetBackColor(TColor color) override;
    void SetBackMode(TCanvasBackMode mode) override;
    void SetMonochrome(bool value) override;
    void SetPixel(int x, int y, TColor color) override;
    void SetTextAlign(int flags) override;
    void SetUseBuffer(bool value) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Donut(
        int cx, int cy, int rx, int ry, double startAngle, double endAngle, double holePercent) override;
    void Draw(int x, int y, TGraphic* graphic) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void FillRect(const TRect& r) override;
    void LineTo(int x, int y) override;
    void MoveTo(int x, int y) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Rectangle(int x0, int y0, int x1, int y1) override;
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) override;
    void StretchDraw(const TRect& r, TGraphic* graphic) override;
    void TextOut(int x, int y, const AnsiString& text) override;
    void ClipRectangle(const TRect& r) override;
    void DoHorizLine(int x0, int x1, int y) override;
    void DoVertLine(int x, int y0, int y1) override;
    void EraseBackground(const TRect& r) override;
    void GradientFill(const TRect& r, TColor startColor, TColor endColor, TGradientDirection direction,
        int balance) override;
    void Invalidate() override { Dirty = true; }
    void Line(int x0, int y0, int x1, int y1) override;
    void Polyline(const TPoint* points, int high) override;
    bool MayThinLines(TSize& Surface) override;
    void Polygon(const TPoint* points, int high) override;
    void RotateLabel(int x, int y, const AnsiString& text, double angle) override;
    void UnClipRectangle() override;

    // 3-D operations.
    TColor GetPixel3D(int x, int y, int z) override;
    bool GetSupports3DText() override { return false; }
    void SetPixel3D(int x, int y, int z, TColor color) override;
    void Calculate2DPosition(int& x, int& y, int z) override;
    TPoint Calculate3DPosition(int x, int y, int z) override;
    TRect InitWindow(
        TCanvas* canvas, TView3DOptions* options, TColor backColor, bool is3D, const TRect& rect) override;
    void Projection(int maxDepth, const TRect& bounds, const TRect& rect) override;
    void ShowImage(TCanvas* destCanvas, TCanvas* defaultCanvas, const TRect& userRect) override;
    bool ReDrawBitmap() override;
    void Arrow(
        bool filled, const TPoint& from, const TPoint& to, int headWidth, int headHeight, int z) override;
    void ClipCube(const TRect& r, int z0, int z1) override;
    void Cone(bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides,
        int conePercent) override;
    void Cube(int left, int right, int top, int bottom, int z0, int z1, bool darkSides) override;
    void Cylinder(
        bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides) override;
    void DisableRotation() override;
    void EllipseWithZ(int x1, int y1, int x2, int y2, int z) override;
    void EnableRotation() override;
    void HorizLine3D(int left, int right, int y, int z) override;
    void VertLine3D(int x, int top, int bottom, int z) override;
    void ZLine3D(int x, int y, int z0, int z1) override;
    void LineWithZ(int x0, int y0, int x1, int y1, int z) override;
    void MoveTo3D(int x, int y, int z) override;
    void LineTo3D(int x, int y, int z) override;
    void Pie3D(int centerX, int centerY, int xRadius, int yRadius, int z0, int z1, double startAngle,
        double endAngle, bool darkSides, bool drawSides, int donutPercent,
        TCustomRirGradient* gradient) override;
    void Plane3D(const TPoint& a, const TPoint& b, int z0, int z1) override;
    void PlaneWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3, const TPoint& p4, int z) override;
    void PlaneFour3D(const TPoint* points, int z0, int z1) override;
    void PolygonWithZ(const TPoint* points, int high, int z) override;
    void Polyline(const TPoint* points, int high, int z) override;
    void Pyramid(
        bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides) override;
    void PyramidTrunc(const TRect& r, int startZ, int endZ, int truncX, int truncZ) override;
    void RectangleWithZ(const TRect& r, int z) override;
    void RectangleY(int left, int top, int right, int z0, int z1) override;
    void RectangleZ(int left, int top, int bottom, int z0, int z1) override;
    void RotateLabel3D(int x, int y, int z, const AnsiString& text, double angle) override;
    void Sphere(int x, int y, int z, double radius) override;
    void Surface3D(TRirCanvasSurfaceStyle style, bool singleBrush, int numX, int numZ,
        const TRirCanvasCalcPoints& calcPoints) override;
    void TextOut3D(int x, int y, int z, const AnsiString& text) override;
    void Triangle3D(const TPoint3D* points, const TColor* colors) override;
    void TriangleWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3, int z) override;

    // Appended after the inherited operations.
    virtual void PolygonFour();
    virtual void DeleteBitmap();
    virtual void TransferBitmap(int x, int y, TCanvas* canvas);

    // Projection.
    void CalcTrigValues();
    void CalcPerspective(const TRect& r);
    void Calc3DPos(int& x, int& y, int z) const;
    void Calc3DPoint(TPoint& p, int x, int y, int z) const;
    void Calc3DPoint(TPoint& p, double x, double y, int z) const;
    void Calc3DTPoint(TPoint& p, int z) const;
    void Calc3DTPoint3D(const TPoint3D& p, TPoint& result) const;
    void Calc3DPoints(const TPoint* points, int high, TPointArray& result, int z);
    // Fills p[0..63] with the projected outline of the ellipse in the box at depth z.
    void GetCirclePoints(TPoint* p, int x1, int y1, int x2, int y2, int z) const;
    // Degrees of a device-context pie (box, radial points).
    static void CalcPieAngles(
        int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, double& startAngle, double& endAngle);

    // The off-screen bitmap (null before the first buffered drawing, and while drawing in place).
    TBitmap* Bitmap() const { return FBitmap.get(); }
    // The bitmap the drawing goes to: the off-screen bitmap, or the control's own picture where the
    // chart is drawn in place; null when drawing on a canvas without one.
    TBitmap* DrawingBuffer() const;
    // Where the last buffered drawing can be read: the off-screen bitmap's canvas, or the control's
    // canvas where the chart was drawn in place; null before the first.
    TCanvas* PictureCanvas() const;

    bool Dirty = true;
    bool ZoomText = true;
    TFourPoints FourPoints;

    // Projection state of the current drawing pass.
    bool Is3D = false;
    bool SavedIs3D = false;
    int XCenter = 0;
    int YCenter = 0;
    int ZCenter = 0;
    int XCenterOffset = 0;
    int YCenterOffset = 0;
    double SinElevation = 0, CosElevation = 0;
    double SinRotation = 0, CosRotation = 0;
    double SinTilt = 0, CosTilt = 0;
    bool HasTilt = false;
    double M1 = 0, M2 = 0, M3 = 0, M4 = 0, M5 = 0, M6 = 0;
    bool IsPerspective = false;
    double PerspectiveFactor = 0;
    double OrthoSign = 0;
    double OrthoRatio = 0;
    double ZoomFactor = 0;

private:
    // Projects with fractional chart coordinates (points on circles and arcs).
    TPoint Project(double x, double y, int z) const;
    void ShadeFace(TColor base, std::uint8_t quantity);
    void InternalCylinder(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
        bool darkSides, int conePercent);
    void DrawPieBand(
        const TPointArray& top, const TPointArray& bottom, int i1, int i2, TCustomRirGradient* gradient);
    void FillPolygonWithGradient(const TPoint* points, int count, TCustomRirGradient* gradient);
    void TextRectangle(int x, int y, const AnsiString& text, TRect& r);
    void DrawTextWithEffects(int x, int y, const AnsiString& text);

    std::unique_ptr<TBitmap> FBitmap;
    // The control canvas whose picture a buffered chart was last drawn on in place, else null.
    TCanvas* FInPlace = nullptr;
    bool FMonochrome = false;
    bool FUseBuffer = true;
};
