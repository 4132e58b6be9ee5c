#pragma once

// The GIF codec of the chart library: reading and writing GIF87a and GIF89a files, LZW and
// run-length image data, frames and their extensions, colour reduction and dithering, the GIF
// picture class that the picture export uses, and the painter that animates it. Callers include
// this header only; the declarations are spread over chart/export/GIFImage/ by concept.

#include "chart/export/GIFImage/Coder.h"
#include "chart/export/GIFImage/Extensions.h"
#include "chart/export/GIFImage/Frames.h"
#include "chart/export/GIFImage/Image.h"
#include "chart/export/GIFImage/Painter.h"
#include "chart/export/GIFImage/Reduction.h"
#include "chart/export/GIFImage/Stream.h"
#include "chart/export/GIFImage/Types.h"
