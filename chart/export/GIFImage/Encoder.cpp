/*
 * Turns a frame's pixel indexes into GIF image data. TGIFSubImage::Compress chooses the LZW or the
 * run-length encoder. TGIFEncoder::Compress writes the code-size byte, lets the encoder's
 * CompressStep walk the pixels and emit codes, and then writes the end code and the block
 * terminator. Output packs the codes into bytes, least significant bit first, and a TGIFWriter
 * cuts those bytes into length-prefixed sub-blocks. The LZW encoder keeps its string table in
 * THashTable; the run-length encoder keeps no table and only counts codes, so that it knows which
 * entries a decoder's table holds.
 */
#include "chart/export/GIFImage/Internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace gif_detail;

// ---------------------------------------------------------------------------------------------------
// Sub-block writer.

KELVANOR_CLASS_IMPL(TGIFStream)

TGIFStream::TGIFStream(TStream* Stream)
    : FStream(Stream)
{
}

// The base class refuses all three operations. TGIFWriter overrides only Write, so reading from a
// writer or seeking in it fails as well.
std::int64_t TGIFStream::Read(void*, std::int64_t)
{
    throw Exception(GIFText(gtInvalidStreamOperation));
}

std::int64_t TGIFStream::Write(const void*, std::int64_t)
{
    throw Exception(GIFText(gtInvalidStreamOperation));
}

std::int64_t TGIFStream::Seek(std::int64_t, TSeekOrigin)
{
    throw Exception(GIFText(gtInvalidStreamOperation));
}

KELVANOR_CLASS_IMPL(TGIFWriter)

TGIFWriter::~TGIFWriter()
{
    // What was packed before a failure still goes out; the failure itself is what the caller sees.
    try {
        Flush();
    } catch (...) {
    }
}

std::int64_t TGIFWriter::Write(const void* Buffer, std::int64_t Count)
{
    const auto* p = static_cast<const std::uint8_t*>(Buffer);
    for (std::int64_t i = 0; i < Count; ++i)
        WriteByte(p[i]);
    return Count;
}

void TGIFWriter::FlushBuffer()
{
    // The length byte goes in front: at FBufferCount 256 it is 255, a full block of 255 data
    // bytes.
    FBuffer[0] = static_cast<std::uint8_t>(FBufferCount - 1);
    FStream->WriteBuffer(FBuffer.data(), FBufferCount);
    FBufferCount = 1;
    FDirty = false;
}

void TGIFWriter::Flush()
{
    // Nothing is written when no byte is waiting, so a second flush, such as the destructor's
    // after Compress has flushed, adds no empty block; the decoder would read an empty block as
    // the terminator.
    if (FDirty && FBufferCount > 1)
        FlushBuffer();
    FDirty = false;
}

// ---------------------------------------------------------------------------------------------------
// Hash table.

namespace {
// All ones marks a free slot; Insert tests its top 20 bits, 0xFFFFF.
constexpr std::uint32_t EmptySlot = 0xFFFFFFFFu;

// ((key >> 4) ^ key) % 8009. Keys have 20 bits, and below 2^20 the quotient by 8009 is exactly
// (x * 536268) >> 32: one multiplication shorter than the compiler's general division, and the slot
// is on the path of every pixel.
inline int HashSlot(std::uint32_t Key)
{
    static_assert(THashTable::Size == 8009, "the quotient's factor is that of 8009");
    // Key 0x12345 gives 0x12345 ^ 0x1234 = 0x13171, which is 78193; the quotient is 9, and 78193 -
    // 9 * 8009 puts the key at slot 6112.
    const std::uint32_t x = ((Key >> 4) ^ Key) & 0xFFFFF;
    const auto q = static_cast<std::uint32_t>((static_cast<std::uint64_t>(x) * 536268u) >> 32);
    return static_cast<int>(x - q * THashTable::Size);
}

// Probing from slot i goes to 2i mod Size; 2 has order 4004 modulo 8009, so a probe sequence
// visits 4004 slots before it repeats.
inline int NextSlot(int I)
{
    // Doubling would leave slot 0 at 0, so 0 moves to 8008 instead. Otherwise I - (Size - I) is 2I
    // - Size, raised by Size when negative: 100 goes to 200, and 5000 goes to 1991.
    const int step = I == 0 ? 1 : THashTable::Size - I;
    I -= step;
    return I < 0 ? I + THashTable::Size : I;
}
} // namespace

THashTable::THashTable()
{
    Clear();
}

void THashTable::Clear()
{
    FSlots.fill(EmptySlot);
}

bool THashTable::Insert(std::uint32_t Key, int Code)
{
    int i = HashSlot(Key);
    // Gives up after Size probes; the key is stored above its code, which takes the low 12 bits.
    for (int probes = 0; probes < Size; ++probes) {
        if ((FSlots[static_cast<std::size_t>(i)] >> 12) == 0xFFFFFu) {
            FSlots[static_cast<std::size_t>(i)] = (Key << 12) | static_cast<std::uint32_t>(Code & 0xFFF);
            return true;
        }
        i = NextSlot(i);
    }
    return false;
}

int THashTable::Lookup(std::uint32_t Key) const
{
    int slot;
    return Find(Key, slot);
}

int THashTable::Find(std::uint32_t Key, int& Slot) const
{
    int i = HashSlot(Key);
    for (int probes = 0; probes < Size; ++probes) {
        // A key has 20 bits below 0xFFFFF, so an empty slot never matches one: the hit, the usual
        // case, is tested first.
        const std::uint32_t entry = FSlots[static_cast<std::size_t>(i)];
        if ((entry >> 12) == Key)
            return static_cast<int>(entry & 0xFFF);
        if (entry == EmptySlot) {
            Slot = i;
            return -1;
        }
        i = NextSlot(i);
    }
    // Size probes found neither the key nor a free slot.
    Slot = -1;
    return -1;
}

// ---------------------------------------------------------------------------------------------------
// Encoder base.

TGIFEncoder::~TGIFEncoder() = default;

void TGIFEncoder::Compress(TStream* Stream, int BitsPerPixel, int ColorCount, const std::uint8_t* Data,
    bool Interlaced, int Height, int Width)
{
    // A code size of 1 would leave no room for the clear and end codes next to two colours.
    FBitsPerPixel = std::max(BitsPerPixel, 2);
    FColorCount = ColorCount;
    FData = Data;
    FInterlaced = Interlaced;
    FHeight = Height;
    FWidth = Width;
    // The code-size byte goes straight to the stream, ahead of any sub-block.
    WriteByte(Stream, static_cast<std::uint8_t>(FBitsPerPixel));
    // With 8 bits the clear code is 256, the end code 257 and the first free code 258; codes start
    // 9 bits wide, with 511 the largest.
    FInitialCodeWidth = FCodeWidth = FBitsPerPixel + 1;
    FMaxCode = (1 << FCodeWidth) - 1;
    FClearCode = 1 << FBitsPerPixel;
    FEOICode = FClearCode + 1;
    FBaseCode = FClearCode + 2;
    FAccumulator = 0;
    FBitCount = 0;
    FClearFlag = false;
    FRow = 0;
    FPass = 0;
    FStarted = false;
    FWriter = std::make_unique<TGIFWriter>(Stream);
    FWriter->OnWarning = OnWarning;
    // Without pixels only the end code is written, with no clear code before it.
    if (Data && Width >= 1 && Height >= 1)
        CompressStep();
    Output(FEOICode);
    // The writer's last block must be out, and the writer gone, before the terminator byte goes to
    // the stream itself; otherwise that zero byte would come before the block.
    FWriter->Flush();
    FWriter.reset();
    WriteByte(Stream, 0);
}

void TGIFEncoder::Output(int Code)
{
    // Pending bits stay below the new code: 3 waiting bits plus a 9-bit code make 12, so one byte
    // goes out and 4 bits wait. At most 7 bits wait and codes are at most 12 bits wide, so 32 bits
    // are enough.
    if (FBitCount > 0)
        FAccumulator
            = (static_cast<std::uint32_t>(Code) << FBitCount) | (FAccumulator & ((1u << FBitCount) - 1));
    else
        FAccumulator = static_cast<std::uint32_t>(Code);
    FBitCount += FCodeWidth;
    while (FBitCount >= 8) {
        FWriter->WriteByte(static_cast<std::uint8_t>(FAccumulator & 0xFF));
        FAccumulator >>= 8;
        FBitCount -= 8;
    }
    // The end code closes the data: its remaining bits go out in a last byte padded with zero
    // bits.
    if (Code == FEOICode) {
        while (FBitCount > 0) {
            FWriter->WriteByte(static_cast<std::uint8_t>(FAccumulator & 0xFF));
            FAccumulator >>= 8;
            FBitCount -= 8;
        }
        FBitCount = 0;
    }
}

void TGIFEncoder::Clear()
{
    // Output is virtual, so the clear code is written at the width in force, and an overriding
    // Output sees FClearFlag.
    FClearFlag = true;
    Output(FClearCode);
}

bool TGIFEncoder::NextRun(const std::uint8_t*& Begin, const std::uint8_t*& End)
{
    const std::size_t width = static_cast<std::size_t>(FWidth);
    // The first call yields the whole image when it is not interlaced, and row 0 when it is.
    if (!FStarted) {
        FStarted = true;
        Begin = FData;
        End = FData + (FInterlaced ? width : width * static_cast<std::size_t>(FHeight));
        return true;
    }
    if (!FInterlaced)
        return false;
    // The four passes of interlaced rows: every 8th from 0, every 8th from 4, every 4th from 2,
    // every 2nd from 1.
    static constexpr int PassStart[4] = {0, 4, 2, 1};
    static constexpr int PassStep[4] = {8, 8, 4, 2};
    // For a height of 5 the rows come in the order 0, 4, 2, 1, 3, and then the walk ends.
    FRow += PassStep[FPass];
    while (FRow >= FHeight) {
        if (++FPass >= 4)
            return false;
        FRow = PassStart[FPass];
    }
    Begin = FData + static_cast<std::size_t>(FRow) * width;
    End = Begin + width;
    return true;
}

void TGIFEncoder::ColorNotInTable() const
{
    throw GIFException(gtColorNotInTable);
}

// ---------------------------------------------------------------------------------------------------
// LZW.

void TLZWEncoder::Output(int Code)
{
    TGIFEncoder::Output(Code);
    // The width changes only after the code has been written at the old width. After a clear code
    // the initial width returns; otherwise the width grows once FFreeCode passes FMaxCode, so 9
    // bits become 10 when FFreeCode reaches 512.
    if (FClearFlag) {
        FCodeWidth = FInitialCodeWidth;
        FMaxCode = (1 << FCodeWidth) - 1;
        FClearFlag = false;
    } else if (FFreeCode > FMaxCode) {
        ++FCodeWidth;
        // At 12 bits the limit becomes 4096, which FFreeCode never passes because CompressStep
        // clears at 4095, so the width stops at 12.
        FMaxCode = FCodeWidth >= 12 ? 4096 : (1 << FCodeWidth) - 1;
    }
}

void TLZWEncoder::Clear()
{
    TGIFEncoder::Clear();
    // The overriding Output has already put the width back to its start; the table and the next
    // free code restart here.
    FHashTable->Clear();
    FFreeCode = FBaseCode;
}

void TLZWEncoder::CompressStep()
{
    // The table must exist before Clear, which empties it.
    FHashTable = std::make_unique<THashTable>();
    Clear();
    const std::uint8_t* p = nullptr;
    const std::uint8_t* end = nullptr;
    NextRun(p, end);
    const int colors = FColorCount;
    // Compress calls this only for a width and height of at least 1, so the first stretch holds a
    // pixel.
    int prefix = *p++;
    if (prefix >= colors)
        ColorNotInTable();
    THashTable& table = *FHashTable;
    for (;;) {
        // The whole stretch is checked first, so that the coding loop does one thing per pixel.
        if (std::any_of(p, end, [colors](std::uint8_t c) { return c >= colors; }))
            ColorNotInTable();
        while (p < end) {
            const int c = *p++;
            // A prefix code has at most 12 bits and a pixel 8, so a key fits the table's 20 bits.
            const std::uint32_t key
                = (static_cast<std::uint32_t>(prefix) << 8) | static_cast<std::uint32_t>(c);
            int slot;
            const int code = table.Find(key, slot);
            if (code >= 0) {
                prefix = code;
                continue;
            }
            // Prefix plus pixel has no entry yet: the prefix's code goes out, the pixel starts the
            // next string, and the pair gets the next free code.
            Output(prefix);
            prefix = c;
            // A full table starts over; so does one whose probe cycle has no free slot left.
            if (FFreeCode >= 4095 || slot < 0) {
                Clear();
            } else {
                table.Place(slot, key, FFreeCode);
                ++FFreeCode;
            }
        }
        if (!NextRun(p, end))
            break;
    }
    // The string still held goes out last; Compress then adds the end code.
    Output(prefix);
    FHashTable.reset();
}

// ---------------------------------------------------------------------------------------------------
// Run-length coding. After a clear code a decoder builds its table from what it reads; when it reads
// a run pixel P and then the codes of the entries it is about to create, each entry is one P longer
// than the one before. So runs are coded as codes for 1, 2, 3, ... pixels without any table here.

int RLETriangleCost(int Count, int MaxCodes)
{
    // A full triangle codes 1 + 2 + ... + MaxCodes pixels with MaxCodes codes. With MaxCodes 0 the
    // loop is skipped, since it would never end.
    const std::int64_t per = static_cast<std::int64_t>(MaxCodes) * (MaxCodes + 1) / 2;
    std::int64_t n = Count;
    int cost = 0;
    if (per > 0) {
        while (n >= per) {
            cost += MaxCodes;
            n -= per;
        }
    }
    if (n > 0) {
        // The smallest k with k (k + 1) >= 2n.
        std::int64_t k = static_cast<std::int64_t>(std::sqrt(static_cast<double>(2 * n)));
        // The square-root estimate can be off by one in either direction; these two loops settle
        // it.
        while (k > 0 && (k - 1) * k >= 2 * n)
            --k;
        while (k * (k + 1) < 2 * n)
            ++k;
        cost += static_cast<int>(k);
    }
    return cost;
}

void TRLEEncoder::Clear()
{
    // Thresholds and counts restart with the table. The clear code is written at the old width,
    // and only after that does the width go back.
    FBumpThreshold = FBumpStart;
    FClearThreshold = FClearStart;
    FOutputCount = 0;
    FTableMax = 0;
    TGIFEncoder::Clear();
    FCodeWidth = FInitialCodeWidth;
}

void TRLEEncoder::PlainOutput(int Code)
{
    // A code has gone out since the clear, so FClearFlag drops.
    FClearFlag = false;
    Output(Code);
    ++FOutputCount;
    // The width grows where the decoder's table reaches the next power of two: with 8 bits, after
    // 255 codes (entries 258 to 511) it becomes 10, and the next bump comes 512 codes later, at
    // 767.
    if (FOutputCount == FBumpThreshold) {
        ++FCodeWidth;
        FBumpThreshold += 1 << (FCodeWidth - 1);
    }
    if (FOutputCount >= FClearThreshold)
        Clear();
}

void TRLEEncoder::ResetClearThreshold()
{
    FClearThreshold = FClearStart;
    // The threshold drops back from its raised value, and a count already past it clears at once.
    if (FOutputCount >= FClearThreshold)
        Clear();
}

void TRLEEncoder::FlushFromClear(int Count)
{
    // The raised threshold lets a triangle run on without a clear in the middle, up to the table's
    // room.
    FClearThreshold = FMaxOutputCodes;
    FTablePixel = FRunPixel;
    // After a clear the first code is the pixel itself. Each later code is the entry the decoder
    // is about to create, one pixel longer than the one before: the base code for 2 pixels, base +
    // 1 for 3. For 7 pixels this gives P, base, base + 1, then P.
    int k = 1;
    while (Count > 0) {
        if (k == 1) {
            FTableMax = 1;
            PlainOutput(FRunPixel);
            --Count;
        } else if (k <= Count) {
            FTableMax = k;
            PlainOutput(FBaseCode + k - 2);
            Count -= k;
        } else {
            // A shorter remainder uses an entry the table already holds, and the decoder's new
            // entry is still one pixel longer than the last, so the longest run grows by one.
            ++FTableMax;
            PlainOutput(Count == 1 ? FRunPixel : FBaseCode + Count - 2);
            Count = 0;
            break;
        }
        // A clear inside PlainOutput resets the count to 0, and the triangle starts again at 1
        // pixel.
        k = FOutputCount == 0 ? 1 : k + 1;
    }
    ResetClearThreshold();
}

void TRLEEncoder::FlushWithTable(int Count)
{
    // The table holds runs of this pixel up to FTableMax, so the longest run is repeated and one
    // code covers the rest: 12 pixels with a longest run of 5 take 5, 5 and 2.
    int repeats = Count / FTableMax;
    int rest = Count % FTableMax;
    int restCodes = rest > 0 ? 1 : 0;
    // When the repeats would pass the table's room, only what fits is repeated, and the rest costs
    // a clear and a triangle.
    if (FOutputCount + repeats + restCodes > FMaxOutputCodes) {
        repeats = FMaxOutputCodes - FOutputCount;
        rest = Count - repeats * FTableMax;
        restCodes = 1 + RLETriangleCost(rest, FMaxOutputCodes);
    }
    // A clear and a fresh triangle is chosen when it costs fewer codes: 30 pixels with a longest
    // run of 3 would take 10 repeats, against 1 + 8.
    if (1 + RLETriangleCost(Count, FMaxOutputCodes) < repeats + restCodes) {
        Clear();
        FlushFromClear(Count);
        return;
    }
    FClearThreshold = FMaxOutputCodes;
    const int full = FBaseCode + FTableMax - 2;
    for (int i = 0; i < repeats; ++i)
        PlainOutput(full);
    if (rest > 0) {
        // A repeat may have set off a clear; in that case the rest is coded from the new table.
        if (FClearFlag)
            FlushFromClear(rest);
        else if (rest == 1)
            PlainOutput(FRunPixel);
        else
            PlainOutput(FBaseCode + rest - 2);
    }
    ResetClearThreshold();
}

void TRLEEncoder::FlushClearOrRepeat(int Count)
{
    // The table holds no run of this pixel, so the choice is one code per pixel or a clear plus a
    // triangle, whichever is shorter. For 5 pixels 1 + 3 < 5, so a clear is used; for 4 pixels 1 +
    // 3 is not below 4, so four plain codes are written.
    if (1 + RLETriangleCost(Count, FMaxOutputCodes) < Count) {
        Clear();
        FlushFromClear(Count);
        return;
    }
    for (int i = 0; i < Count; ++i)
        PlainOutput(FRunPixel);
}

void TRLEEncoder::FlushRun(int Count)
{
    // A single pixel goes out as itself. Right after a clear the triangle starts without another
    // clear, and a table built on the same pixel is reused.
    if (Count == 1)
        PlainOutput(FRunPixel);
    else if (FClearFlag)
        FlushFromClear(Count);
    else if (FTableMax >= 2 && FTablePixel == FRunPixel)
        FlushWithTable(Count);
    else
        FlushClearOrRepeat(Count);
}

void TRLEEncoder::CompressStep()
{
    // With 8 bits the width would first grow after 255 codes, but plain codes force a clear at
    // 254, so outside triangles they stay at the initial width. The room is 4095 - 258 = 3837
    // codes.
    FBumpStart = FClearCode - 1;
    FClearStart = FBitsPerPixel <= 3 ? 9 : FBumpStart - 1;
    FMaxOutputCodes = 4095 - FBaseCode;
    // -1 matches no pixel, so the first pixel opens a run.
    FRunPixel = -1;
    FRunCount = 0;
    FTablePixel = 0;
    FTableMax = 0;
    Clear();
    const std::uint8_t* p = nullptr;
    const std::uint8_t* end = nullptr;
    const int colors = FColorCount;
    // Runs carry over from one stretch to the next, so a run may span rows.
    while (NextRun(p, end)) {
        for (; p < end; ++p) {
            const int c = *p;
            if (c >= colors)
                ColorNotInTable();
            if (c == FRunPixel) {
                ++FRunCount;
                continue;
            }
            if (FRunCount > 0)
                FlushRun(FRunCount);
            FRunPixel = c;
            FRunCount = 1;
        }
    }
    // The last run is flushed; Compress then adds the end code.
    if (FRunCount > 0)
        FlushRun(FRunCount);
}

// ---------------------------------------------------------------------------------------------------
// A frame's image data.

void TGIFSubImage::Compress(TStream* Stream)
{
    int bits;
    int colors;
    // A local table fixes the colours and bits. Without one the image's bits count, or 8 when
    // there is no image, and any index below 1 << bits is accepted.
    if (FColorMap->Count() > 0) {
        colors = FColorMap->Count();
        bits = FColorMap->GetBitsPerPixel();
    } else {
        bits = FImage ? FImage->GetBitsPerPixel() : 8;
        colors = 1 << bits;
    }
    std::unique_ptr<TGIFEncoder> encoder;
    // Run-length coding is used only when the image asks for it; otherwise, and when there is no
    // image, LZW is used.
    if (FImage && FImage->Compression() == gcRLE)
        encoder = std::make_unique<TRLEEncoder>();
    else
        encoder = std::make_unique<TLZWEncoder>();
    if (FImage)
        encoder->OnWarning = TGIFWarning(FImage, &TGIFImage::Warning);
    encoder->Compress(Stream, bits, colors, Data(), GetInterlaced(), FHeight, FWidth);
}
