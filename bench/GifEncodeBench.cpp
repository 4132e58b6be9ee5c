// GIF encoding of an 850 x 503 chart-like picture of 16 colours (panel, grid, axes, five series,
// legend and label blocks): the whole file through the GIF picture (LZW and run-length coding), and
// the same indexed pixels through giflib's encoder as the reference. The counter "bytes" is the
// size of the file each writes.

#include "chart/export/GIFImage.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Width = 850;
constexpr int Height = 503;

// Sixteen entries, so every pixel index from 0 to 15 fits the 4-bit colour resolution that giflib
// is given below. Index 0 (white) is the background that the zero fill of ChartPixels leaves. The
// static table is built on the first call.
const TGIFPalette& Palette()
{
    static const TGIFPalette palette
        = {clWhite, RGB(236, 236, 236), RGB(192, 192, 192), clBlack, clRed, RGB(0, 128, 0), clBlue,
            RGB(255, 128, 0), clPurple, clTeal, clNavy, clMaroon, clOlive, clGray, clYellow, clAqua};
    return palette;
}

// The pixels of a chart as the export sees them after its colour table is built.
const std::vector<std::uint8_t>& ChartPixels()
{
    // Built once, on the first call, by the lambda that is called at once. Both benchmarks encode
    // exactly these bytes, so their "bytes" counters compare the encoders on identical input.
    static const std::vector<std::uint8_t> pixels = [] {
        std::vector<std::uint8_t> p(static_cast<std::size_t>(Width) * Height, 0);
        auto set = [&](int x, int y, int c) {
            // Clips to the picture, so any stroke that runs past an edge loses only its outside
            // pixels and never writes outside the vector.
            if (x >= 0 && x < Width && y >= 0 && y < Height)
                p[static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x)]
                    = static_cast<std::uint8_t>(c);
        };
        // Integer line stepping between both endpoints, inclusive; x steps when 2*err >= dy, y
        // steps when 2*err <= dx, and both step on a diagonal. Example (0,0) to (2,1): err starts
        // at 1 and the pixels set are (0,0), (1,1), (2,1).
        auto line = [&](int x0, int y0, int x1, int y1, int c) {
            const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
            const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
            int err = dx + dy;
            for (;;) {
                set(x0, y0, c);
                if (x0 == x1 && y0 == y1)
                    break;
                const int e2 = 2 * err;
                if (e2 >= dy) {
                    err += dy;
                    x0 += sx;
                }
                if (e2 <= dx) {
                    err += dx;
                    y0 += sy;
                }
            }
        };
        // The plot area is 640 x 420 pixels, filled with index 1.
        const int left = 60, top = 30, right = 700, bottom = 450;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                set(x, y, 1);
        // The grid has 10 vertical lines at x = 60, 124, ..., 636 and 10 horizontal lines at y =
        // 30, 72, ..., 408. The axes are drawn after the grid, so they lie over it.
        for (int x = left; x < right; x += 64)
            line(x, top, x, bottom, 2);
        for (int y = top; y < bottom; y += 42)
            line(left, y, right, y, 2);
        line(left, top, left, bottom, 3);
        line(left, bottom, right, bottom, 3);
        // Five series in indices 4 to 8, sampled every 2 px and joined by lines. For s = 4, v can
        // reach about 1.02, so a curve can dip a few pixels below the bottom axis while staying
        // inside the picture.
        for (int s = 0; s < 5; ++s) {
            // The first sample draws nothing and only seeds px and py, so the start value of py is
            // never drawn.
            int px = left, py = 0;
            for (int x = left; x < right; x += 2) {
                const double v = std::sin((x - left) / (35.0 + 9 * s) + s) * (0.3 + 0.05 * s) + 0.5
                    + 0.02 * std::sin(x * 1.7 + s * 3.1);
                const int y = top + static_cast<int>(v * (bottom - top));
                if (x > left)
                    line(px, py, x, y, 4 + s);
                px = x;
                py = y;
            }
        }
        // Legend entries and axis labels: small blocks of glyph-like strokes.
        unsigned seed = 4711;
        // Each glyph block is 7 px per character by 11 rows. About one cell in three gets index 3.
        // The seed is shared by every call, so each block differs, yet the whole picture is the
        // same on every run.
        auto text = [&](int x0, int y0, int length) {
            for (int i = 0; i < length * 7; ++i)
                for (int y = 0; y < 11; ++y) {
                    // Unsigned arithmetic wraps, so the generator never overflows into undefined
                    // behaviour.
                    seed = seed * 1103515245u + 12345u;
                    if ((seed >> 16) % 3 == 0)
                        set(x0 + i, y0 + y, 3);
                }
        };
        // Legend swatches are 10 rows of 21 px, spaced 25 px apart, with 12 characters (84 px) of
        // text beside each. The text ends at x = 825, inside the 850 px width.
        for (int s = 0; s < 5; ++s) {
            for (int y = 0; y < 10; ++y)
                line(715, 60 + 25 * s + y, 735, 60 + 25 * s + y, 4 + s);
            text(742, 60 + 25 * s, 12);
        }
        // Labels go under each vertical grid line and left of each horizontal one, and a
        // 20-character title runs across the top.
        for (int x = left; x < right; x += 64)
            text(x - 14, bottom + 8, 4);
        for (int y = top; y < bottom; y += 42)
            text(8, y - 5, 6);
        text(300, 5, 20);
        return p;
    }();
    return pixels;
}

// range(0) carries the TGIFCompression value. The frame, palette and pixels are set up once,
// outside the loop, so only SaveToStream is timed.
void BM_GIFImageEncode(benchmark::State& state)
{
    const auto compression = static_cast<TGIFCompression>(state.range(0));
    TGIFImage gif;
    gif.SetCompression(compression);
    auto* frame = new TGIFSubImage(&gif);
    gif.Images()->Add(frame);
    frame->DoSetBounds(0, 0, Width, Height);
    frame->ColorMap()->ImportPalette(Palette());
    const std::vector<std::uint8_t>& pixels = ChartPixels();
    // The copy fills Width * Height bytes of Data(), which is why it comes after the frame's
    // bounds are set.
    std::copy(pixels.begin(), pixels.end(), frame->Data());
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // Each iteration writes a whole file into a fresh stream. "bytes" keeps the last size,
        // which every iteration reproduces from the same pixels.
        TMemoryStream stream;
        gif.SaveToStream(&stream);
        bytes = stream.Size();
        benchmark::DoNotOptimize(stream.Memory());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    // Any compression other than gcLZW is labelled "RLE".
    state.SetLabel(compression == gcLZW ? "LZW" : "RLE");
}
BENCHMARK(BM_GIFImageEncode)->Arg(gcLZW)->Arg(gcRLE)->Unit(benchmark::kMillisecond);

// giflib's output callback. UserData is the vector passed to EGifOpen, and returning length
// reports every byte as written.
int WriteToVector(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

void BM_GiflibEncode(benchmark::State& state)
{
    // The colour map is built once, outside the loop, from the same 16 TColor entries split into
    // their red, green and blue bytes.
    ColorMapObject* map = GifMakeMapObject(16, nullptr);
    for (int i = 0; i < 16; ++i) {
        const TColor c = Palette()[static_cast<std::size_t>(i)];
        map->Colors[i] = {static_cast<GifByteType>(GetRValue(c)), static_cast<GifByteType>(GetGValue(c)),
            static_cast<GifByteType>(GetBValue(c))};
    }
    // EGifPutLine takes a non-const pixel pointer, so each row is first copied out of the const
    // shared pixels into this scratch row.
    std::vector<std::uint8_t> row(Width);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> out;
        int error = 0;
        // Opening, describing and closing the file all happen inside the loop, so giflib also pays
        // for a complete file, as SaveToStream does.
        GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
        // 4 bits of colour resolution for 16 colours, background index 0, no global map. The image
        // descriptor carries map as its local map and is not interlaced.
        EGifPutScreenDesc(gif, Width, Height, 4, 0, nullptr);
        EGifPutImageDesc(gif, 0, 0, Width, Height, false, map);
        const std::vector<std::uint8_t>& pixels = ChartPixels();
        for (int y = 0; y < Height; ++y) {
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * Width, Width, row.begin());
            EGifPutLine(gif, row.data(), Width);
        }
        // Closing writes the rest of the file into out and frees gif.
        EGifCloseFile(gif, &error);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // Freed only after the loop, because every iteration's image descriptor was given this map.
    GifFreeMapObject(map);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GiflibEncode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
