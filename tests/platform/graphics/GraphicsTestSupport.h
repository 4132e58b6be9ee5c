#pragma once

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Graphics.h"

#include <cstring>
#include <memory>
#include <vector>

// A white 32-bit bitmap of the given size; its canvas is the drawing surface of the test.
inline std::unique_ptr<TBitmap> WhiteBitmap(int width, int height, TPixelFormat format = pf32bit)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(format);
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush()->SetColor(clWhite);
    bitmap->Canvas()->FillRect(TRect(0, 0, width, height));
    return bitmap;
}

inline TColor PixelAt(TBitmap* bitmap, int x, int y)
{
    return bitmap->Canvas()->Pixel(x, y);
}

// All pixel bytes of the bitmap, row after row.
inline std::vector<std::uint8_t> PixelBytes(TBitmap* bitmap)
{
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < bitmap->Height(); ++y) {
        const std::uint8_t* row = bitmap->ScanLine(y);
        bytes.insert(bytes.end(), row, row + bitmap->BytesPerScanLine());
    }
    return bytes;
}
