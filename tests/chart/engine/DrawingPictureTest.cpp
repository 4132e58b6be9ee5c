// Draws a small scene with the chart canvas and writes it as DrawingPicture.png into the working
// directory (the build's test folder), so that a person can look at walls, a box, a pie, gradient
// text and a polyline as the canvas draws them.

#include "CanvasFixture.h"

#include "chart/engine/RirGradient.h"
#include "chart/engine/RirShadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

TEST_F(CanvasTest, DrawsAPictureToLookAt)
{
    options.SetZoom(100);
    RecordingCanvas& c = Open(640, 400, true, 60);
    c.Projection(60, TRect(0, 0, 640, 400), TRect(60, 40, 600, 360));

    // Background gradient.
    TRirGradient back;
    back.SetStartColor(RGB(230, 240, 255));
    back.SetEndColor(RGB(160, 190, 230));
    back.Draw(&c, TRect(0, 0, 640, 400));

    // Walls: left and bottom at depth 0..60, back wall at 60.
    c.Pen->SetColor(clGray);
    c.Brush->SetColor(RGB(240, 240, 220));
    c.RectangleWithZ(TRect(60, 40, 600, 360), 60);
    c.Brush->SetColor(RGB(220, 220, 200));
    c.RectangleZ(60, 40, 360, 0, 60);
    c.RectangleY(60, 360, 600, 0, 60);

    // A box, a cylinder and a pyramid standing on the floor.
    c.Pen->SetColor(clBlack);
    c.Brush->SetColor(RGB(220, 40, 40));
    c.Cube(100, 180, 200, 360, 10, 50, true);
    c.Brush->SetColor(RGB(40, 160, 60));
    c.Cylinder(true, 210, 250, 270, 360, 10, 50, true);
    c.Brush->SetColor(RGB(240, 180, 30));
    c.Pyramid(true, 300, 220, 370, 360, 10, 50, true);

    // A pie with a donut slice beside it.
    c.Brush->SetColor(RGB(60, 90, 220));
    c.Pie3D(480, 260, 70, 50, 0, 20, 0.3, 4.0, true, true, 0, nullptr);
    c.Brush->SetColor(RGB(200, 60, 200));
    c.Pie3D(490, 255, 70, 50, 0, 20, 4.1, 6.0, true, true, 40, nullptr);

    // A polyline of a damped wave across the back wall.
    TPointArray wave;
    for (int x = 70; x <= 590; x += 2)
        wave.push_back(TPoint(x, 120 + RirRoundPixel(50 * std::sin(x / 25.0) * std::exp(-(x - 70) / 400.0))));
    TChartPen pen;
    pen.SetColor(RGB(0, 100, 0));
    pen.SetWidth(2);
    c.AssignVisiblePen(&pen);
    c.Polyline(wave.data(), static_cast<int>(wave.size()) - 1, 60);

    // Gradient text with an outline and a shadow, and a rotated label.
    c.FrontPlaneBegin();
    TRirFont font;
    font.SetSize(28);
    font.SetStyle(TFontStyles {fsBold});
    font.GetGradient()->SetVisible(true);
    font.GetGradient()->SetStartColor(clRed);
    font.GetGradient()->SetEndColor(clYellow);
    font.GetOutLine()->SetColor(clBlack);
    font.GetOutLine()->Show();
    font.GetShadow()->SetSize(3);
    font.GetShadow()->SetColor(clGray);
    c.AssignFont(&font);
    c.SetBackMode(cbmTransparent);
    c.TextOut(80, 4, "Gradient text");
    TRirFont label;
    label.SetSize(12);
    c.AssignFont(&label);
    c.RotateLabel(30, 300, "Rotated label", 90);
    c.FrontPlaneEnd();

    // Arrows in 3-D.
    c.Brush->SetStyle(bsSolid); // the rotated label left the brush clear
    c.Brush->SetColor(RGB(255, 120, 0));
    c.Arrow(true, TPoint(420, 80), TPoint(560, 60), 24, 30, 30);
    c.Arrow(false, TPoint(420, 120), TPoint(560, 100), 16, 20, 30);

    c.GetHandle()->Flush();
    EXPECT_NE(Pixel(140, 300), clWhite);

    TGraphicClass pngClass = TPicture::FindFileFormat("png");
    if (!pngClass) {
        InitializeGraphics();
        pngClass = TPicture::FindFileFormat("png");
    }
    ASSERT_NE(pngClass, nullptr);
    std::unique_ptr<TPersistent> made(pngClass->CreatePersistent());
    auto* png = dynamic_cast<TGraphic*>(made.get());
    ASSERT_NE(png, nullptr);
    png->Assign(c.Bitmap());
    std::remove("DrawingPicture.png");
    png->SaveToFile("DrawingPicture.png");
    FILE* f = std::fopen("DrawingPicture.png", "rb");
    ASSERT_NE(f, nullptr);
    unsigned char signature[4] = {};
    EXPECT_EQ(std::fread(signature, 1, 4, f), 4u);
    std::fclose(f);
    EXPECT_EQ(signature[1], 'P');
    EXPECT_EQ(signature[2], 'N');
    EXPECT_EQ(signature[3], 'G');
}
