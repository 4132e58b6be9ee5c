#pragma once

// Framed boxes, marks, pointers and callouts drawn on a real panel whose chart canvas is a
// recording canvas with pixel access: a test case that hands the canvas of CanvasTest to a panel,
// and a canvas that also records texts, blends, arrows and pixels.

#include "CanvasFixture.h"

#include "chart/engine/RirEngine.h"
#include "chart/engine/RirProcs.h"

#include <memory>
#include <string>
#include <vector>

// Counts the repaints that property changes ask for.
class CountingPanel : public TCustomRirPanel {
public:
    explicit CountingPanel(TComponent* AOwner)
        : TCustomRirPanel(AOwner)
    {
    }
    void Invalidate() override
    {
        ++Invalidations;
        TCustomRirPanel::Invalidate();
    }
    int Invalidations = 0;
};

class ShapeCanvas : public RecordingCanvas {
public:
    using RecordingCanvas::Line;
    using RecordingCanvas::TextOut;

    struct Text {
        int X;
        int Y;
        std::string St;
    };
    struct ArrowCall {
        bool Filled;
        TPoint From;
        TPoint To;
        int Size;
    };

    void TextOut(int x, int y, const AnsiString& text) override
    {
        Texts.push_back({x, y, std::string(text.c_str())});
        RecordingCanvas::TextOut(x, y, text);
    }
    void RotateLabel(int x, int y, const AnsiString& text, double angle) override
    {
        Texts.push_back({x, y, std::string(text.c_str())});
        RecordingCanvas::RotateLabel(x, y, text, angle);
    }
    TRirBlend* BeginBlending(const TRect& r, TRirTransparency t) override
    {
        Blends.push_back(r);
        return RecordingCanvas::BeginBlending(r, t);
    }
    void Arrow(
        bool filled, const TPoint& from, const TPoint& to, int headWidth, int headHeight, int z) override
    {
        Arrows.push_back({filled, from, to, headWidth});
        RecordingCanvas::Arrow(filled, from, to, headWidth, headHeight, z);
    }
    void Line(int x0, int y0, int x1, int y1) override
    {
        Lines.push_back({TPoint(x0, y0), TPoint(x1, y1)});
        RecordingCanvas::Line(x0, y0, x1, y1);
    }

    std::vector<Text> Texts;
    std::vector<TRect> Blends;
    std::vector<ArrowCall> Arrows;
    std::vector<std::pair<TPoint, TPoint>> Lines;
};

class ShapePanelTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        form = std::make_unique<TComponent>(nullptr);
        panel = new CountingPanel(form.get());
        panel->SetView3D(false);
        panel->Invalidations = 0;
    }
    void TearDown() override
    {
        // The fixture owns the canvas it lent the panel.
        if (ownCanvas)
            panel->Canvas = ownCanvas;
        form.reset();
        CanvasTest::TearDown();
    }

    // A white w x h canvas that the panel draws on.
    ShapeCanvas& OpenPanel(int w, int h, bool is3D = false, int maxDepth = 100)
    {
        auto made = std::make_unique<ShapeCanvas>();
        ShapeCanvas& c = *made;
        canvas = std::move(made);
        const TRect r(0, 0, w, h);
        c.InitWindow(nullptr, &options, clWhite, is3D, r);
        c.Projection(maxDepth, r, r);
        c.ResetState();
        c.Brush->SetColor(clWhite);
        c.FillRect(r);
        c.Calls.clear();
        if (!ownCanvas)
            ownCanvas = panel->Canvas;
        panel->Canvas = &c;
        panel->SetView3D(is3D);
        return c;
    }

    // How many pixels of the bitmap have the colour.
    int CountPixels(TColor color)
    {
        canvas->GetHandle()->Flush();
        TBitmap* b = canvas->Bitmap();
        int n = 0;
        for (int y = 0; y < b->Height(); ++y)
            for (int x = 0; x < b->Width(); ++x)
                if (Pixel(x, y) == color)
                    ++n;
        return n;
    }

    std::unique_ptr<TComponent> form;
    CountingPanel* panel = nullptr;
    TCanvas3D* ownCanvas = nullptr;
};
