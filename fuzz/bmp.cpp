// BMP files read by the bitmap; what it reads is written again and reads back the same.

#include "fuzz/support/FuzzTarget.h"
#include "platform/graphics/Graphics.h"

#include <cstdlib>
#include <memory>

namespace {

std::string Saved(TBitmap& bmp)
{
    // SaveToStream writes the whole file into memory, and the string takes all Size bytes of it,
    // so two saves can be compared byte for byte.
    TMemoryStream s;
    bmp.SaveToStream(&s);
    return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

bool Load(TBitmap& bmp, const std::string& bytes)
{
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // After WriteBuffer the position sits at the end of the data; without the rewind
    // LoadFromStream would start where nothing is left to read.
    s.SetPosition(0);
    try {
        bmp.LoadFromStream(&s);
    } catch (const EInvalidGraphic&) {
        return false;
    }
    return true;
}

void StartGraphics()
{
    // The static initialiser runs once per process, so the offscreen platform and silenced logging
    // are in place before the graphics application starts, and later calls do nothing.
    static const bool started = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_LOGGING_RULES", "*=false", 1);
        InitializeGraphicsApplication();
        return true;
    }();
    (void)started;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartGraphics();
    TBitmap bmp;
    // Input the bitmap refuses is no failure; input it accepts must have pixels, save, load back
    // and save to the same bytes.
    if (!Load(bmp, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    if (bmp.Width() <= 0 || bmp.Height() <= 0)
        FuzzFail("a bitmap read without error has no pixels");
    const std::string first = Saved(bmp);
    TBitmap again;
    if (!Load(again, first))
        FuzzFail("a bitmap written by the bitmap does not read back");
    if (Saved(again) != first)
        FuzzFail("a bitmap read back from its own file is written differently");
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    StartGraphics();
    std::vector<TFuzzSeed> seeds;
    const struct {
        const char* name;
        TPixelFormat format;
    } formats[]
        = {{"1bit", pf1bit}, {"4bit", pf4bit}, {"8bit", pf8bit}, {"24bit", pf24bit}, {"32bit", pf32bit}};
    // Each seed is a 5 by 3 white picture with one red and one blue pixel, saved in one pixel
    // format.
    for (const auto& f : formats) {
        TBitmap bmp;
        bmp.SetPixelFormat(f.format);
        bmp.SetSize(5, 3);
        bmp.Canvas()->Brush()->SetColor(clWhite);
        bmp.Canvas()->FillRect(TRect(0, 0, 5, 3));
        bmp.Canvas()->SetPixel(1, 1, clRed);
        bmp.Canvas()->SetPixel(4, 2, clBlue);
        std::string bytes = Saved(bmp);
        seeds.push_back({f.name, bytes});
        if (f.format == pf32bit) {
            // The same pixels with bit-field masks, and stored top-down.
            std::string fields = bytes;
            // In the BMP header byte 30 is the compression field, 3 selecting bit fields, and byte
            // 10 the offset of the pixel data, moved past the 12 mask bytes inserted after the
            // 54-byte header.
            fields[30] = 3;
            const unsigned char masks[12] = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
            fields.insert(54, reinterpret_cast<const char*>(masks), sizeof masks);
            fields[10] = static_cast<char>(54 + 12);
            seeds.push_back({"32bit-fields", fields});
            std::string topDown = bytes;
            // A negative height at byte 22 stores the rows top-down; -3 keeps the 3 rows, and
            // bytes 23 to 25 set to 0xFF carry the sign through the 32-bit field.
            topDown[22] = static_cast<char>(-3);
            for (int i = 23; i < 26; ++i)
                topDown[static_cast<std::size_t>(i)] = '\xFF';
            seeds.push_back({"32bit-topdown", topDown});
        }
    }
    return seeds;
}
