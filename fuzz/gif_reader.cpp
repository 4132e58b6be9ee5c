// GIF files read by the GIF picture: a file is read or refused with the codec's exception, the
// frames' pixels fit their bounds, the first frame renders, and what the picture writes of a file
// reads back as the same frames.

#include "chart/export/GIFImage.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/rtl/StringList.h"

#include <cstdlib>

namespace {

void StartGraphics()
{
    static const bool started = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_LOGGING_RULES", "*=false", 1);
        InitializeGraphicsApplication();
        return true;
    }();
    (void)started;
}

std::string Saved(TGIFImage& gif)
{
    TMemoryStream s;
    gif.SaveToStream(&s);
    return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

bool Load(TGIFImage& gif, const std::string& bytes)
{
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    s.SetPosition(0);
    try {
        gif.LoadFromStream(&s);
    } catch (const EInvalidGraphic&) {
        if (s.Position() != 0)
            FuzzFail("a refused GIF file leaves the stream away from where loading began");
        return false;
    }
    return true;
}

// The frames that hold pixels, as bounds and pixels.
std::vector<std::string> Frames(TGIFImage& gif)
{
    std::vector<std::string> frames;
    for (int i = 0; i < gif.Images()->Count(); ++i) {
        TGIFSubImage* f = gif.Images()->GetImage(i);
        if (f->Empty())
            continue;
        const TRect r = f->GetBoundsRect();
        std::string s = std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right)
            + "," + std::to_string(r.Bottom) + ":";
        s.append(reinterpret_cast<const char*>(f->Data()), static_cast<std::size_t>(f->DataSize()));
        frames.push_back(std::move(s));
    }
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartGraphics();
    TGIFImage gif;
    if (!Load(gif, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    for (int i = 0; i < gif.Images()->Count(); ++i) {
        TGIFSubImage* f = gif.Images()->GetImage(i);
        if (!f->Empty() && f->DataSize() != static_cast<std::int64_t>(f->Width()) * f->Height())
            FuzzFail("a frame's pixels do not match its size");
        if (f->Left() + f->Width() > gif.Width() || f->Top() + f->Height() > gif.Height())
            FuzzFail("a frame lies outside the logical screen");
    }
    // Rendering builds the display bitmap, the palette and the mask of the first frame.
    if (static_cast<std::int64_t>(gif.Width()) * gif.Height() <= 1 << 20) {
        try {
            gif.GetBitmap();
        } catch (const EInvalidGraphic&) {
        }
    }
    // Writing back a picture of many millions of pixels only costs time.
    std::int64_t pixels = 0;
    for (int i = 0; i < gif.Images()->Count(); ++i)
        pixels += gif.Images()->GetImage(i)->DataSize();
    if (pixels > 1 << 22)
        return 0;
    std::string first;
    try {
        first = Saved(gif);
    } catch (const EInvalidGraphic&) {
        // Pixels beyond their colour table, or nothing to write: refused before anything is lost.
        return 0;
    }
    TGIFImage again;
    if (!Load(again, first))
        FuzzFail("a GIF file written by the picture does not read back");
    if (Frames(again) != Frames(gif))
        FuzzFail("a GIF file written by the picture reads back as other frames");
    // A frame without pixels writes no table, and what the writer takes from it (the version, the
    // screen's size bits) may differ once it is gone: from the second generation on, what is read
    // back is written the same.
    if (again.Empty())
        return 0;
    const std::string second = Saved(again);
    TGIFImage third;
    if (!Load(third, second) || Saved(third) != second)
        FuzzFail("a GIF file read back from its own bytes is written differently");
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    StartGraphics();
    std::vector<TFuzzSeed> seeds;
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(23, 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            bmp.Canvas()->SetPixel(x, y,
                (x / 3 + y / 4) % 3 == 0 ? clRed
                    : (x + y) % 5 == 0   ? clBlue
                                         : clWhite);
    for (TGIFCompression compression : {gcLZW, gcRLE}) {
        TGIFImage gif;
        gif.SetColorReduction(rmNone);
        gif.SetCompression(compression);
        gif.Assign(&bmp);
        seeds.push_back({compression == gcLZW ? "lzw" : "rle", Saved(gif)});
    }
    // Two frames on one global table, interlaced, transparent, timed, looping, with a comment.
    TGIFImage animation;
    animation.SetColorReduction(rmNetscape);
    animation.SetDitherMode(dmFloydSteinberg);
    animation.Add(&bmp);
    animation.Add(&bmp);
    TGIFSubImage* second = animation.Images()->GetImage(1);
    for (int x = 0; x < 23; ++x)
        second->GetScanline(5)[x] = 0;
    animation.Optimize(TGIFOptimizeOptions {ooMerge}, rmNone, dmNearest, 8);
    animation.OptimizeColorMap();
    animation.Images()->GetImage(0)->SetInterlaced(true);
    TGIFSubImage* first = animation.Images()->GetImage(0);
    auto* loop = new TGIFAppExtNSLoop(first);
    loop->SetLoops(3);
    first->Extensions()->Insert(0, loop);
    auto* comment = new TGIFCommentExtension(first);
    comment->Text()->Add("seed");
    first->Extensions()->Add(comment);
    seeds.push_back({"animation", Saved(animation)});
    return seeds;
}
