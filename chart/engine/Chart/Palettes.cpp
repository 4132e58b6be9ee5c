// The named colour palettes, applying them to a chart, the theme base class and the start-up of the
// registries.

#include "chart/engine/Chart.h"

#include "platform/rtl/SysUtils.h"

#include <iterator>

KELVANOR_CLASS_IMPL(TColorPalettes)
KELVANOR_CLASS_IMPL(TChartTheme)

TColorPalettes* ColorPalettes = nullptr;

// TColor values: blue in the high byte, red in the low byte.
const TColor ExcelPalette[22] = {TColor(0xFF9999), TColor(0x663399), TColor(0xCCFFFF), TColor(0xFFFFCC),
    TColor(0x660066), TColor(0x8080FF), TColor(0xCC6600), TColor(0xFFCCCC), TColor(0x800000),
    TColor(0xFF00FF), TColor(0x00FFFF), TColor(0xFFFF00), TColor(0x800080), TColor(0x000080),
    TColor(0x808000), TColor(0xFF0000), TColor(0xFFCC00), TColor(0xFFFFCC), TColor(0xCCFFCC),
    TColor(0x00FFFF), TColor(0xFFCC99), TColor(0xCC99FF)};

const TColor VictorianPalette[11] = {TColor(0xA1A55D), TColor(0x3153C4), TColor(0x0996E7), TColor(0x4AE8F6),
    TColor(0xA7A2B1), TColor(0x84A7C9), TColor(0x51798C), TColor(0xB7CDD8), TColor(0x536508),
    TColor(0x7BD8F7), TColor(0x846401)};

const TColor PastelsPalette[14] = {TColor(0xFFFFCC), TColor(0xCCFFFF), TColor(0xFFCCCC), TColor(0xCCCC00),
    TColor(0xCCCCCC), TColor(0x999900), TColor(0x999999), TColor(0xCCCCFF), TColor(0x66CCFF),
    TColor(0xFFCCCC), TColor(0x9999FF), TColor(0x99FFFF), TColor(0xFFCC99), TColor(0xCCFFCC)};

const TColor SolidPalette[8] = {TColor(0xFF0000), TColor(0x0000FF), TColor(0x00FF00), TColor(0x00CCFF),
    TColor(0x404040), TColor(0x00FFFF), TColor(0xC000FF), TColor(0xFFFFFF)};

const TColor ClassicPalette[12] = {TColor(0xFF0000), TColor(0x00FF00), TColor(0xFFFF00), TColor(0x0000FF),
    TColor(0xFF00FF), TColor(0x00FFFF), TColor(0x800000), TColor(0x008000), TColor(0x808000),
    TColor(0x000080), TColor(0x800080), TColor(0x008080)};

const TColor WebPalette[9] = {TColor(0x00A5FF), TColor(0xCE0000), TColor(0x00CE00), TColor(0x40FFFF),
    TColor(0xFFFF40), TColor(0xFF40FF), TColor(0x0040FF), TColor(0xA58080), TColor(0x408080)};

const TColor ModernPalette[14] = {TColor(0x6699FF), TColor(0x6666FF), TColor(0xFFCC99), TColor(0x669966),
    TColor(0x99CCCC), TColor(0xCC6699), TColor(0x6666CC), TColor(0x99CCFF), TColor(0xFF6699),
    TColor(0xCCCCCC), TColor(0xCCFF66), TColor(0xFF9966), TColor(0x996699), TColor(0xFFCCCC)};

const TColor RainbowPalette[25]
    = {TColor(0x000099), TColor(0x0000C3), TColor(0x0000EE), TColor(0x001AFF), TColor(0x0046FF),
        TColor(0x0073FF), TColor(0x009FFF), TColor(0x00CBFF), TColor(0x00F7FF), TColor(0x08F4E3),
        TColor(0x11E7C3), TColor(0x1BDAA3), TColor(0x25CD83), TColor(0x2EC063), TColor(0x38B342),
        TColor(0x42A622), TColor(0x4B9A02), TColor(0x6A870C), TColor(0x8A751A), TColor(0xAA6328),
        TColor(0xCB5036), TColor(0xEB3E44), TColor(0xFF2A61), TColor(0xFF1596), TColor(0xFF00CC)};

const TColor WindowsXPPalette[13] = {TColor(0xFE9B82), TColor(0x24D1FC), TColor(0x0DBC7C), TColor(0x2F85FD),
    TColor(0xFCFEFD), TColor(0x214EE2), TColor(0xD63829), TColor(0x0094B7), TColor(0x00865A),
    TColor(0x0046D2), TColor(0xFAE5D3), TColor(0xD8D8D8), TColor(0x7B715F)};

namespace {
// One list entry: the palette name and its colours, where Count is the number of colours; the
// default entry has null Colors and 0.
struct NamedPalette {
    const char* Name;
    const TColor* Colors;
    int Count;
};

// Index order of the palette list; entry 0 is the library's own default palette.
const NamedPalette kPalettes[] = {
    {"ZedUdoru", nullptr, 0},
    {"Excel", ExcelPalette, static_cast<int>(std::size(ExcelPalette))},
    {"Victorian", VictorianPalette, static_cast<int>(std::size(VictorianPalette))},
    {"Pastels", PastelsPalette, static_cast<int>(std::size(PastelsPalette))},
    {"Solid", SolidPalette, static_cast<int>(std::size(SolidPalette))},
    {"Classic", ClassicPalette, static_cast<int>(std::size(ClassicPalette))},
    {"Web", WebPalette, static_cast<int>(std::size(WebPalette))},
    {"Modern", ModernPalette, static_cast<int>(std::size(ModernPalette))},
    {"Rainbow", RainbowPalette, static_cast<int>(std::size(RainbowPalette))},
    {"Win. XP", WindowsXPPalette, static_cast<int>(std::size(WindowsXPPalette))},
};
// Ten entries, so the valid palette indices are 0 to 9, and ApplyPalette copies colours only for 1
// to 9.
constexpr int kPaletteCount = static_cast<int>(std::size(kPalettes));

// Counts nested InitializeChartRegistries calls against FinalizeChartRegistries calls.
int StartupCount = 0;
} // namespace

void TColorPalettes::ApplyPalette(TCustomChart* AChart, int Index)
{
    if (!AChart)
        return;
    // The second overload takes the highest index, hence Count - 1: index 4 with 8 colours gives
    // High 7. Index 0, negative indices and any past the list empty the palette.
    if (Index >= 1 && Index < kPaletteCount)
        ApplyPalette(AChart, kPalettes[Index].Colors, kPalettes[Index].Count - 1);
    else
        ApplyPalette(AChart, nullptr, -1);
    // The index is stored as given, even when it is out of range.
    AChart->SetColorPaletteIndex(Index);
    AChart->Invalidate();
}

void TColorPalettes::ApplyPalette(TCustomAxisPanel* AChart, const TColor* Colors, int High)
{
    if (!AChart)
        return;
    if (!Colors || High < 0)
        AChart->ColorPalette.clear();
    else
        AChart->ColorPalette.assign(Colors, Colors + High + 1);
    // The chart is told only after the vector is replaced, so it reads the new colours.
    AChart->ColorPaletteChanged();
}

// ---------------------------------------------------------------------------------------------------
// Unit start-up

void InitializeChartRegistries()
{
    // Only the first call creates anything; later calls just count, so each call needs a matching
    // FinalizeChartRegistries.
    if (StartupCount++ > 0)
        return;
    // Sample values of series are random.
    Randomize();
    RirSeriesTypes = new TRirSeriesTypes();
    RirToolTypes = new TRirToolTypes();
    ColorPalettes = new TColorPalettes();
    // Names are added in kPalettes order, so a name's position in ColorPalettes is the index
    // ApplyPalette takes.
    for (const NamedPalette& palette : kPalettes)
        ColorPalettes->Add(palette.Name);
}

void FinalizeChartRegistries()
{
    // A call with nothing initialized does nothing; only the call that brings the count back to 0
    // frees.
    if (StartupCount == 0 || --StartupCount > 0)
        return;
    // Each pointer is nulled so that the registration functions, which check them, return early
    // afterwards.
    delete ColorPalettes;
    ColorPalettes = nullptr;
    delete RirSeriesTypes;
    RirSeriesTypes = nullptr;
    delete RirToolTypes;
    RirToolTypes = nullptr;
}
