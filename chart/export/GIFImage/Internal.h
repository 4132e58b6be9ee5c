#pragma once

// Byte-level helpers shared by the codec's sources; not part of the unit's interface.

#include "chart/export/GIFImage.h"

#include <cstdint>

namespace gif_detail {

// What is left of the stream after its position (never negative).
std::int64_t BytesLeft(TStream* Stream);
// False at the end of the data.
bool ReadByte(TStream* Stream, std::uint8_t& Value);
// Raises "Premature end of data" when fewer bytes are there.
void ReadExact(TStream* Stream, void* Buffer, std::int64_t Count);
// Moves over up to Count bytes, never past the end.
void Skip(TStream* Stream, std::int64_t Count);
// Moves over data sub-blocks up to and including the zero length byte (or the end of the data).
void SkipSubBlocks(TStream* Stream);
void WriteByte(TStream* Stream, std::uint8_t Value);
void WriteWord(TStream* Stream, int Value);
inline int GetWord(const std::uint8_t* P)
{
    return P[0] | (P[1] << 8);
}
inline void PutWord(std::uint8_t* P, int Value)
{
    P[0] = static_cast<std::uint8_t>(Value & 0xFF);
    P[1] = static_cast<std::uint8_t>((Value >> 8) & 0xFF);
}

// Bits per pixel of a table of Count entries: 0, 1 for one or two, else the smallest n with
// 2^n >= Count.
int BitsPerPixelOf(int Count);

} // namespace gif_detail
