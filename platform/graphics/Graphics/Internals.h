#pragma once

// Helpers shared by the files of the graphics unit; not for callers outside it.

#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The bytes from the stream's position to its end.
inline std::vector<std::uint8_t> ReadRest(TStream* stream)
{
    std::int64_t left = stream->Size() - stream->Position();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(0, left)));
    if (!bytes.empty())
        stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}
