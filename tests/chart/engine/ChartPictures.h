// The two pictures a chart's kept drawings are judged by: what it draws on a bitmap of its own,
// where nothing kept takes part, and what its paint draws on the control's picture, where kept
// parts are put back. Both as rows of three bytes per pixel, to be compared whole.
#pragma once

#include "chart/engine/Chart.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> RgbRows(TBitmap& picture)
{
    picture.Canvas()->Handle()->Flush();
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x)
            rgb.insert(rgb.end(), row + 4 * x, row + 4 * x + 3);
    }
    return rgb;
}

template <class AChart> std::vector<std::uint8_t> DrawnOnABitmap(AChart* chart)
{
    TBitmap own;
    own.SetSize(chart->Width(), chart->Height());
    chart->Draw(own.Canvas(), TRect(0, 0, own.Width(), own.Height()));
    return RgbRows(own);
}

template <class AChart> std::vector<std::uint8_t> DrawnOnTheControl(AChart* chart)
{
    chart->Draw();
    TBitmap* picture = chart->PanelCanvas->PaintBuffer();
    EXPECT_NE(picture, nullptr);
    return picture ? RgbRows(*picture) : std::vector<std::uint8_t>();
}
