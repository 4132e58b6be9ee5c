#pragma once

// Image data coding: the sub-block writer, the LZW encoder with its hashed string table and the
// run-length encoder whose codes every LZW decoder reads as runs. The decoder is
// TGIFSubImage::Decompress. Included through chart/export/GIFImage.h only.

#include "chart/export/GIFImage/Types.h"
#include "platform/rtl/Streams.h"

#include <array>
#include <memory>

// A stream that stands between a coder and the file; it cannot be read or positioned ("Invalid
// stream operation").
class TGIFStream : public TStream {
    KELVANOR_CLASS(TGIFStream, TStream)
public:
    explicit TGIFStream(TStream* Stream);

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

    TGIFWarning OnWarning;

protected:
    TStream* FStream;
    // A length byte followed by up to 255 data bytes.
    std::array<std::uint8_t, 256> FBuffer {};
    int FBufferCount = 1;
    bool FDirty = false;
};

// Packs what it is given into data sub-blocks of at most 255 bytes. Destroying it writes the last,
// partly filled block.
class TGIFWriter : public TGIFStream {
    KELVANOR_CLASS(TGIFWriter, TGIFStream)
public:
    using TGIFStream::TGIFStream;
    ~TGIFWriter() override;

    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    void WriteByte(std::uint8_t Value)
    {
        FDirty = true;
        FBuffer[static_cast<std::size_t>(FBufferCount++)] = Value;
        if (FBufferCount == 256)
            FlushBuffer();
    }
    // Writes the partly filled block now.
    void Flush();

private:
    void FlushBuffer();
};

// Open addressing without chaining: 8009 slots of (prefix << 8 | pixel) << 12 | code.
class THashTable {
public:
    static constexpr int Size = 8009;

    THashTable();
    void Clear();
    // False when no free slot is reachable (the caller starts a new table).
    bool Insert(std::uint32_t Key, int Code);
    // The code of the key, or -1.
    int Lookup(std::uint32_t Key) const;
    // The code of the key; or -1 with Slot the free slot the key would take (-1 when none is
    // reachable), for Place.
    int Find(std::uint32_t Key, int& Slot) const;
    void Place(int Slot, std::uint32_t Key, int Code)
    {
        FSlots[static_cast<std::size_t>(Slot)] = (Key << 12) | static_cast<std::uint32_t>(Code & 0xFFF);
    }

private:
    std::array<std::uint32_t, Size> FSlots;
};

// What both encoders share: code packing, the pixel walk (interlaced or not) and the entry operation.
class TGIFEncoder {
public:
    TGIFEncoder() = default;
    virtual ~TGIFEncoder();
    TGIFEncoder(const TGIFEncoder&) = delete;
    TGIFEncoder& operator=(const TGIFEncoder&) = delete;

    // Writes the code-size byte, the sub-blocks and the terminator for the pixels. Every pixel must
    // be below ColorCount ("Color not in color table").
    void Compress(TStream* Stream, int BitsPerPixel, int ColorCount, const std::uint8_t* Data,
        bool Interlaced, int Height, int Width);

    TGIFWarning OnWarning;

protected:
    virtual void Output(int Code);
    virtual void Clear();
    virtual void CompressStep() = 0;

    // The next stretch of pixels that lie one after the other in memory; false when all are done.
    bool NextRun(const std::uint8_t*& Begin, const std::uint8_t*& End);
    [[noreturn]] void ColorNotInTable() const;

    int FColorCount = 0;
    int FBitsPerPixel = 0;
    int FWidth = 0;
    int FHeight = 0;
    bool FInterlaced = false;
    const std::uint8_t* FData = nullptr;
    std::unique_ptr<TGIFWriter> FWriter;
    std::uint32_t FAccumulator = 0;
    int FBitCount = 0;
    bool FClearFlag = false;
    int FCodeWidth = 0;
    int FInitialCodeWidth = 0;
    int FMaxCode = 0;
    int FClearCode = 0;
    int FEOICode = 0;
    int FBaseCode = 0;

private:
    int FRow = 0;
    int FPass = 0;
    bool FStarted = false;
};

class TLZWEncoder : public TGIFEncoder {
protected:
    void Output(int Code) override;
    void Clear() override;
    void CompressStep() override;

private:
    int FPrefix = 0;
    int FFreeCode = 0;
    std::unique_ptr<THashTable> FHashTable;
};

class TRLEEncoder : public TGIFEncoder {
protected:
    void Clear() override;
    void CompressStep() override;

private:
    void PlainOutput(int Code);
    void FlushRun(int Count);
    void FlushFromClear(int Count);
    void FlushWithTable(int Count);
    void FlushClearOrRepeat(int Count);
    void ResetClearThreshold();

    int FRunPixel = -1;
    int FRunCount = 0;
    int FTablePixel = 0;
    int FTableMax = 0;
    int FOutputCount = 0;
    int FBumpThreshold = 0;
    int FClearThreshold = 0;
    int FBumpStart = 0;
    int FClearStart = 0;
    int FMaxOutputCodes = 0;
};

// The codes a run of Count pixels costs when it is coded as runs of growing length, with at most
// MaxCodes codes between two clear codes.
int RLETriangleCost(int Count, int MaxCodes);
