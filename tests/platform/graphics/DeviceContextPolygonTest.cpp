// A single polygon with a solid brush and a thin solid pen is filled and outlined in one painter
// call; it must leave the bytes the general way (fill, then the outline as a closed polyline) leaves.

#include "platform/graphics/DeviceContext/Internals.h"
#include "tests/platform/graphics/ImageCompare.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The surface is 53 by 41 pixels, so the "beyond the surface" shape, which runs from -30 to 90
// across and from -20 to 80 down, crosses all four edges.
constexpr int Width = 53;
constexpr int Height = 41;

// Draw starts from this image and the test compares against a second call, so two calls with the
// same format must give equal bytes.
QImage Background(QImage::Format format)
{
    return PatternedImage(Width, Height, format);
}

// The test fills these fields by position, so their order matters: fill mode, pen width, clip,
// mapped, painter context.
struct Setting {
    int fillMode = ALTERNATE;
    int penWidth = 0;
    bool clip = false;
    bool mapped = false;
    bool painterContext = false;
};

// The bytes of the polygon drawn the one-call way or the general way.
QImage Draw(QImage::Format format, const Setting& s, const std::vector<TPoint>& polygon, bool fast)
{
    TDrawnImage dc(Background(format), s.painterContext);
    HPEN pen = TGdiPen::Create(PS_SOLID, s.penWidth, RGB(20, 40, 220));
    HBRUSH brush = TGdiBrush::CreateSolid(RGB(240, 200, 10));
    dc->SelectPen(pen);
    dc->SelectBrush(brush);
    dc->SetPolyFillMode(s.fillMode);
    if (s.clip) {
        HRGN r = TGdiRegion::CreateRect(6, 5, 40, 30);
        dc->SelectClipRgn(r);
        delete r;
    }
    if (s.mapped) {
        // A window of 100 by 100 shown in a viewport of 71 by 59 at origin (3, 2) places logical
        // (47, 29) near device (3 + 47 * 0.71, 2 + 29 * 0.59), about (36, 19).
        dc->SetMapMode(MM_ANISOTROPIC);
        dc->SetWindowExt(100, 100);
        dc->SetViewportExt(71, 59);
        dc->SetViewportOrg(3, 2);
    }
    // The switch is global, so it is set back to true right after the call; later draws then take
    // the one-call way by default.
    dc_detail::singlePolygonFastPath = fast;
    dc->Polygon(polygon.data(), static_cast<int>(polygon.size()));
    dc_detail::singlePolygonFastPath = true;
    QImage image = dc.Finish();
    // The pen and the brush are freed only after Finish, once drawing is done.
    delete pen;
    delete brush;
    return image;
}

struct Shape {
    const char* name;
    std::vector<TPoint> points;
    bool drawsNothing = false;
};

// Only "all points alike" is marked as drawing nothing, so each other shape, the degenerate ones
// included, must change at least one byte.
const std::vector<Shape> Shapes = {
    {"quadrilateral", {{4, 6}, {30, 3}, {47, 29}, {9, 37}}},
    {"thin cell", {{10, 10}, {11, 10}, {12, 11}, {11, 11}}},
    {"triangle", {{50, 2}, {3, 20}, {44, 39}}},
    {"concave", {{5, 5}, {45, 5}, {25, 20}, {45, 35}, {5, 35}}},
    {"crossing itself", {{5, 5}, {45, 35}, {45, 5}, {5, 35}}},
    {"star, winding differs", {{26, 2}, {36, 38}, {4, 14}, {48, 14}, {16, 38}}},
    {"two points", {{7, 30}, {40, 12}}},
    {"collinear", {{3, 3}, {20, 20}, {35, 35}}},
    {"repeated points", {{8, 8}, {8, 8}, {30, 9}, {30, 9}, {20, 30}}},
    {"all points alike", {{20, 20}, {20, 20}, {20, 20}, {20, 20}}, true},
    {"beyond the surface", {{-30, -20}, {90, 10}, {60, 80}, {-10, 50}}},
};

TEST(DeviceContextPolygon, OneCallGivesTheBytesOfTheGeneralWay)
{
    const std::vector<std::pair<const char*, Setting>> settings = {
        {"plain", {}},
        {"winding", {WINDING}},
        {"pen width 1", {ALTERNATE, 1}},
        {"clipped", {ALTERNATE, 0, true}},
        {"mapped", {ALTERNATE, 0, false, true}},
        {"clipped, mapped, winding", {WINDING, 1, true, true}},
        {"painter context", {ALTERNATE, 0, false, false, true}},
        {"painter context clipped", {WINDING, 0, true, false, true}},
    };
    // Two formats, eight settings and eleven shapes make 176 cases, each drawn twice.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888})
        for (const auto& [name, s] : settings)
            for (const Shape& shape : Shapes) {
                const QImage fast = Draw(format, s, shape.points, true);
                const QImage general = Draw(format, s, shape.points, false);
                EXPECT_TRUE(SameBytes(fast, general))
                    << name << ", " << shape.name << ", format " << format << ": first difference at "
                    << FirstDifference(fast, general);
                // The check runs both ways: shapes that draw nothing must leave the background,
                // and every other shape must change it.
                EXPECT_EQ(SameBytes(fast, Background(format)), shape.drawsNothing)
                    << name << ", " << shape.name;
            }
}

} // namespace
