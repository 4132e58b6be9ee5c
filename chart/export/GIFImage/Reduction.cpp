/*
 * Reduces 24-bit bitmaps to at most 256 colours and writes the result as 8-bit palette images.
 * ReduceColors picks a palette for the chosen mode: a fixed one, or one built by the octree
 * quantizer from the pixels. It then picks a colour lookup that maps a colour to a palette index,
 * and an engine from CreateDitherer that may spread each pixel's error onto pixels not yet
 * visited. Pixels are read through TDIBReader and written as index bytes through TDIBWriter, whose
 * Finish copies them into the bitmap. The dither engine owns the scan order: ReduceColors reads
 * the next column from it, and NextLine reverses the direction for the next row.
 */
#include "chart/export/GIFImage/Internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

// ---------------------------------------------------------------------------------------------------
// Colour look-ups.

TFastColorLookup::TFastColorLookup(const TGIFPalette& Palette)
    : TColorLookup(std::min<int>(static_cast<int>(Palette.size()), 256))
    , FCache(32768, 0xFFFF)
{
    // The base constructor caps FColors at 256, so each index fits the 16-bit cache and can never
    // equal the 0xFFFF empty mark.
    FEntries.reserve(static_cast<std::size_t>(FColors));
    for (int i = 0; i < FColors; ++i)
        FEntries.push_back(TGIFColorMap::Color2RGB(ColorToRGB(Palette[static_cast<std::size_t>(i)])));
    for (int i = 0; i < FColors; ++i) {
        const TGIFColor& c = FEntries[static_cast<std::size_t>(i)];
        // The key keeps the top five bits of each channel, giving 32768 slots. Example:
        // (200,100,50) gives 25 | 12<<5 | 6<<10 = 25 + 384 + 6144 = 6553.
        const int key = (c.Red >> 3) | ((c.Green >> 3) << 5) | ((c.Blue >> 3) << 10);
        // When several entries fall in one slot, the lowest index keeps it.
        if (FCache[static_cast<std::size_t>(key)] == 0xFFFF)
            FCache[static_cast<std::size_t>(key)] = static_cast<std::uint16_t>(i);
    }
}

// A cache miss is settled by a linear search for the smallest sum of channel differences, and the
// answer is stored. Every later colour in the same 5-bit cell then gets that entry without any
// search.
int TFastColorLookup::Lookup(int Red, int Green, int Blue, int& R, int& G, int& B)
{
    // An empty palette maps every colour to itself, with index 0.
    if (FEntries.empty()) {
        R = Red;
        G = Green;
        B = Blue;
        return 0;
    }
    const int key = (Red >> 3) | ((Green >> 3) << 5) | ((Blue >> 3) << 10);
    int index = FCache[static_cast<std::size_t>(key)];
    if (index == 0xFFFF) {
        // The start value is above the largest possible distance (3 × 255), so some entry is
        // always taken; the strict < keeps the lower index on ties.
        int best = 1 << 30;
        index = 0;
        for (int i = 0; i < FColors; ++i) {
            const TGIFColor& c = FEntries[static_cast<std::size_t>(i)];
            const int d = std::abs(c.Red - Red) + std::abs(c.Green - Green) + std::abs(c.Blue - Blue);
            if (d < best) {
                best = d;
                index = i;
            }
        }
        FCache[static_cast<std::size_t>(key)] = static_cast<std::uint16_t>(index);
    }
    const TGIFColor& c = FEntries[static_cast<std::size_t>(index)];
    R = c.Red;
    G = c.Green;
    B = c.Blue;
    return index;
}

int TNetscapeColorLookup::Lookup(int Red, int Green, int Blue, int& R, int& G, int& B)
{
    // Each channel is rounded to one of six levels, 51 apart. Example: 47 gives 50/51 = 0, 48
    // gives 51/51 = 1 (so 51), and 255 gives 5. The index 36r + 6g + b matches the order of
    // GIFWebPalette.
    const int r = (Red + 3) / 51;
    const int g = (Green + 3) / 51;
    const int b = (Blue + 3) / 51;
    R = r * 51;
    G = g * 51;
    B = b * 51;
    return 36 * r + 6 * g + b;
}

int TGrayScaleLookup::Lookup(int Red, int Green, int Blue, int& R, int& G, int& B)
{
    // The weights add up to 256, so the shift yields 0..255 and white stays 255. The index equals
    // the grey level, which matches the 256-grey palette ReduceColors builds for rmGrayScale.
    const int y = (77 * Red + 150 * Green + 29 * Blue) >> 8;
    R = G = B = y;
    return y;
}

int TMonochromeLookup::Lookup(int Red, int Green, int Blue, int& R, int& G, int& B)
{
    // The weighted sum is 256 times the grey level, so sums up to 32512 (127 × 256) give black and
    // anything above gives white.
    if (77 * Red + 150 * Green + 29 * Blue < 32513) {
        R = G = B = 0;
        return 0;
    }
    R = G = B = 255;
    return 1;
}

// ---------------------------------------------------------------------------------------------------
// Ditherers.

TDitherEngine::TDitherEngine(int AWidth, TColorLookup* Lookup)
    : FLookup(Lookup)
    , FWidth(AWidth)
{
}

TDitherEngine::~TDitherEngine() = default;

// The base engine looks up the nearest colour without diffusion. Moving FColumn by FDirection is
// what drives the pixel loop in ReduceColors to the end of the row.
int TDitherEngine::Dither(int Red, int Green, int Blue, int& R, int& G, int& B)
{
    const int index = FLookup->Lookup(Red, Green, Blue, R, G, B);
    FColumn += FDirection;
    return index;
}

// Each row runs the opposite way to the last one, starting at 0 going right or at FWidth-1 going
// left.
void TDitherEngine::NextLine()
{
    FDirection = -FDirection;
    FColumn = FDirection > 0 ? 0 : FWidth - 1;
}

// Each channel keeps RowCount rows of gathered errors, with the current row first. Each row is
// Margin columns wider than the image on both sides, so a kernel reaching past the edge lands in
// that padding.
TDitherErrors::TDitherErrors(int Width, int RowCount, int AMargin)
    : Margin(AMargin)
{
    for (auto& channel : Rows)
        channel.assign(static_cast<std::size_t>(RowCount),
            std::vector<int>(static_cast<std::size_t>(std::max(Width, 0) + 2 * AMargin), 0));
}

// The rotation makes the next row current and moves the old current row to the end, cleared, ready
// for the farthest row ahead.
void TDitherErrors::Shift()
{
    for (auto& channel : Rows) {
        std::rotate(channel.begin(), channel.begin() + 1, channel.end());
        std::fill(channel.back().begin(), channel.back().end(), 0);
    }
}

namespace {

inline int Clamp255(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// The pixel's colour with the error gathered for it, looked up; Errors receives what the palette
// entry misses of that colour.
int DiffusePixel(TColorLookup* Lookup, TDitherErrors& E, int Column, int Divisor, int Rounding, int Red,
    int Green, int Blue, int& R, int& G, int& B, int (&Errors)[3])
{
    int v[3] = {Red, Green, Blue};
    for (int ch = 0; ch < 3; ++ch)
        v[ch] = Clamp255(v[ch] + (E.Row(ch, 0)[Column] + Rounding) / Divisor);
    const int index = Lookup->Lookup(v[0], v[1], v[2], R, G, B);
    // The error is measured from the clamped colour, so it never counts more than the 0..255 range
    // allows.
    Errors[0] = v[0] - R;
    Errors[1] = v[1] - G;
    Errors[2] = v[2] - B;
    return index;
}

template <std::size_t N>
void Spread(
    TDitherErrors& E, int Channel, int Column, int Direction, int Error, const TDitherWeight (&Kernel)[N])
{
    // The column offset is mirrored by Direction, so error always goes ahead of the scan on the
    // current row and on rows below (k.Row rows down).
    for (const TDitherWeight& k : Kernel)
        E.Row(Channel, k.Row)[Column + k.Column * Direction] += Error * k.Weight;
}

// In every kernel the weights add up to the divisor its ditherer uses: 16 here, 42 for Stucki, 32
// for Sierra, 48 for JaJuNi, 32 for Burkes and 200 for SteveArche.
constexpr TDitherWeight FloydSteinbergKernel[] = {{0, 1, 7}, {1, -1, 3}, {1, 0, 5}, {1, 1, 1}};
constexpr TDitherWeight StuckiKernel[] = {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4},
    {1, 2, 2}, {2, -2, 1}, {2, -1, 2}, {2, 0, 4}, {2, 1, 2}, {2, 2, 1}};
constexpr TDitherWeight SierraKernel[] = {{0, 1, 5}, {0, 2, 3}, {1, -2, 2}, {1, -1, 4}, {1, 0, 5}, {1, 1, 4},
    {1, 2, 2}, {2, -1, 2}, {2, 0, 3}, {2, 1, 2}};
constexpr TDitherWeight JaJuNiKernel[] = {{0, 1, 7}, {0, 2, 5}, {1, -2, 3}, {1, -1, 5}, {1, 0, 7}, {1, 1, 5},
    {1, 2, 3}, {2, -2, 1}, {2, -1, 3}, {2, 0, 5}, {2, 1, 3}, {2, 2, 1}};
constexpr TDitherWeight BurkesKernel[]
    = {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}};
constexpr TDitherWeight SteveArcheKernel[] = {{0, 2, 32}, {1, -3, 12}, {1, -1, 26}, {1, 1, 30}, {1, 3, 16},
    {2, -2, 12}, {2, 0, 26}, {2, 2, 12}, {3, -3, 5}, {3, -1, 12}, {3, 1, 12}, {3, 3, 5}};

} // namespace

// Two error rows: the kernel reaches one row down and one column to each side.
TFloydSteinbergDitherer::TFloydSteinbergDitherer(int AWidth, TColorLookup* Lookup)
    : TDitherEngine(AWidth, Lookup)
    , FErrors(AWidth, 2, 2)
{
}

int TFloydSteinbergDitherer::Dither(int Red, int Green, int Blue, int& R, int& G, int& B)
{
    int errors[3];
    const int index = DiffusePixel(FLookup, FErrors, FColumn, 16, 8, Red, Green, Blue, R, G, B, errors);
    for (int ch = 0; ch < 3; ++ch)
        if (errors[ch] != 0)
            Spread(FErrors, ch, FColumn, FDirection, errors[ch], FloydSteinbergKernel);
    FColumn += FDirection;
    return index;
}

void TFloydSteinbergDitherer::NextLine()
{
    FErrors.Shift();
    TDitherEngine::NextLine();
}

// Three error rows with a margin of two fit kernels that reach two rows down and two columns to
// each side. Each subclass passes its kernel's weight total as Divisor.
T5by3Ditherer::T5by3Ditherer(int AWidth, TColorLookup* Lookup, int Divisor)
    : TDitherEngine(AWidth, Lookup)
    , FErrors(AWidth, 3, 2)
    , FDivisor(Divisor)
{
}

int T5by3Ditherer::Dither(int Red, int Green, int Blue, int& R, int& G, int& B)
{
    int errors[3];
    const int index
        = DiffusePixel(FLookup, FErrors, FColumn, FDivisor, FDivisor / 2, Red, Green, Blue, R, G, B, errors);
    for (int ch = 0; ch < 3; ++ch)
        if (errors[ch] != 0)
            Propagate(ch, errors[ch]);
    FColumn += FDirection;
    return index;
}

void T5by3Ditherer::NextLine()
{
    FErrors.Shift();
    TDitherEngine::NextLine();
}

// 42 is the total of StuckiKernel's weights.
TStuckiDitherer::TStuckiDitherer(int AWidth, TColorLookup* Lookup)
    : T5by3Ditherer(AWidth, Lookup, 42)
{
}

void TStuckiDitherer::Propagate(int Channel, int Error)
{
    Spread(FErrors, Channel, FColumn, FDirection, Error, StuckiKernel);
}

TSierraDitherer::TSierraDitherer(int AWidth, TColorLookup* Lookup)
    : T5by3Ditherer(AWidth, Lookup, 32)
{
}

void TSierraDitherer::Propagate(int Channel, int Error)
{
    Spread(FErrors, Channel, FColumn, FDirection, Error, SierraKernel);
}

TJaJuNiDitherer::TJaJuNiDitherer(int AWidth, TColorLookup* Lookup)
    : T5by3Ditherer(AWidth, Lookup, 48)
{
}

void TJaJuNiDitherer::Propagate(int Channel, int Error)
{
    Spread(FErrors, Channel, FColumn, FDirection, Error, JaJuNiKernel);
}

// Four rows with a margin of three: this kernel reaches three rows down and three columns to each
// side.
TSteveArcheDitherer::TSteveArcheDitherer(int AWidth, TColorLookup* Lookup)
    : TDitherEngine(AWidth, Lookup)
    , FErrors(AWidth, 4, 3)
{
}

int TSteveArcheDitherer::Dither(int Red, int Green, int Blue, int& R, int& G, int& B)
{
    int errors[3];
    const int index = DiffusePixel(FLookup, FErrors, FColumn, 200, 100, Red, Green, Blue, R, G, B, errors);
    for (int ch = 0; ch < 3; ++ch)
        if (errors[ch] != 0)
            Spread(FErrors, ch, FColumn, FDirection, errors[ch], SteveArcheKernel);
    FColumn += FDirection;
    return index;
}

void TSteveArcheDitherer::NextLine()
{
    FErrors.Shift();
    TDitherEngine::NextLine();
}

// Burkes reaches only one row down, so two rows are enough.
TBurkesDitherer::TBurkesDitherer(int AWidth, TColorLookup* Lookup)
    : TDitherEngine(AWidth, Lookup)
    , FErrors(AWidth, 2, 2)
{
}

int TBurkesDitherer::Dither(int Red, int Green, int Blue, int& R, int& G, int& B)
{
    int errors[3];
    const int index = DiffusePixel(FLookup, FErrors, FColumn, 32, 16, Red, Green, Blue, R, G, B, errors);
    for (int ch = 0; ch < 3; ++ch)
        if (errors[ch] != 0)
            Spread(FErrors, ch, FColumn, FDirection, errors[ch], BurkesKernel);
    FColumn += FDirection;
    return index;
}

void TBurkesDitherer::NextLine()
{
    FErrors.Shift();
    TDitherEngine::NextLine();
}

// The ditherer keeps Lookup without owning it. ReduceColors declares the lookup first, so the
// ditherer is destroyed before it. dmNearest and any other mode get the plain engine.
std::unique_ptr<TDitherEngine> CreateDitherer(TDitherMode Mode, int Width, TColorLookup* Lookup)
{
    switch (Mode) {
    case dmFloydSteinberg: return std::make_unique<TFloydSteinbergDitherer>(Width, Lookup);
    case dmStucki: return std::make_unique<TStuckiDitherer>(Width, Lookup);
    case dmSierra: return std::make_unique<TSierraDitherer>(Width, Lookup);
    case dmJaJuNI: return std::make_unique<TJaJuNiDitherer>(Width, Lookup);
    case dmSteveArche: return std::make_unique<TSteveArcheDitherer>(Width, Lookup);
    case dmBurkes: return std::make_unique<TBurkesDitherer>(Width, Lookup);
    case dmNearest:
    default: return std::make_unique<TDitherEngine>(Width, Lookup);
    }
}

// ---------------------------------------------------------------------------------------------------
// Octree quantizer.

TColorQuantizer::TColorQuantizer(int MaxColors, int ColorBits)
    : FMaxColors(std::max(MaxColors, 1))
    , FColorBits(std::clamp(ColorBits, 1, 8))
{
}

TColorQuantizer::~TColorQuantizer() = default;

// Each pixel is three bytes; the third is taken as red and the first as blue.
void TColorQuantizer::AddRow(const std::uint8_t* Row, int Width)
{
    for (int x = 0; x < Width; ++x)
        AddColor(Row[3 * x + 2], Row[3 * x + 1], Row[3 * x]);
}

// Merging after every single colour keeps the leaf count at or below FMaxColors throughout. If
// Reduce finds nothing to merge, it zeroes FLeafCount, and that also ends this loop.
void TColorQuantizer::AddColor(int Red, int Green, int Blue)
{
    AddColor(FTree, Red, Green, Blue, 0);
    while (FLeafCount > FMaxColors)
        Reduce();
}

// Inner nodes join their level's reducible list when created. A node reached at depth FColorBits,
// or one already merged into a leaf, absorbs the colour. The child index takes bit (7-Level) of
// red, green and blue. Example at level 0 for (200,100,50): the bits are 1, 0, 0, giving index 4.
void TColorQuantizer::AddColor(std::unique_ptr<TOctreeNode>& Node, int Red, int Green, int Blue, int Level)
{
    if (!Node) {
        Node = std::make_unique<TOctreeNode>();
        if (Level == FColorBits) {
            Node->IsLeaf = true;
            ++FLeafCount;
        } else {
            Node->Next = FReducibleNodes[static_cast<std::size_t>(Level)];
            FReducibleNodes[static_cast<std::size_t>(Level)] = Node.get();
        }
    }
    if (Node->IsLeaf) {
        ++Node->PixelCount;
        Node->RedSum += Red;
        Node->GreenSum += Green;
        Node->BlueSum += Blue;
        return;
    }
    const int shift = 7 - Level;
    const int index = (((Red >> shift) & 1) << 2) | (((Green >> shift) & 1) << 1) | ((Blue >> shift) & 1);
    AddColor(Node->Child[static_cast<std::size_t>(index)], Red, Green, Blue, Level + 1);
}

void TColorQuantizer::Reduce()
{
    // The deepest reducible node: its children are all leaves (deeper inner nodes would be
    // reducible themselves).
    int level = FColorBits - 1;
    // Level 0 is used without checking its list; the null test below catches an empty one.
    while (level > 0 && !FReducibleNodes[static_cast<std::size_t>(level)])
        --level;
    TOctreeNode* node = FReducibleNodes[static_cast<std::size_t>(level)];
    if (!node) {
        FLeafCount = 0;
        return;
    }
    FReducibleNodes[static_cast<std::size_t>(level)] = node->Next;
    int children = 0;
    for (auto& child : node->Child) {
        if (!child)
            continue;
        node->PixelCount += child->PixelCount;
        node->RedSum += child->RedSum;
        node->GreenSum += child->GreenSum;
        node->BlueSum += child->BlueSum;
        child.reset();
        ++children;
    }
    node->IsLeaf = true;
    // Merging k leaf children removes k leaves and adds the node itself as one. Example: 3
    // children lower the count by 2.
    FLeafCount -= children - 1;
}

// Leaves are visited depth-first in child order 0..7, and each adds its average colour. A leaf
// with no pixels adds black.
void TColorQuantizer::Collect(const TOctreeNode* Node, std::vector<TColor>& Table)
{
    if (!Node)
        return;
    if (Node->IsLeaf) {
        if (Node->PixelCount == 0) {
            Table.push_back(clBlack);
        } else {
            const std::int64_t n = Node->PixelCount;
            Table.push_back(RGB(static_cast<int>(Node->RedSum / n), static_cast<int>(Node->GreenSum / n),
                static_cast<int>(Node->BlueSum / n)));
        }
        return;
    }
    for (const auto& child : Node->Child)
        Collect(child.get(), Table);
}

void TColorQuantizer::GetColorTable(std::vector<TColor>& Table) const
{
    Table.clear();
    Collect(FTree.get(), Table);
}

// ---------------------------------------------------------------------------------------------------
// Palettes.

TGIFPalette GIFWebPalette()
{
    // Red varies slowest and each channel steps by 51 (0, 51, …, 255), so entry 36r + 6g + b holds
    // (51r, 51g, 51b).
    TGIFPalette palette;
    palette.reserve(216);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.push_back(RGB(r * 51, g * 51, b * 51));
    return palette;
}

const TGIFPalette& SystemPalette20()
{
    // Built once on first use. The first ten and last ten entries are used at the two ends of
    // 256-entry palettes.
    static const TGIFPalette palette
        = {RGB(0, 0, 0), RGB(128, 0, 0), RGB(0, 128, 0), RGB(128, 128, 0), RGB(0, 0, 128), RGB(128, 0, 128),
            RGB(0, 128, 128), RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240),
            RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
            RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    return palette;
}

namespace {

// The screen's halftone palette: the 20 system colours around the web colours and 20 greys.
TGIFPalette HalftonePalette()
{
    // The palette has 10 system colours, 216 web colours, 20 greys and the last 10 system colours:
    // 256 entries. The greys run from 1 × 255 / 21 = 12 to 20 × 255 / 21 = 242.
    const TGIFPalette& system = SystemPalette20();
    TGIFPalette palette(system.begin(), system.begin() + 10);
    const TGIFPalette web = GIFWebPalette();
    palette.insert(palette.end(), web.begin(), web.end());
    for (int i = 1; i <= 20; ++i) {
        const int v = i * 255 / 21;
        palette.push_back(RGB(v, v, v));
    }
    palette.insert(palette.end(), system.begin() + 10, system.end());
    return palette;
}

TGIFPalette GrayPalette(std::initializer_list<int> Levels)
{
    TGIFPalette palette;
    for (int v : Levels)
        palette.push_back(RGB(v, v, v));
    return palette;
}

} // namespace

TGIFPalette CreateOptimizedPaletteFromManyBitmaps(
    const std::vector<TBitmap*>& Bitmaps, int Colors, int ColorBits, bool Windows)
{
    // An empty list or a null bitmap raises gtInvalidBitmapList before anything is read.
    if (Bitmaps.empty() || std::find(Bitmaps.begin(), Bitmaps.end(), nullptr) != Bitmaps.end())
        throw GIFException(gtInvalidBitmapList);
    Colors = std::clamp(Colors, 1, 256);
    // For the Windows layout, 236 quantized colours fill slots 10..245. The first and last ten
    // system colours take the rest: 10 + 236 + 10 = 256.
    const int quantized = Windows ? 236 : Colors;
    const int size = Windows ? 256 : Colors;
    const int offset = Windows ? 10 : 0;
    TColorQuantizer quantizer(quantized, ColorBits);
    for (TBitmap* bitmap : Bitmaps) {
        // TDIBReader changes the caller's bitmap itself to 24-bit when it is in another format.
        TDIBReader reader(bitmap, pf24bit);
        for (int y = 0; y < bitmap->Height(); ++y)
            quantizer.AddRow(reader.ScanLine(y), bitmap->Width());
    }
    std::vector<TColor> table;
    quantizer.GetColorTable(table);
    // Entries the pixels leave unused are black.
    TGIFPalette palette(static_cast<std::size_t>(size), clBlack);
    if (Windows) {
        const TGIFPalette& system = SystemPalette20();
        std::copy(system.begin(), system.begin() + 10, palette.begin());
        std::copy(system.begin() + 10, system.end(), palette.begin() + 246);
    }
    // The quantizer keeps at most `quantized` leaves, and the min also guards the copy when the
    // table is shorter.
    const int n = std::min<int>(static_cast<int>(table.size()), quantized);
    std::copy(table.begin(), table.begin() + n, palette.begin() + offset);
    return palette;
}

// Always returns a new bitmap; rmNone returns a 24-bit copy. rmPalette without a Palette leaves
// the palette empty. The fast lookup then has no colours, and the bitmap is returned as made, with
// no pixels written.
std::unique_ptr<TBitmap> ReduceColors(TBitmap* Bitmap, TColorReduction ColorReduction, TDitherMode DitherMode,
    int ReductionBits, const TGIFPalette* Palette)
{
    auto result = std::make_unique<TBitmap>();
    if (ColorReduction == rmNone) {
        result->Assign(Bitmap);
        result->SetPixelFormat(pf24bit);
        return result;
    }
    TDIBReader reader(Bitmap, pf24bit);
    const int width = Bitmap->Width();
    const int height = Bitmap->Height();
    TGIFPalette palette;
    switch (ColorReduction) {
    case rmWindows20: palette = SystemPalette20(); break;
    case rmWindows256: palette = HalftonePalette(); break;
    case rmWindowsGray: palette = GrayPalette({0, 128, 192, 255}); break;
    case rmMonochrome: palette = {clBlack, clWhite}; break;
    case rmGrayScale:
        for (int i = 0; i < 256; ++i)
            palette.push_back(RGB(i, i, i));
        break;
    case rmNetscape: palette = GIFWebPalette(); break;
    case rmQuantize:
        palette
            = CreateOptimizedPaletteFromManyBitmaps({Bitmap}, 1 << std::clamp(ReductionBits, 1, 8), 8, false);
        break;
    case rmQuantizeWindows: palette = CreateOptimizedPaletteFromManyBitmaps({Bitmap}, 256, 8, true); break;
    case rmPalette:
        if (Palette)
            palette = *Palette;
        break;
    default: break;
    }
    std::unique_ptr<TColorLookup> lookup;
    // Monochrome, grey scale and Netscape compute the index by arithmetic in the order of the
    // palettes built above. Every other mode searches its palette through the fast lookup.
    switch (ColorReduction) {
    case rmMonochrome: lookup = std::make_unique<TMonochromeLookup>(); break;
    case rmGrayScale: lookup = std::make_unique<TGrayScaleLookup>(); break;
    case rmNetscape: lookup = std::make_unique<TNetscapeColorLookup>(); break;
    default: lookup = std::make_unique<TFastColorLookup>(palette); break;
    }
    if (lookup->Colors() == 0)
        return result;
    std::unique_ptr<TDitherEngine> ditherer = CreateDitherer(DitherMode, width, lookup.get());
    // The writer gets the palette and stores one index byte per pixel.
    TDIBWriter writer(result.get(), palette, height, width, pf8bit);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = reader.ScanLine(y);
        std::uint8_t* dst = writer.ScanLine(y);
        int r = 0, g = 0, b = 0;
        // x follows the ditherer's column until it leaves 0..width-1, which ends the row in either
        // direction. Source bytes are read as blue, green, red.
        for (int x = ditherer->Column(); x >= 0 && x < width; x = ditherer->Column()) {
            const std::uint8_t* p = src + 3 * x;
            dst[x] = static_cast<std::uint8_t>(ditherer->Dither(p[2], p[1], p[0], r, g, b));
        }
        ditherer->NextLine();
    }
    writer.Finish();
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Direct pixel access.

TDIB::TDIB(TBitmap* ABitmap, TPixelFormat APixelFormat)
    : FBitmap(ABitmap)
    , FPixelFormat(APixelFormat)
{
}

TDIBReader::TDIBReader(TBitmap* ABitmap, TPixelFormat APixelFormat)
    : TDIB(ABitmap, APixelFormat)
{
    if (FBitmap->PixelFormat() != APixelFormat)
        FBitmap->SetPixelFormat(APixelFormat);
}

const std::uint8_t* TDIBReader::ScanLine(int Row)
{
    return FBitmap->ScanLine(Row);
}

// Rows are packed without padding: 3 bytes per pixel for 24-bit and 1 for 8-bit. Example: width 10
// in 24-bit gives 30 bytes.
TDIBWriter::TDIBWriter(
    TBitmap* ABitmap, const TGIFPalette& APalette, int AHeight, int AWidth, TPixelFormat APixelFormat)
    : TDIB(ABitmap, APixelFormat)
    , FPalette(APalette)
    , FHeight(AHeight)
    , FWidth(AWidth)
    , FRowBytes(APixelFormat == pf24bit ? 3 * AWidth : AWidth)
{
    if (APixelFormat != pf8bit && APixelFormat != pf24bit)
        throw GIFException(gtUnsupportedPixelFormat);
    if (AWidth <= 0 || AHeight <= 0)
        throw GIFException(gtInvalidImageDimensions);
}

TDIBWriter::~TDIBWriter() = default;

// The whole buffer is allocated and zero-filled on the first call. A failed allocation is raised
// as EOutOfResources.
std::uint8_t* TDIBWriter::ScanLine(int Row)
{
    if (Row < 0 || Row >= FHeight)
        throw EInvalidGraphicOperation("Scan line index out of range");
    if (FPixels.empty()) {
        try {
            FPixels.assign(static_cast<std::size_t>(FRowBytes) * static_cast<std::size_t>(FHeight), 0);
        } catch (const std::bad_alloc&) {
            throw EOutOfResources(GIFText(gtDIBAllocationFailed));
        }
    }
    return FPixels.data() + static_cast<std::size_t>(Row) * static_cast<std::size_t>(FRowBytes);
}

void TDIBWriter::Finish()
{
    // If no row was ever asked for, this still allocates the buffer, so the bitmap receives
    // all-zero bytes.
    if (FPixels.empty())
        ScanLine(0);
    // The bitmap is emptied before its format and size are set, so none of its old content is
    // kept. Only an 8-bit target gets the palette.
    FBitmap->SetSize(0, 0);
    FBitmap->SetPixelFormat(FPixelFormat);
    FBitmap->SetSize(FWidth, FHeight);
    if (FPixelFormat == pf8bit)
        FBitmap->SetPalette(FPalette);
    for (int y = 0; y < FHeight; ++y)
        std::memcpy(FBitmap->ScanLine(y),
            FPixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(FRowBytes),
            static_cast<std::size_t>(FRowBytes));
    // Swapping with an empty vector frees the buffer's memory, which clear would keep.
    std::vector<std::uint8_t>().swap(FPixels);
}
