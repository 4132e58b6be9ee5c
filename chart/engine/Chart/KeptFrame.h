// The panel's background, titles and legend as a drawing on the panel's own canvas left them, before
// the axes and series: put back instead of drawn while they show the same (Frame.cpp).

#pragma once

#include "chart/engine/Chart.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Graphics.h"

#include <string>

struct TCustomChart::TKeptFrame {
    TSurfacePatch Pixels;
    // What the kept pixels show (FrameKey), empty while nothing is kept.
    std::string Key;
    // What the last drawing's background, titles and legend showed.
    std::string LastKey;

    // The canvas as drawing them left it: what the stages after them find.
    TFont Font;
    TPen Pen;
    TBrush Brush;
    int TextAlign = 0;
    TCanvasBackMode BackMode {};
    TColor BackColor = clNone;
    int CharacterExtra = 0;
    TRirFont* CurrentFont = nullptr;

    void SaveCanvas(TCanvas3D& Canvas);
    void RestoreCanvas(TCanvas3D& Canvas) const;
};
