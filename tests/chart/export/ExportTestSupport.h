/*
 * The readers here turn written bytes into plain pixel vectors or bitmaps, so a test can compare
 * them with the bitmap that ExportTest::Reference renders. For metafiles, EmfRecords or WmfRecords
 * first split the bytes into Record spans. PlayEmf or PlayWmf then walk those spans in order,
 * keeping a table of the objects the records make, selecting them into the target bitmap's device
 * context and drawing. Faults of framing, handles or unknown records are reported as non-fatal
 * gtest failures, so one playback can report several faults and still return what it drew. The
 * fixture initialises the chart units before it builds its chart for each test, and finalises them
 * only after the chart's owner is released.
 */
#pragma once

// Shared by the picture export tests: a small chart of known colours, files and bytes, and
// independent readers of every written form: libjpeg for JPEG, giflib for GIF, and a record player
// for EMF and WMF that draws the records with the device context, as a metafile player would.

#include "chart/ChartUnits.h"
#include "chart/engine/Chart.h"
#include "chart/engine/RirButtons.h"
#include "chart/engine/RirCanvas.h"
#include "chart/engine/RirConst.h"
#include "chart/engine/RirEngine.h"
#include "chart/engine/RirHtml.h"
#include "chart/engine/RirProcs.h"
#include "chart/export/RirExport.h"
#include "chart/series/Series.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/rtl/Streams.h"

#include <cstdio>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <unistd.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace export_test {

// The process id keeps runs in separate processes apart; for example, stem "line" and ext ".gif"
// in process 4321 give a name ending in export-line-4321.gif.
inline std::string TempName(const std::string& stem, const std::string& ext)
{
    return "/tmp/kelvanor-export-" + stem + "-" + std::to_string(getpid()) + ext;
}

inline std::string ReadFile(const std::string& name)
{
    // A file that cannot be opened yields an empty string, since nothing is streamed into ss.
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool FileExists(const std::string& name)
{
    return access(name.c_str(), F_OK) == 0;
}

inline std::string StreamBytes(TMemoryStream& s)
{
    // Copies exactly Size() bytes from Memory(), so zero bytes inside the stream are kept.
    return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// These are little-endian readers, bounded by std::string::at, which throws std::out_of_range past
// the end; for example, bytes 34 12 give U16 0x1234.
inline unsigned U8(const std::string& b, std::size_t at)
{
    return static_cast<unsigned char>(b.at(at));
}
inline unsigned U16(const std::string& b, std::size_t at)
{
    return U8(b, at) | (U8(b, at + 1) << 8);
}
inline std::uint32_t U32(const std::string& b, std::size_t at)
{
    return U16(b, at) | (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}
// Reinterprets the same bits as signed, so bytes FF FF read as -1; I32 does the same for four
// bytes.
inline int I16(const std::string& b, std::size_t at)
{
    return static_cast<std::int16_t>(U16(b, at));
}
inline int I32(const std::string& b, std::size_t at)
{
    return static_cast<std::int32_t>(U32(b, at));
}

// The colour of a picture's pixel through its bitmap (24 bits).
inline TColor PixelOf(TBitmap& bitmap, int x, int y)
{
    // Works on a copy, so the caller's bitmap keeps its pixel format. The 24-bit scan line holds
    // blue, green and red, hence the reversed indexes.
    TBitmap copy;
    copy.Assign(&bitmap);
    copy.SetPixelFormat(pf24bit);
    const std::uint8_t* p = copy.ScanLine(y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

// Every pixel of a bitmap as RGB, rows top-down.
inline std::vector<TColor> Pixels(TBitmap& bitmap)
{
    TBitmap copy;
    copy.Assign(&bitmap);
    copy.SetPixelFormat(pf24bit);
    std::vector<TColor> out;
    // As in PixelOf, the 24-bit copy leaves the caller's bitmap alone, and each pixel is read as
    // blue, green, red.
    for (int y = 0; y < copy.Height(); ++y) {
        const std::uint8_t* row = copy.ScanLine(y);
        for (int x = 0; x < copy.Width(); ++x)
            out.push_back(RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
    return out;
}

// --- JPEG through libjpeg ---------------------------------------------------------------------

struct DecodedJpeg {
    // False when libjpeg reported an error; every other field then keeps its default.
    bool Ok = false;
    int Width = 0;
    int Height = 0;
    int Components = 0;
    J_COLOR_SPACE ColorSpace = JCS_UNKNOWN;
    bool Progressive = false;
    std::vector<unsigned> LumaTable; // quantisation table 0, in natural order as libjpeg keeps it
    std::vector<std::uint8_t> Samples; // rows top-down, Components per pixel
    TColor At(int x, int y) const
    {
        // For example, with Width 4 and 3 components, pixel (1,2) starts at (2*4+1)*3 = 27. A
        // one-component greyscale sample is repeated into all three channels.
        const std::size_t i = (static_cast<std::size_t>(y) * Width + x) * Components;
        return Components == 1 ? RGB(Samples[i], Samples[i], Samples[i])
                               : RGB(Samples[i], Samples[i + 1], Samples[i + 2]);
    }
};

namespace detail {
// Manager must stay the first member: libjpeg hands back a pointer to it as info->err, and
// JpegFail casts that pointer back to the whole JpegError to reach Jump.
struct JpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};
// Replaces libjpeg's error exit, which must not return to libjpeg, with a jump back into
// DecodeJpeg.
inline void JpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->Jump, 1);
}
} // namespace detail

inline DecodedJpeg DecodeJpeg(const std::string& bytes)
{
    DecodedJpeg out;
    jpeg_decompress_struct info {};
    detail::JpegError error {};
    // The error manager is installed before jpeg_create_decompress, so failures while creating are
    // caught as well.
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = detail::JpegFail;
    // Any libjpeg error longjmps here. The decoder is destroyed and a default result with Ok false
    // is returned, discarding whatever out held.
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&info);
        return DecodedJpeg();
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
        static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    out.ColorSpace = info.jpeg_color_space;
    out.Progressive = info.progressive_mode;
    // Table 0 is read after the header and before decompression starts; a file without it leaves
    // LumaTable empty.
    if (info.quant_tbl_ptrs[0])
        for (int i = 0; i < DCTSIZE2; ++i)
            out.LumaTable.push_back(info.quant_tbl_ptrs[0]->quantval[i]);
    jpeg_start_decompress(&info);
    out.Width = static_cast<int>(info.output_width);
    out.Height = static_cast<int>(info.output_height);
    out.Components = info.output_components;
    out.Samples.resize(static_cast<std::size_t>(out.Width) * out.Height * out.Components);
    // Each jpeg_read_scanlines call advances output_scanline by one, so row always points at the
    // next unwritten row of Samples.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.Samples.data()
            + static_cast<std::size_t>(info.output_scanline) * out.Width * out.Components;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out.Ok = true;
    return out;
}

// The luminance table a baseline encoder writes for a quality: the example table of the JPEG
// standard, scaled (qualities below 50 by 5000 / q, others by 200 - 2q).
inline std::vector<unsigned> StandardLumaTable(int quality)
{
    static const unsigned base[64] = {16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13,
        16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55,
        64, 81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    // For example, quality 75 gives scale 50, so base entry 16 becomes (800 + 50) / 100 = 8.
    // Quality 10 gives scale 500, so 16 becomes 80. Quality 100 gives scale 0, and the clamp
    // raises every entry to 1.
    const long scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    std::vector<unsigned> table;
    for (unsigned v : base)
        table.push_back(static_cast<unsigned>(std::clamp((v * scale + 50) / 100, 1L, 255L)));
    return table;
}

// --- GIF through giflib -----------------------------------------------------------------------

struct DecodedGif {
    bool Ok = false;
    // The giflib error code from opening or reading, set only when Ok is false.
    int Error = 0;
    int Width = 0;
    int Height = 0;
    int Frames = 0;
    int ColorCount = 0; // of the table the first frame uses
    std::vector<TColor> Pixels; // first frame, rows top-down
    // Indexes the whole logical screen, not only the first frame's rectangle.
    TColor At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

inline DecodedGif DecodeGif(const std::string& bytes)
{
    struct Source {
        const std::string* Bytes;
        std::size_t At;
    } source {&bytes, 0};
    // giflib pulls bytes through this callback. It copies at most size bytes from the current
    // position and returns fewer at the end of the string.
    auto reader = [](GifFileType* gif, GifByteType* buffer, int size) -> int {
        auto* s = static_cast<Source*>(gif->UserData);
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), s->Bytes->size() - s->At);
        std::memcpy(buffer, s->Bytes->data() + s->At, n);
        s->At += n;
        return static_cast<int>(n);
    };
    DecodedGif out;
    int error = 0;
    // source becomes gif->UserData, the only state the reader keeps between calls.
    GifFileType* gif = DGifOpen(&source, reader, &error);
    if (!gif) {
        out.Error = error;
        return out;
    }
    // DGifSlurp reads every frame into SavedImages. A file that reads without error but holds no
    // image also counts as a failure.
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        out.Error = gif->Error;
        DGifCloseFile(gif, &error);
        return out;
    }
    out.Width = gif->SWidth;
    out.Height = gif->SHeight;
    out.Frames = gif->ImageCount;
    const SavedImage& frame = gif->SavedImages[0];
    // The frame's local colour table takes precedence over the global one; with neither, every
    // pixel stays black.
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    out.ColorCount = map ? map->ColorCount : 0;
    // Pixels start black, so screen areas outside the first frame's rectangle read as black.
    out.Pixels.assign(static_cast<std::size_t>(out.Width) * out.Height, clBlack);
    const int fw = frame.ImageDesc.Width, fh = frame.ImageDesc.Height;
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
            const int index = frame.RasterBits[static_cast<std::size_t>(y) * fw + x];
            // An index past the colour table also draws black instead of reading beyond Colors.
            const GifColorType c
                = map && index < map->ColorCount ? map->Colors[index] : GifColorType {0, 0, 0};
            // The frame's Left and Top place it on the screen; for example, Left 10 and Top 5 put
            // frame pixel (0,0) at screen pixel (10,5).
            out.Pixels[static_cast<std::size_t>(y + frame.ImageDesc.Top) * out.Width + x
                + frame.ImageDesc.Left]
                = RGB(c.Red, c.Green, c.Blue);
        }
    DGifCloseFile(gif, &error);
    out.Ok = true;
    return out;
}

// --- Metafiles: records and a player -----------------------------------------------------------

struct Record {
    // The EMF record type, or the WMF function number.
    unsigned Type = 0;
    std::size_t At = 0; // first parameter byte
    std::size_t Size = 0; // parameter bytes
};

// The records of an EMF file; each fault of the framing fails the test.
inline std::vector<Record> EmfRecords(const std::string& b)
{
    std::vector<Record> out;
    std::size_t at = 0;
    // Each record starts with a 32-bit type and a 32-bit size that counts its own 8 header bytes,
    // so a size of 8 means no parameters.
    while (at + 8 <= b.size()) {
        const unsigned type = U32(b, at);
        const std::uint32_t size = U32(b, at + 4);
        EXPECT_EQ(size % 4, 0u) << "record " << type << " at " << at;
        EXPECT_GE(size, 8u);
        EXPECT_LE(at + size, b.size());
        // On bad framing the records read so far are returned, after the EXPECTs above have
        // already failed the test, so the walk never runs past the data.
        if (size < 8 || at + size > b.size() || size % 4)
            return out;
        out.push_back({type, at + 8, size - 8});
        at += size;
        // Type 14 ends the walk, and the check after the loop then fails on any bytes left after
        // it.
        if (type == 14)
            break;
    }
    // Also fails when the loop stopped because fewer than 8 bytes remained, which flags such a
    // tail.
    EXPECT_EQ(at, b.size()) << "bytes after the end record";
    return out;
}

// The records of a WMF file after its placeable and standard headers.
inline std::vector<Record> WmfRecords(const std::string& b)
{
    std::vector<Record> out;
    // Skips the 22-byte placeable header and the 18-byte standard header.
    std::size_t at = 22 + 18;
    while (at + 6 <= b.size()) {
        // A WMF record's size is counted in 16-bit words and includes its 6-byte header: 3 words
        // is a record with no parameters, and 5 words carries 4 parameter bytes.
        const std::uint32_t words = U32(b, at);
        const unsigned function = U16(b, at + 4);
        EXPECT_GE(words, 3u);
        EXPECT_LE(at + 2 * words, b.size());
        if (words < 3 || at + 2 * words > b.size())
            return out;
        out.push_back({function, at + 6, 2 * words - 6});
        at += 2 * words;
        // Function 0 ends the walk, just as type 14 does in EmfRecords.
        if (function == 0)
            break;
    }
    EXPECT_EQ(at, b.size()) << "bytes after the end record";
    return out;
}

namespace detail {
// Builds a 32-bit bitmap from a device-independent bitmap whose header starts at header and whose
// pixels start at bits; the caller owns the result. Three bytes of each pixel are copied; the
// fourth is copied only at 32 bits, and alpha is set to 255 otherwise.
inline TBitmap* DibToBitmap(const std::string& b, std::size_t header, std::size_t bits)
{
    const int width = I32(b, header + 4), height = I32(b, header + 8);
    const int bpp = static_cast<int>(U16(b, header + 14));
    auto* bitmap = new TBitmap();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(width, std::abs(height));
    // Rows are padded to 4 bytes; for example, width 3 at 24 bits gives (72 + 31) / 32 = 3 words,
    // a stride of 12 bytes.
    const int stride = ((width * bpp + 31) / 32) * 4;
    for (int y = 0; y < std::abs(height); ++y) {
        // A positive height stores rows bottom-up, so output row 0 reads the last stored row; a
        // negative height is already top-down.
        const std::size_t row
            = bits + static_cast<std::size_t>(height > 0 ? std::abs(height) - 1 - y : y) * stride;
        std::uint8_t* out = bitmap->ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::size_t p = row + static_cast<std::size_t>(x) * (bpp / 8);
            out[4 * x] = static_cast<std::uint8_t>(U8(b, p));
            out[4 * x + 1] = static_cast<std::uint8_t>(U8(b, p + 1));
            out[4 * x + 2] = static_cast<std::uint8_t>(U8(b, p + 2));
            out[4 * x + 3] = static_cast<std::uint8_t>(bpp == 32 ? U8(b, p + 3) : 255);
        }
    }
    return bitmap;
}

// The object table of a playback: handles to objects the player made.
struct ObjectTable {
    // Owns each object the playback created, keyed by the handle in its creation record.
    std::map<unsigned, std::unique_ptr<TGdiObject>> Objects;
    std::vector<std::unique_ptr<TBitmap>> Keep;
    // Takes ownership of object. Reusing a handle before its delete record fails the test and
    // destroys the object already stored there.
    void Put(unsigned handle, TGdiObject* object)
    {
        EXPECT_EQ(Objects.count(handle), 0u) << "handle " << handle << " made twice without being deleted";
        Objects[handle].reset(object);
    }
    void Select(HDC dc, unsigned handle)
    {
        TGdiObject* object = nullptr;
        // A handle with the top bit set names a stock object by the index in its low 31 bits;
        // stock objects are not looked up in Objects. Pen and font indexes are listed, and any
        // other index is taken as a brush.
        if (handle & 0x80000000u) {
            const int stock = static_cast<int>(handle & 0x7FFFFFFF);
            if (stock == NULL_PEN || stock == BLACK_PEN || stock == WHITE_PEN)
                object = TGdiPen::Stock(stock);
            else if (stock == SYSTEM_FONT || stock == DEFAULT_GUI_FONT)
                object = TGdiFont::Stock(stock);
            else
                object = TGdiBrush::Stock(stock);
        } else {
            auto it = Objects.find(handle);
            // ASSERT_NE returns from this void method on failure, so nothing is selected.
            ASSERT_NE(it, Objects.end()) << "selecting handle " << handle << " that does not exist";
            object = it->second.get();
        }
        // The object's dynamic type picks the select call; an object of any other kind is left
        // unselected.
        if (auto* pen = dynamic_cast<TGdiPen*>(object))
            dc->SelectPen(pen);
        else if (auto* brush = dynamic_cast<TGdiBrush*>(object))
            dc->SelectBrush(brush);
        else if (auto* font = dynamic_cast<TGdiFont*>(object))
            dc->SelectFont(font);
    }
    // Destroys the owned object and frees the handle for a later Put; deleting a handle that was
    // never made fails the test.
    void Delete(unsigned handle)
    {
        EXPECT_EQ(Objects.count(handle), 1u) << "deleting handle " << handle << " that does not exist";
        Objects.erase(handle);
    }
};

// Reads count x,y pairs starting at at: 32-bit pairs of 8 bytes when wide, otherwise 16-bit pairs
// of 4 bytes. For example, the third narrow point starts at at + 8.
inline std::vector<TPoint> Points(const std::string& b, std::size_t at, int count, bool wide)
{
    std::vector<TPoint> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(wide ? I32(b, at + 8 * i) : I16(b, at + 4 * i),
            wide ? I32(b, at + 8 * i + 4) : I16(b, at + 4 * i + 2));
    return points;
}
} // namespace detail

// What a playback met.
struct Playback {
    std::map<unsigned, int> Counts; // records by type
    std::vector<std::string> Texts;
    // Records that no case handles; each one also fails the test.
    int Unknown = 0;
};

// Draws an EMF file onto the bitmap (made the size of the file's bounds).
inline Playback PlayEmf(const std::string& b, TBitmap& target)
{
    Playback result;
    const std::vector<Record> records = EmfRecords(b);
    // With no records the target is left untouched and the result is empty.
    if (records.empty())
        return result;
    // Offsets 16 and 20 hold the right and bottom of the header's bounds, which include their last
    // pixel, so a right edge of 399 gives width 400.
    const int width = I32(b, 16) + 1, height = I32(b, 20) + 1;
    target.SetPixelFormat(pf24bit);
    target.SetSize(width, height);
    // The white fill is what any area the records never draw will show.
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(TRect(0, 0, width, height));
    HDC dc = target.Canvas()->Handle();
    // This state is restored after the walk, before table is destroyed at return, so the context
    // ends with its saved selections again.
    dc->SaveDC();
    detail::ObjectTable table;
    for (const Record& r : records) {
        // Counted before the switch, so unknown records are tallied too.
        ++result.Counts[r.Type];
        const std::size_t a = r.At;
        switch (r.Type) {
        case 1:
        // The header and end records carry nothing to draw.
        case 14: break;
        case 18: dc->SetBkMode(static_cast<int>(U32(b, a))); break;
        case 19: dc->SetPolyFillMode(static_cast<int>(U32(b, a))); break;
        case 20: dc->SetROP2(static_cast<int>(U32(b, a))); break;
        case 22: dc->SetTextAlign(static_cast<int>(U32(b, a))); break;
        case 24: dc->SetTextColor(static_cast<TColor>(U32(b, a))); break;
        case 25: dc->SetBkColor(static_cast<TColor>(U32(b, a))); break;
        case 37: table.Select(dc, U32(b, a)); break;
        case 40: table.Delete(U32(b, a)); break;
        case 38:
            // Each creation record puts its new object under the handle held in its first
            // parameter. For this pen, the style is at 4, the width at 8 and the colour at 16.
            table.Put(U32(b, a),
                TGdiPen::Create(I32(b, a + 4), I32(b, a + 8), static_cast<TColor>(U32(b, a + 16))));
            break;
        // Extended pen: style at 20, width at 24, and the brush style and colour at 28 and 32.
        case 95: {
            TLogBrush lb;
            lb.Style = static_cast<int>(U32(b, a + 28));
            lb.Color = static_cast<TColor>(U32(b, a + 32));
            table.Put(U32(b, a), TGdiPen::CreateExt(static_cast<int>(U32(b, a + 20)), I32(b, a + 24), lb));
            break;
        }
        case 39: {
            TLogBrush lb;
            lb.Style = static_cast<int>(U32(b, a + 4));
            lb.Color = static_cast<TColor>(U32(b, a + 8));
            lb.Hatch = static_cast<int>(U32(b, a + 12));
            table.Put(U32(b, a), TGdiBrush::CreateIndirect(lb));
            break;
        }
        case 94: {
            // Offsets held inside this record count from the record's start, 8 bytes before its
            // parameters, which is why start is a - 8.
            const std::size_t start = a - 8;
            std::unique_ptr<TBitmap> pattern(
                detail::DibToBitmap(b, start + U32(b, a + 8), start + U32(b, a + 16)));
            // The pattern bitmap is destroyed when this case ends, after CreatePattern has been
            // given it.
            table.Put(U32(b, a), TGdiBrush::CreatePattern(pattern.get()));
            break;
        }
        case 82: {
            TLogFont lf;
            lf.Height = I32(b, a + 4);
            lf.Width = I32(b, a + 8);
            lf.Escapement = I32(b, a + 12);
            lf.Orientation = I32(b, a + 16);
            lf.Weight = I32(b, a + 20);
            lf.Italic = U8(b, a + 24) != 0;
            std::string face;
            // The face name is up to 32 UTF-16 units starting at 32 and stops at the first zero;
            // each unit is narrowed to a char.
            for (int i = 0; i < 32 && U16(b, a + 32 + 2 * i); ++i)
                face.push_back(static_cast<char>(U16(b, a + 32 + 2 * i)));
            lf.FaceName = face.c_str();
            table.Put(U32(b, a), TGdiFont::Create(lf));
            break;
        }
        case 75: {
            const std::uint32_t size = U32(b, a);
            // A region size of zero clears the clip instead of building a region.
            if (size == 0) {
                dc->SelectClipRgn(nullptr);
                break;
            }
            // The rectangle count sits 8 bytes into the region data. The rectangles follow its
            // 32-byte header, 16 bytes each, so the third starts at a + 8 + 32 + 32.
            const std::uint32_t count = U32(b, a + 8 + 8);
            // Starting from an empty region makes the union exactly the listed rectangles; the
            // clip mode is read from a + 4.
            std::unique_ptr<TGdiRegion> region(TGdiRegion::CreateRect(0, 0, 0, 0));
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::size_t p = a + 8 + 32 + 16 * i;
                std::unique_ptr<TGdiRegion> part(
                    TGdiRegion::CreateRect(I32(b, p), I32(b, p + 4), I32(b, p + 8), I32(b, p + 12)));
                TGdiRegion::Combine(region.get(), region.get(), part.get(), RGN_OR);
            }
            dc->ExtSelectClipRgn(region.get(), static_cast<int>(U32(b, a + 4)));
            break;
        }
        case 86:
        case 3:
        case 87:
        case 4: {
            // Types 3 and 4 carry 32-bit points, and 86 and 87 carry 16-bit ones. The point count
            // follows the 16-byte bounds.
            const bool wide = r.Type == 3 || r.Type == 4;
            const int count = static_cast<int>(U32(b, a + 16));
            const auto points = detail::Points(b, a + 20, count, wide);
            if (r.Type == 86 || r.Type == 3)
                dc->Polygon(points.data(), count);
            else
                dc->Polyline(points.data(), count);
            break;
        }
        case 90:
        case 91:
        case 7:
        case 8: {
            const bool wide = r.Type == 7 || r.Type == 8;
            // After the bounds come the polygon count at 16, a total at 20 that is not read, the
            // per-polygon counts from 24, and then the points. For example, 2 polygons put the
            // first point at a + 32.
            const int polys = static_cast<int>(U32(b, a + 16));
            std::vector<int> counts;
            for (int i = 0; i < polys; ++i)
                counts.push_back(static_cast<int>(U32(b, a + 24 + 4 * i)));
            std::size_t at = a + 24 + 4 * polys;
            std::vector<TPoint> all;
            for (int c : counts) {
                const auto points = detail::Points(b, at, c, wide);
                at += static_cast<std::size_t>(c) * (wide ? 8 : 4);
                // Polyline kinds draw each part as it is read. Polygon kinds gather all the points
                // for a single PolyPolygon call, so the parts are filled together.
                if (r.Type == 90 || r.Type == 7)
                    dc->Polyline(points.data(), c);
                all.insert(all.end(), points.begin(), points.end());
            }
            if (r.Type == 91 || r.Type == 8)
                dc->PolyPolygon(all.data(), counts.data(), polys);
            break;
        }
        // Rectangle and ellipse read left, top, right and bottom in stored order.
        case 43: dc->Rectangle(I32(b, a), I32(b, a + 4), I32(b, a + 8), I32(b, a + 12)); break;
        case 42: dc->Ellipse(I32(b, a), I32(b, a + 4), I32(b, a + 8), I32(b, a + 12)); break;
        case 15: dc->SetPixel(I32(b, a), I32(b, a + 4), static_cast<TColor>(U32(b, a + 8))); break;
        case 84: {
            const std::size_t start = a - 8;
            // The reference point is at 28 and 32, the character count at 36, and the text's
            // offset at 40, counted from the record's start.
            const int x = I32(b, a + 28), y = I32(b, a + 32);
            const std::uint32_t chars = U32(b, a + 36);
            const std::size_t text = start + U32(b, a + 40);
            std::string s;
            for (std::uint32_t i = 0; i < chars; ++i) {
                const unsigned c = U16(b, text + 2 * i);
                // Text is stored as 16-bit units narrowed to chars; units above 255 become '?',
                // and the Texts entry shows that mark.
                s.push_back(static_cast<char>(c < 256 ? c : '?'));
            }
            result.Texts.push_back(s);
            dc->ExtTextOut(x, y, 0, nullptr, s.c_str());
            break;
        }
        case 81: {
            const std::size_t start = a - 8;
            std::unique_ptr<TBitmap> image(
                detail::DibToBitmap(b, start + U32(b, a + 40), start + U32(b, a + 48)));
            // The source is blitted at 24 bits, dropping the alpha byte DibToBitmap set.
            image->SetPixelFormat(pf24bit);
            // The destination is at 16 and 20 with its size at 64 and 68, the source rectangle
            // runs from 24 to 36, and the raster operation is at 60.
            dc->StretchBlt(I32(b, a + 16), I32(b, a + 20), I32(b, a + 64), I32(b, a + 68),
                image->Canvas()->Handle(), I32(b, a + 24), I32(b, a + 28), I32(b, a + 32), I32(b, a + 36),
                static_cast<int>(U32(b, a + 60)));
            break;
        }
        case 114: {
            const std::size_t start = a - 8;
            std::unique_ptr<TBitmap> image(
                detail::DibToBitmap(b, start + U32(b, a + 76), start + U32(b, a + 84)));
            TBlendFunction blend;
            // The constant alpha and alpha format bytes sit at 34 and 35, and the source width and
            // height at 92 and 96. Unlike the stretch record, the image keeps its 32 bits here, so
            // per-pixel alpha reaches AlphaBlend.
            blend.SourceConstantAlpha = static_cast<int>(U8(b, a + 34));
            blend.AlphaFormat = static_cast<int>(U8(b, a + 35));
            dc->AlphaBlend(I32(b, a + 16), I32(b, a + 20), I32(b, a + 24), I32(b, a + 28),
                image->Canvas()->Handle(), 0, 0, I32(b, a + 92), I32(b, a + 96), blend);
            break;
        }
        // An unknown record fails the test, but the walk goes on.
        default: ++result.Unknown; ADD_FAILURE() << "EMF record " << r.Type << " has no player";
        }
    }
    dc->RestoreDC(-1);
    dc->Flush();
    return result;
}

// Draws a WMF file onto the bitmap (made the size of the placeable header's box).
inline Playback PlayWmf(const std::string& b, TBitmap& target)
{
    Playback result;
    const std::vector<Record> records = WmfRecords(b);
    // The placeable header keeps its box as 16-bit left, top, right and bottom at 6 to 12; for
    // example, a box of 0, 0, 400, 250 gives a 400 by 250 bitmap.
    const int width = I16(b, 10) - I16(b, 6), height = I16(b, 12) - I16(b, 8);
    target.SetPixelFormat(pf24bit);
    target.SetSize(width, height);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(TRect(0, 0, width, height));
    HDC dc = target.Canvas()->Handle();
    dc->SaveDC();
    // RestoreDC(1) at the end returns to the state saved just below, however many of the records'
    // own saves are still open.
    const int level = 1;
    // The old form's object table: a new object takes the first free slot.
    std::vector<std::unique_ptr<TGdiObject>> slots;
    // Takes ownership of object in the lowest empty slot, growing the table only when no slot is
    // free. For example, after objects 0, 1 and 2 and the deletion of 1, the next object takes
    // slot 1.
    auto put = [&](TGdiObject* object) {
        for (auto& slot : slots)
            if (!slot) {
                slot.reset(object);
                return;
            }
        slots.emplace_back(object);
    };
    auto color = [&](std::size_t at) { return static_cast<TColor>(U32(b, at)); };
    for (const Record& r : records) {
        ++result.Counts[r.Type];
        const std::size_t a = r.At;
        switch (r.Type) {
        case 0x0000: break;
        case 0x0103: dc->SetMapMode(static_cast<int>(U16(b, a))); break;
        // WMF parameters are stored last first, so y is read from a and x from a + 2.
        case 0x020B: dc->SetWindowOrg(I16(b, a + 2), I16(b, a)); break;
        case 0x020C:
            // The logical window is mapped onto the whole bitmap, so any window extent fills
            // target.
            dc->SetWindowExt(I16(b, a + 2), I16(b, a));
            dc->SetViewportOrg(0, 0);
            dc->SetViewportExt(width, height);
            break;
        case 0x012E: dc->SetTextAlign(static_cast<int>(U16(b, a))); break;
        case 0x0102: dc->SetBkMode(static_cast<int>(U16(b, a))); break;
        case 0x0104: dc->SetROP2(static_cast<int>(U16(b, a))); break;
        case 0x0106: dc->SetPolyFillMode(static_cast<int>(U16(b, a))); break;
        case 0x0201: dc->SetBkColor(color(a)); break;
        case 0x0209: dc->SetTextColor(color(a)); break;
        case 0x001E: dc->SaveDC(); break;
        case 0x0127: dc->RestoreDC(I16(b, a)); break;
        // These rectangles are stored as bottom, right, top and left, so left is read from a + 6.
        case 0x0416: dc->IntersectClipRect(I16(b, a + 6), I16(b, a + 4), I16(b, a + 2), I16(b, a)); break;
        case 0x0415: dc->ExcludeClipRect(I16(b, a + 6), I16(b, a + 4), I16(b, a + 2), I16(b, a)); break;
        // Pen: style at 0, width at 2, colour at 6.
        case 0x02FA: put(TGdiPen::Create(static_cast<int>(U16(b, a)), I16(b, a + 2), color(a + 6))); break;
        case 0x02FC: {
            TLogBrush lb;
            lb.Style = static_cast<int>(U16(b, a));
            lb.Color = color(a + 2);
            lb.Hatch = static_cast<int>(U16(b, a + 6));
            put(TGdiBrush::CreateIndirect(lb));
            break;
        }
        case 0x0142: {
            // The bitmap header starts after a 4-byte prefix, and its pixels follow 40 bytes
            // later.
            std::unique_ptr<TBitmap> pattern(detail::DibToBitmap(b, a + 4, a + 4 + 40));
            put(TGdiBrush::CreatePattern(pattern.get()));
            break;
        }
        case 0x02FB: {
            TLogFont lf;
            lf.Height = I16(b, a);
            lf.Width = I16(b, a + 2);
            lf.Escapement = I16(b, a + 4);
            lf.Orientation = I16(b, a + 6);
            lf.Weight = I16(b, a + 8);
            lf.Italic = U8(b, a + 10) != 0;
            // The face name is taken as the 32 bytes starting at 18.
            lf.FaceName = b.substr(a + 18, 32).c_str();
            put(TGdiFont::Create(lf));
            break;
        }
        case 0x012D: {
            const unsigned index = U16(b, a);
            // Objects are selected by slot index; an index past the table or an emptied slot fails
            // the test and selects nothing.
            if (index >= slots.size() || !slots[index]) {
                ADD_FAILURE() << "selecting object " << index << " that does not exist";
                break;
            }
            TGdiObject* object = slots[index].get();
            if (auto* pen = dynamic_cast<TGdiPen*>(object))
                dc->SelectPen(pen);
            else if (auto* brush = dynamic_cast<TGdiBrush*>(object))
                dc->SelectBrush(brush);
            else if (auto* font = dynamic_cast<TGdiFont*>(object))
                dc->SelectFont(font);
            break;
        }
        case 0x01F0: {
            const unsigned index = U16(b, a);
            if (index >= slots.size() || !slots[index]) {
                ADD_FAILURE() << "deleting object " << index << " that does not exist";
                break;
            }
            // Emptying the slot lets put reuse it for the next object.
            slots[index].reset();
            break;
        }
        case 0x0324:
        case 0x0325: {
            // A 16-bit point count comes first, followed by the 16-bit points.
            const int count = I16(b, a);
            const auto points = detail::Points(b, a + 2, count, false);
            if (r.Type == 0x0324)
                dc->Polygon(points.data(), count);
            else
                dc->Polyline(points.data(), count);
            break;
        }
        case 0x0538: {
            // The polygon count comes first, then one count per polygon, then all the points
            // together. For example, counts 3 and 4 read 7 points starting at a + 6.
            const int polys = static_cast<int>(U16(b, a));
            std::vector<int> counts;
            int total = 0;
            for (int i = 0; i < polys; ++i) {
                counts.push_back(static_cast<int>(U16(b, a + 2 + 2 * i)));
                total += counts.back();
            }
            const auto points = detail::Points(b, a + 2 + 2 * polys, total, false);
            dc->PolyPolygon(points.data(), counts.data(), polys);
            break;
        }
        // Stored bottom, right, top, left, as with the clip rectangles.
        case 0x041B: dc->Rectangle(I16(b, a + 6), I16(b, a + 4), I16(b, a + 2), I16(b, a)); break;
        case 0x0418: dc->Ellipse(I16(b, a + 6), I16(b, a + 4), I16(b, a + 2), I16(b, a)); break;
        // The colour comes first, then y at 4 and x at 6.
        case 0x041F: dc->SetPixel(I16(b, a + 6), I16(b, a + 4), color(a)); break;
        case 0x0A32: {
            // The record holds y, x, a byte length and options. When either bit 2 or bit 4 of
            // options is set, an 8-byte rectangle comes before the text, so options 4 moves the
            // text from a + 8 to a + 16.
            const int y = I16(b, a), x = I16(b, a + 2), length = I16(b, a + 4);
            const unsigned options = U16(b, a + 6);
            const std::size_t text = a + 8 + ((options & 6) ? 8 : 0);
            const std::string s = b.substr(text, static_cast<std::size_t>(length));
            result.Texts.push_back(s);
            dc->ExtTextOut(x, y, 0, nullptr, s.c_str());
            break;
        }
        case 0x0F43: {
            // The raster operation is the first 32 bits, then the source and destination in
            // reverse order; the bitmap header starts at a + 22.
            std::unique_ptr<TBitmap> image(detail::DibToBitmap(b, a + 22, a + 22 + 40));
            image->SetPixelFormat(pf24bit);
            dc->StretchBlt(I16(b, a + 20), I16(b, a + 18), I16(b, a + 16), I16(b, a + 14),
                image->Canvas()->Handle(), I16(b, a + 12), I16(b, a + 10), I16(b, a + 8), I16(b, a + 6),
                static_cast<int>(U32(b, a)));
            break;
        }
        default: ++result.Unknown; ADD_FAILURE() << "WMF record 0x" << std::hex << r.Type << " has no player";
        }
    }
    dc->RestoreDC(level);
    dc->Flush();
    return result;
}

// --- A chart of known colours -------------------------------------------------------------------

class ExportTest : public ::testing::Test {
protected:
    // The stretch of the chart units the tests stand on, started in order and ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirConst", "RirExport");
    // The units are initialised before any chart object is made. The chart and series get owner as
    // their owner and are not deleted by the fixture itself.
    void SetUp() override
    {
        InitializeUnits(Units);
        owner = std::make_unique<TComponent>(nullptr);
        chart = new TChart(owner.get());
        chart->SetBounds(0, 0, 400, 250);
        chart->SetView3D(false);
        chart->SetColor(clWhite);
        chart->Title()->Text()->SetText("Export");
        chart->Legend()->SetVisible(false);
        chart->BackWall()->SetColor(clWhite);
        series = new TLineSeries(owner.get());
        series->SetSeriesColor(clRed);
        chart->AddSeries(series);
        // The points alternate between 2 and 8, eleven in all: x 0 gives 2 and x 1 gives 8.
        for (int i = 0; i <= 10; ++i)
            series->AddXY(i, i % 2 ? 8 : 2);
    }

    void TearDown() override
    {
        // owner is released before FinalizeUnits, while the units are still set up.
        owner.reset();
        FinalizeUnits(Units);
    }

    // The chart as the bitmap format renders it (the reference every other form is compared with).
    std::unique_ptr<TBitmap> Reference(int width = 0, int height = 0)
    {
        // Width and height are passed on as given, 0 by default. CheckSize runs before Bitmap, and
        // the returned bitmap is held by the unique_ptr.
        TBMPExportFormat format;
        format.Panel = chart;
        format.Width = width;
        format.Height = height;
        format.Options(true);
        format.CheckSize();
        return std::unique_ptr<TBitmap>(format.Bitmap());
    }

    // A background of hundreds of shades, for pictures of more than 256 colours.
    void UseGradient()
    {
        // The gradient runs from RGB(0, 0, 40) to RGB(250, 250, 255), so every channel changes
        // along it.
        chart->Gradient()->SetVisible(true);
        chart->Gradient()->SetStartColor(RGB(0, 0, 40));
        chart->Gradient()->SetEndColor(RGB(250, 250, 255));
    }

    std::unique_ptr<TComponent> owner;
    // These pointers are set in SetUp and used until TearDown releases owner.
    TChart* chart = nullptr;
    TLineSeries* series = nullptr;
};

} // namespace export_test
