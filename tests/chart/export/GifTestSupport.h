/*
 * Round-trips a TGIFImage through TMemoryStream, so tests compare and feed raw byte strings. It
 * also builds GIF input by hand: Header and FrameWithLocalTable give the fixed-size blocks, and
 * CodeWriter packs variable-width codes into the image-data sub-blocks that follow them. A second
 * path reads any byte string with giflib from memory. ReadMemory hands giflib bytes from a
 * MemoryInput and moves its position forward. DecodeWithGiflib slurps the whole file into plain
 * DecodedGif and DecodedFrame values. RowsInFileOrder reads the first frame line by line.
 */
#pragma once

// Shared by the GIF codec's tests: pictures to and from bytes, bitmaps of known pixels, hand-made
// LZW image data, a warning recorder, and an independent decoder (giflib) for every written file.

#include "chart/export/GIFImage.h"
#include "platform/rtl/StringList.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace gif_test {

inline std::string Bytes(TStream& s)
{
    // The string is sized from the stream's total size, and the stream is rewound first. The
    // result is therefore the whole stream, wherever the last write left the position. An empty
    // stream skips ReadBuffer.
    std::string out(static_cast<std::size_t>(s.Size()), '\0');
    s.SetPosition(0);
    if (!out.empty())
        s.ReadBuffer(out.data(), static_cast<std::int64_t>(out.size()));
    return out;
}

inline std::string Saved(TGIFImage& gif)
{
    TMemoryStream s;
    gif.SaveToStream(&s);
    return Bytes(s);
}

inline void LoadBytes(TGIFImage& gif, const std::string& bytes)
{
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // WriteBuffer leaves the position at the end, so without this rewind LoadFromStream would
    // start reading at the end of the data.
    s.SetPosition(0);
    gif.LoadFromStream(&s);
}

inline unsigned char At(const std::string& bytes, std::size_t i)
{
    // at() throws std::out_of_range past the end, so a file that is too short fails the test
    // rather than reading beyond it. The cast makes bytes above 127 come back as 128..255.
    return static_cast<unsigned char>(bytes.at(i));
}

// A 24-bit bitmap whose pixel (x, y) has the colour f(x, y).
inline void Paint(TBitmap& bmp, int width, int height, const std::function<TColor(int, int)>& f)
{
    // With 24 bits per pixel each ScanLine row holds 3 bytes per pixel in blue, green, red order,
    // which is the layout the writes below assume.
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bmp.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const TColor c = f(x, y);
            row[3 * x] = static_cast<std::uint8_t>(GetBValue(c));
            row[3 * x + 1] = static_cast<std::uint8_t>(GetGValue(c));
            row[3 * x + 2] = static_cast<std::uint8_t>(GetRValue(c));
        }
    }
}

inline TColor PixelOf(TBitmap& bmp, int x, int y)
{
    // The pixel is read from a 24-bit copy, so the caller's bitmap keeps its own format and any
    // format is read through the same 3-byte layout. Each call makes a full copy.
    TBitmap copy;
    copy.Assign(&bmp);
    copy.SetPixelFormat(pf24bit);
    const std::uint8_t* p = copy.ScanLine(y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

// Collects the warnings of a picture.
struct WarningLog {
    std::vector<std::string> Messages;
    void Attach(TGIFImage& gif)
    {
        // The handler captures this, so the log must stay alive as long as the picture can raise
        // warnings. Each warning is appended in the order it is raised.
        gif.OnWarning = [this](TObject*, TGIFSeverity, const AnsiString& m) { Messages.push_back(m.str()); };
    }
    bool Has(const std::string& text) const
    {
        // Matches a whole message exactly; a substring of a message does not count.
        return std::find(Messages.begin(), Messages.end(), text) != Messages.end();
    }
};

// Expects f to raise a GIFException with exactly this text.
template <class F> void ExpectGIFError(F f, const std::string& text)
{
    try {
        f();
        // Reached only when f returns normally. Exceptions of other types are not caught here and
        // leave the test through gtest.
        ADD_FAILURE() << "expected GIFException \"" << text << "\"";
    } catch (const GIFException& e) {
        EXPECT_EQ(e.Message.str(), text);
    }
}

// Codes packed least significant bit first, each with its own width, into data sub-blocks.
class CodeWriter {
public:
    void Put(int code, int width)
    {
        // acc_ holds bits_ pending bits, and each new code is shifted above them, so codes are
        // packed least significant bit first. Example: Put(4,3) and Put(5,3) give acc_ = 4 | 5<<3
        // = 44 with 6 bits and no byte yet. Put(1,3) then makes 9 bits, writes byte 44 | 1<<6 =
        // 108, and leaves 1 bit. A code must fit in its width, or its high bits spill into the
        // following codes.
        acc_ |= static_cast<std::uint64_t>(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            data_.push_back(static_cast<char>(acc_ & 0xFF));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    // The code-size byte, the data in sub-blocks of up to 255 bytes and, when asked, the terminator.
    std::string ImageData(int codeSize, bool terminator = true)
    {
        // The partial last byte is flushed into a copy only, so the writer's state is unchanged
        // and later Puts continue the same bit stream.
        std::string bytes = data_;
        if (bits_ > 0)
            bytes.push_back(static_cast<char>(acc_ & 0xFF));
        std::string out(1, static_cast<char>(codeSize));
        // Example: 300 data bytes become a block of 255 and then a block of 45. No data gives just
        // the code-size byte and the terminator.
        for (std::size_t at = 0; at < bytes.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, bytes.size() - at);
            out.push_back(static_cast<char>(n));
            out += bytes.substr(at, n);
        }
        if (terminator)
            out.push_back('\0');
        return out;
    }

private:
    std::string data_;
    std::uint64_t acc_ = 0;
    int bits_ = 0;
};

inline std::string Word(int v)
{
    // Little-endian 16 bits, e.g. Word(300) is the bytes 0x2C, 0x01; values above 65535 lose their
    // high bits.
    return std::string {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

// "GIF89a", a logical screen without global table.
inline std::string Header(int width, int height, const char* version = "89a")
{
    // 13 bytes in all. The three zero bytes are the packed field, with no global-table flag, then
    // the background index and the aspect-ratio byte.
    return std::string("GIF") + version + Word(width) + Word(height) + std::string("\0\0\0", 3);
}

// An image descriptor with a local table of 2^(size + 1) grey entries.
inline std::string FrameWithLocalTable(int width, int height, int sizeField, bool interlaced = false)
{
    // ',' starts an image descriptor; the frame sits at left 0, top 0.
    std::string s = "," + Word(0) + Word(0) + Word(width) + Word(height);
    // 0x80 flags a local table, 0x40 flags interlacing, and the low three bits hold sizeField, so
    // sizeField must stay within 0..7. Example: sizeField 1 gives 2 << 1 = 4 entries of grey 0,
    // 16, 32 and 48.
    s.push_back(static_cast<char>(0x80 | (interlaced ? 0x40 : 0) | sizeField));
    for (int i = 0; i < (2 << sizeField); ++i)
        s += std::string(3, static_cast<char>(i * 16));
    return s;
}

// ---------------------------------------------------------------------------------------------------
// The independent decoder.

struct DecodedExtension {
    int Function = 0;
    std::string Bytes;
};

struct DecodedFrame {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Interlace = false;
    int LocalColorCount = -1; // -1: no local table
    std::vector<TColor> LocalColors;
    std::vector<std::uint8_t> Pixels; // rows top to bottom
    std::vector<DecodedExtension> Extensions;
};

struct DecodedGif {
    bool Ok = false;
    int Error = 0;
    int Width = 0;
    int Height = 0;
    int GlobalColorCount = -1; // -1: no global table
    std::vector<TColor> GlobalColors;
    std::vector<DecodedFrame> Frames;

    // The colour frame i shows at (x, y) of the frame.
    TColor ColorAt(std::size_t i, int x, int y) const
    {
        const DecodedFrame& f = Frames.at(i);
        // x and y are relative to the frame, not the logical screen; at() throws when they fall
        // outside it or when the index is past the table.
        const std::uint8_t p = f.Pixels.at(static_cast<std::size_t>(y * f.Width + x));
        // A frame's local table takes precedence over the global one, as GIF defines.
        const std::vector<TColor>& table = f.LocalColorCount >= 0 ? f.LocalColors : GlobalColors;
        return table.at(p);
    }
};

struct MemoryInput {
    // Not owned: the string must outlive the giflib handle that reads through this input.
    const std::string* Data;
    std::size_t Pos = 0;
};

inline int ReadMemory(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    // Copies at most what is left, so at the end of the string the count falls short of length,
    // down to 0.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), in->Data->size() - in->Pos);
    std::memcpy(buffer, in->Data->data() + in->Pos, n);
    in->Pos += n;
    return static_cast<int>(n);
}

inline std::vector<TColor> ColorsOf(const ColorMapObject* map)
{
    std::vector<TColor> colors;
    // A null map gives an empty vector.
    if (map)
        for (int i = 0; i < map->ColorCount; ++i)
            colors.push_back(RGB(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    return colors;
}

// The whole file through giflib's own reader (interlaced frames come back in row order).
inline DecodedGif DecodeWithGiflib(const std::string& bytes)
{
    DecodedGif out;
    MemoryInput in {&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&in, ReadMemory, &error);
    // On an open failure Ok stays false and Error holds giflib's open error; no handle exists to
    // close.
    if (!gif) {
        out.Error = error;
        return out;
    }
    // On a failed slurp the handle is closed and Error comes from the handle, with Frames left
    // empty.
    if (DGifSlurp(gif) != GIF_OK) {
        out.Error = gif->Error;
        DGifCloseFile(gif, &error);
        return out;
    }
    out.Ok = true;
    out.Width = gif->SWidth;
    out.Height = gif->SHeight;
    if (gif->SColorMap) {
        out.GlobalColorCount = gif->SColorMap->ColorCount;
        out.GlobalColors = ColorsOf(gif->SColorMap);
    }
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& s = gif->SavedImages[i];
        DecodedFrame f;
        f.Left = s.ImageDesc.Left;
        f.Top = s.ImageDesc.Top;
        f.Width = s.ImageDesc.Width;
        f.Height = s.ImageDesc.Height;
        f.Interlace = s.ImageDesc.Interlace;
        if (s.ImageDesc.ColorMap) {
            f.LocalColorCount = s.ImageDesc.ColorMap->ColorCount;
            f.LocalColors = ColorsOf(s.ImageDesc.ColorMap);
        }
        // RasterBits holds Width × Height index bytes, which are copied as giflib returns them.
        f.Pixels.assign(s.RasterBits, s.RasterBits + static_cast<std::size_t>(f.Width) * f.Height);
        for (int e = 0; e < s.ExtensionBlockCount; ++e)
            f.Extensions.push_back({s.ExtensionBlocks[e].Function,
                std::string(reinterpret_cast<const char*>(s.ExtensionBlocks[e].Bytes),
                    static_cast<std::size_t>(s.ExtensionBlocks[e].ByteCount))});
        out.Frames.push_back(std::move(f));
    }
    // Closing frees the SavedImage data, which is why every pixel, colour and extension byte was
    // copied out above.
    DGifCloseFile(gif, &error);
    return out;
}

// The rows of the first frame in the order the file holds them, through giflib's line reader.
inline std::vector<std::vector<std::uint8_t>> RowsInFileOrder(const std::string& bytes, bool& interlace)
{
    std::vector<std::vector<std::uint8_t>> rows;
    MemoryInput in {&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&in, ReadMemory, &error);
    if (!gif)
        return rows;
    GifRecordType type;
    // Extensions are skipped by draining their sub-blocks until giflib returns a null block.
    while (DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            DGifGetExtension(gif, &code, &block);
            while (block)
                DGifGetExtensionNext(gif, &block);
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK)
                break;
            // interlace is written only when an image descriptor is reached, so with no frame the
            // caller's value is left as it was.
            interlace = gif->Image.Interlace;
            for (int y = 0; y < gif->Image.Height; ++y) {
                std::vector<std::uint8_t> row(static_cast<std::size_t>(gif->Image.Width));
                // A failed line read stops the frame early, leaving fewer rows than its height.
                if (DGifGetLine(gif, row.data(), gif->Image.Width) != GIF_OK)
                    break;
                rows.push_back(std::move(row));
            }
            // Only the first frame is read; later records are never visited.
            break;
        }
    }
    DGifCloseFile(gif, &error);
    return rows;
}

} // namespace gif_test
