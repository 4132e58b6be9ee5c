// JPEG files read by the JPEG picture (header and pixels), at full size and scaled down.

#include "fuzz/support/FuzzTarget.h"
#include "platform/graphics/JpegImage.h"

#include <cstdlib>

namespace {

void StartGraphics()
{
    // Runs once per process through the static local; the environment is set before the graphics
    // application starts, so it comes up offscreen and without log output.
    static const bool started = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_LOGGING_RULES", "*=false", 1);
        InitializeGraphicsApplication();
        return true;
    }();
    (void)started;
}

// Draws a width-by-height 24-bit gradient, e.g. pixel (3, 2) gets RGB(48, 32, 40), and returns the
// JPEG bytes compressed with the given settings.
std::string Compressed(int width, int height, bool gray, TJPEGPerformance performance, bool progressive)
{
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bmp.Canvas()->SetPixel(x, y, RGB(x * 16, y * 16, (x + y) * 8));
    TJPEGImage jpeg;
    jpeg.SetGrayscale(gray);
    jpeg.SetPerformance(performance);
    jpeg.SetProgressiveEncoding(progressive);
    jpeg.SetCompressionQuality(gray ? 50 : 90);
    jpeg.Assign(&bmp);
    return std::string(jpeg.Data().begin(), jpeg.Data().end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartGraphics();
    TMemoryStream s;
    // The stream is rewound to 0 so that loading starts at the input's first byte.
    s.WriteBuffer(data, static_cast<std::int64_t>(size));
    s.SetPosition(0);
    TJPEGImage jpeg;
    try {
        jpeg.LoadFromStream(&s);
    } catch (const EInvalidGraphic&) {
        // A refusal must leave the picture empty, not half loaded.
        if (!jpeg.Empty())
            FuzzFail("a JPEG file refused on loading leaves a picture");
        return 0;
    }
    // Decodes at full scale; the bitmap's size must equal the size read from the header.
    TBitmap* full = jpeg.Bitmap();
    if (full->Width() != jpeg.Width() || full->Height() != jpeg.Height())
        FuzzFail("the decoded JPEG picture differs in size from its header");
    // A file that decoded once decodes at every scale.
    jpeg.SetScale(jsEighth);
    try {
        jpeg.Bitmap();
    } catch (const EInvalidGraphic& e) {
        FuzzFail("a loaded JPEG file fails to decode at an eighth: " + e.Message.str());
    }
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    StartGraphics();
    // The seeds cover colour and gray, speed and quality, and progressive encoding; sizes such as
    // 17 by 9 are not multiples of 8.
    return {
        {"colour", Compressed(16, 16, false, jpBestQuality, false)},
        {"gray", Compressed(17, 9, true, jpBestQuality, false)},
        {"fast", Compressed(8, 24, false, jpBestSpeed, false)},
        {"progressive", Compressed(20, 12, false, jpBestQuality, true)},
    };
}
