#pragma once

// A chart canvas drawing into its own off-screen bitmap, cleared to white, with pixel access; and
// a canvas that records the primitives the 3-D and gradient code calls.

#include "chart/ChartUnits.h"
#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirConst.h"
#include "platform/rtl/Streaming.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Whether writing the object's published properties puts the top-level property into the stream.
inline bool WritesProperty(TPersistent* object, const char* name)
{
    TStringStream stream(AnsiString {});
    {
        TWriter writer(&stream);
        writer.WriteProperties(object);
    }
    // Names are written with a length byte in front, which also keeps "Style" apart from "EndStyle".
    const std::string bytes(
        stream.DataString().c_str(), static_cast<std::size_t>(stream.DataString().Length()));
    return bytes.find(static_cast<char>(std::char_traits<char>::length(name)) + std::string(name))
        != std::string::npos;
}

class RecordingCanvas : public TRirCanvas3D {
public:
    using TRirCanvas3D::Ellipse;
    using TRirCanvas3D::Polygon;
    using TRirCanvas3D::Polyline;

    struct Call {
        const char* Name;
        std::vector<TPoint> Points;
        TColor BrushColor;
    };

    void Ellipse(int x1, int y1, int x2, int y2) override
    {
        Calls.push_back({"Ellipse", {{x1, y1}, {x2, y2}}, Brush->Color()});
        TRirCanvas3D::Ellipse(x1, y1, x2, y2);
    }
    void Polygon(const TPoint* points, int high) override
    {
        Calls.push_back({"Polygon", std::vector<TPoint>(points, points + high + 1), Brush->Color()});
        TRirCanvas3D::Polygon(points, high);
    }
    void Polyline(const TPoint* points, int high) override
    {
        Calls.push_back({"Polyline", std::vector<TPoint>(points, points + high + 1), Brush->Color()});
        TRirCanvas3D::Polyline(points, high);
    }
    void PolygonFour() override
    {
        Calls.push_back(
            {"PolygonFour", std::vector<TPoint>(FourPoints.begin(), FourPoints.end()), Brush->Color()});
        TRirCanvas3D::PolygonFour();
    }
    void LineTo(int x, int y) override
    {
        Calls.push_back({"LineTo", {{x, y}}, Brush->Color()});
        TRirCanvas3D::LineTo(x, y);
    }
    void DisableRotation() override
    {
        ++Disables;
        TRirCanvas3D::DisableRotation();
    }
    void EnableRotation() override
    {
        ++Enables;
        TRirCanvas3D::EnableRotation();
    }
    int Count(const char* name) const
    {
        int n = 0;
        for (const Call& c : Calls)
            if (std::string_view(c.Name) == name)
                ++n;
        return n;
    }

    std::vector<Call> Calls;
    int Disables = 0;
    int Enables = 0;
};

class CanvasTest : public ::testing::Test {
protected:
    // The stretch of the chart units the tests stand on, started in order and ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirConst", "RirCanvas");
    void SetUp() override { InitializeUnits(Units); }
    void TearDown() override
    {
        canvas.reset();
        FinalizeUnits(Units);
    }

    // A buffered canvas of w x h pixels, projection centred on it with the given depth, white.
    RecordingCanvas& Open(int w, int h, bool is3D = false, int maxDepth = 100)
    {
        canvas = std::make_unique<RecordingCanvas>();
        const TRect r(0, 0, w, h);
        canvas->InitWindow(nullptr, &options, clWhite, is3D, r);
        canvas->Projection(maxDepth, r, r);
        canvas->ResetState();
        canvas->Brush->SetColor(clWhite);
        canvas->FillRect(r);
        canvas->Calls.clear();
        return *canvas;
    }

    // Read from the bitmap's memory: the device context would answer nothing outside its clip.
    TColor Pixel(int x, int y)
    {
        canvas->GetHandle()->Flush();
        TBitmap* b = canvas->Bitmap();
        const int size = b->PixelFormat() == pf24bit ? 3 : 4;
        const std::uint8_t* p = b->ScanLine(y) + size * x;
        return RGB(p[2], p[1], p[0]);
    }

    // Columns (or rows) of the first pixel that has the colour, scanning the whole bitmap; -1 if none.
    int FirstColumnWith(TColor color)
    {
        TBitmap* b = canvas->Bitmap();
        for (int x = 0; x < b->Width(); ++x)
            for (int y = 0; y < b->Height(); ++y)
                if (Pixel(x, y) == color)
                    return x;
        return -1;
    }

    // The bounding box of every pixel that is not white.
    TRect InkBox()
    {
        canvas->GetHandle()->Flush();
        TBitmap* b = canvas->Bitmap();
        TRect box(b->Width(), b->Height(), -1, -1);
        for (int y = 0; y < b->Height(); ++y)
            for (int x = 0; x < b->Width(); ++x)
                if (Pixel(x, y) != clWhite) {
                    box.Left = std::min(box.Left, x);
                    box.Top = std::min(box.Top, y);
                    box.Right = std::max(box.Right, x);
                    box.Bottom = std::max(box.Bottom, y);
                }
        return box;
    }

    TView3DOptions options {nullptr};
    std::unique_ptr<RecordingCanvas> canvas;
};
