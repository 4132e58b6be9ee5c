#pragma once

// Byte-for-byte comparison of two images drawn two ways.

#include <QImage>

#include <cstddef>
#include <cstring>
#include <string>

// Whether the pixel bytes of a and b are the same. Only the pixels count: the padding at the end of
// a 24-bit row is never drawn on and holds whatever the allocation held.
inline bool SameBytes(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    const auto rowBytes = static_cast<std::size_t>(a.width()) * static_cast<std::size_t>(a.depth()) / 8;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0)
            return false;
    return true;
}

// The first differing pixel, for a failure message.
inline std::string FirstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "none (the sizes differ)";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "none";
}
