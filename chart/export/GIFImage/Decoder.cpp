#include "chart/export/GIFImage/Internal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

using namespace gif_detail;

namespace {

constexpr int TableSize = 4096;
// The longest string a full table holds.
constexpr int MaxStringLength = TableSize;

// The state of one frame's decoding. The file decides every code; nothing it says may reach past
// the table or the stack: code sizes above 11 are refused, and no string may be longer than the
// table is (a chain of prefixes that returns to itself is refused).
struct TDecoder {
    TStream* Stream = nullptr;
    TGIFSubImage* Frame = nullptr;
    int CodeSize = 0;
    int ClearCode = 0;
    int EndCode = 0;
    int CodeWidth = 0;
    int Limit = 0;
    int FreeCode = 0;
    int FirstValue = 0;
    int PrevCode = 0;
    std::array<int, TableSize> Prefix {};
    std::array<int, TableSize> Suffix {};
    std::array<int, MaxStringLength + 1> Stack {};
    int Sp = 0;
    std::array<std::uint8_t, 2 + 255> Buffer {};
    int BitPos = 0;
    int LastBit = 0;
    int BufferCount = 2;
    bool Fresh = true;
    bool Done = false;
    bool TerminatorSeen = false;
    bool Ended = false;

    void Warning(TGIFText Text) { Frame->Warning(gsWarning, GIFText(Text)); }

    int ReadCode()
    {
        if (Fresh) {
            Fresh = false;
            return ClearCode;
        }
        if (BitPos + CodeWidth >= LastBit) {
            if (Done) {
                if (BitPos >= LastBit)
                    Warning(gtBitBufferUnderrun);
                return -1;
            }
            Buffer[0] = Buffer[static_cast<std::size_t>(BufferCount - 2)];
            Buffer[1] = Buffer[static_cast<std::size_t>(BufferCount - 1)];
            std::uint8_t length = 0;
            if (!ReadByte(Stream, length)) {
                Done = true;
                return -1;
            }
            if (length == 0)
                Done = TerminatorSeen = true;
            const std::int64_t left = BytesLeft(Stream);
            if (length > left) {
                Warning(gtPrematureEnd);
                length = static_cast<std::uint8_t>(left & 0xFF);
            }
            const std::int64_t got = length > 0 ? Stream->Read(Buffer.data() + 2, length) : 0;
            BufferCount = static_cast<int>(got) + 2;
            BitPos = BitPos - LastBit + 16;
            LastBit = BufferCount * 8;
        }
        // A code spans at most three bytes; the buffer always has them (stale ones past a short block).
        const int at = BitPos >> 3;
        std::uint32_t bits = Buffer[static_cast<std::size_t>(at)];
        if (at + 1 < static_cast<int>(Buffer.size()))
            bits |= std::uint32_t(Buffer[static_cast<std::size_t>(at + 1)]) << 8;
        if (at + 2 < static_cast<int>(Buffer.size()))
            bits |= std::uint32_t(Buffer[static_cast<std::size_t>(at + 2)]) << 16;
        const int code = static_cast<int>((bits >> (BitPos & 7)) & ((1u << CodeWidth) - 1));
        BitPos += CodeWidth;
        return code;
    }

    void ResetTable()
    {
        for (int i = 0; i < ClearCode; ++i) {
            Prefix[static_cast<std::size_t>(i)] = 0;
            Suffix[static_cast<std::size_t>(i)] = i;
        }
        for (int i = ClearCode; i < TableSize; ++i) {
            Prefix[static_cast<std::size_t>(i)] = 0;
            Suffix[static_cast<std::size_t>(i)] = 0;
        }
        CodeWidth = CodeSize + 1;
        Limit = 2 * ClearCode;
        FreeCode = ClearCode + 2;
        Sp = 0;
    }

    // The end code: the rest of the image data is passed over.
    int End()
    {
        if (!TerminatorSeen)
            SkipSubBlocks(Stream);
        Done = TerminatorSeen = Ended = true;
        return -2;
    }

    void Push(int Value)
    {
        if (Sp >= MaxStringLength)
            throw GIFException(gtCircularTableEntry);
        Stack[static_cast<std::size_t>(Sp++)] = Value;
    }

    // The next pixel value; negative at the end of the data (-1) or at the end code (-2).
    int NextValue()
    {
        if (Sp > 0)
            return Stack[static_cast<std::size_t>(--Sp)];
        // Nothing after the end code is image data.
        if (Ended)
            return -2;
        int code = ReadCode();
        if (code < 0)
            return code;
        if (code == ClearCode) {
            ResetTable();
            do {
                code = ReadCode();
            } while (code == ClearCode);
            if (code == EndCode)
                return End();
            FirstValue = PrevCode = code;
            return code;
        }
        if (code == EndCode)
            return End();
        const int incoming = code;
        if (code >= FreeCode) {
            Push(FirstValue);
            code = PrevCode;
        }
        while (code >= ClearCode) {
            Push(Suffix[static_cast<std::size_t>(code)]);
            const int prefix = Prefix[static_cast<std::size_t>(code)];
            if (prefix == code)
                throw GIFException(gtCircularTableEntry);
            code = prefix;
        }
        FirstValue = Suffix[static_cast<std::size_t>(code)];
        Push(FirstValue);
        if (FreeCode < TableSize) {
            Prefix[static_cast<std::size_t>(FreeCode)] = PrevCode;
            Suffix[static_cast<std::size_t>(FreeCode)] = FirstValue;
            ++FreeCode;
            if (FreeCode >= Limit && Limit < TableSize) {
                Limit *= 2;
                ++CodeWidth;
            }
        }
        PrevCode = incoming;
        return Stack[static_cast<std::size_t>(--Sp)];
    }
};

} // namespace

void TGIFSubImage::Decompress(TStream* Stream)
{
    // Pixels the data does not reach show the transparent index, or 0.
    const int fill = FTransparent ? TransparentIndex() : 0;
    if (static_cast<std::int64_t>(FData.size()) != static_cast<std::int64_t>(FWidth) * FHeight)
        NewImage();
    std::fill(FData.begin(), FData.end(), static_cast<std::uint8_t>(fill));
    std::uint8_t codeSize = 0;
    if (!ReadByte(Stream, codeSize))
        return;
    if (codeSize > 11)
        throw GIFException(gtInvalidData);

    auto decoder = std::make_unique<TDecoder>();
    TDecoder& d = *decoder;
    d.Stream = Stream;
    d.Frame = this;
    d.CodeSize = codeSize;
    d.ClearCode = 1 << codeSize;
    d.EndCode = d.ClearCode + 1;
    d.CodeWidth = codeSize + 1;
    d.Limit = 2 * d.ClearCode;
    d.FreeCode = d.ClearCode + 2;

    std::exception_ptr failure;
    try {
        std::uint8_t* data = FData.data();
        const int width = FWidth;
        const int height = FHeight;
        if (!FData.empty() && !GetInterlaced()) {
            const std::size_t count = FData.size();
            for (std::size_t i = 0; i < count; ++i) {
                const int v = d.NextValue();
                if (v < 0)
                    break;
                data[i] = static_cast<std::uint8_t>(v);
            }
        } else if (!FData.empty()) {
            int row = 0;
            int step = 8;
            int pass = 0;
            bool more = true;
            for (int n = 0; n < height && more; ++n) {
                std::uint8_t* dst = data + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
                for (int x = 0; x < width; ++x) {
                    const int v = d.NextValue();
                    if (v < 0) {
                        more = false;
                        break;
                    }
                    dst[x] = static_cast<std::uint8_t>(v);
                }
                row += step;
                while (row >= height && step > 0) {
                    if (pass > 0)
                        step /= 2;
                    ++pass;
                    row = step / 2;
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // One more value takes the end code; whatever is left of the image data up to its terminator is
    // passed over, so that the next block is read from its start.
    try {
        d.NextValue();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (!d.TerminatorSeen)
        SkipSubBlocks(Stream);
    if (failure)
        std::rethrow_exception(failure);
}
