#pragma once

// The registries of series types, functions and tools that the galleries and editors read; the
// helpers that create, clone and retype series; the named colour palettes and the theme base class.
// Included through chart/engine/Chart.h only.

#include <initializer_list>
#include <span>

// ---------------------------------------------------------------------------------------------------
// Series types and functions

// One registration: a series class, a function class or both, with the gallery's texts. The texts
// are the library's text variables themselves, so that another language shows in every gallery.
class TRirSeriesType : public TObject {
    KELVANOR_CLASS(TRirSeriesType, TObject)
public:
    TClass SeriesClass = nullptr;
    TClass FunctionClass = nullptr;
    const AnsiString* Description = nullptr;
    const AnsiString* GalleryPage = nullptr;
    // How many sample series the gallery shows.
    int NumGallerySeries = 0;
};

// The registrations in registration order (the gallery order). Owns its records.
class TRirSeriesTypes : public TList {
    KELVANOR_CLASS(TRirSeriesTypes, TList)
public:
    TRirSeriesTypes() = default;
    ~TRirSeriesTypes() override;

    // Index 0..Count-1.
    TRirSeriesType* Get(int Index) const { return static_cast<TRirSeriesType*>(Items(Index)); }
    TRirSeriesType* operator[](int Index) const { return Get(Index); }
    // Frees every record, then empties the list.
    void Clear();
    // The first record of the series class without a function, or null.
    TRirSeriesType* Find(TClass SeriesClass) const;
};

// The tool classes, each at most once, in registration order.
class TRirToolTypes : public TList {
    KELVANOR_CLASS(TRirToolTypes, TList)
public:
    // Index 0..Count-1.
    TClass Get(int Index) const { return static_cast<TClass>(Items(Index)); }
    TClass operator[](int Index) const { return Get(Index); }
};

class TColorPalettes;

// Created by the unit's start-up, freed (and null) after its shut-down.
extern TRirSeriesTypes* RirSeriesTypes;
extern TRirToolTypes* RirToolTypes;
extern TColorPalettes* ColorPalettes;

// Registers the classes for streaming and enters the pair unless it is there already (the first
// registration of a pair keeps its texts and count).
void RegisterRirSeriesFunction(TClass SeriesClass, TClass FunctionClass, const AnsiString* Description,
    const AnsiString* GalleryPage, int NumGallerySeries);
void RegisterRirSeries(
    TClass SeriesClass, const AnsiString* Description, const AnsiString* GalleryPage, int NumGallerySeries);
// On the standard gallery page with 2 sample series.
void RegisterRirSeries(TClass SeriesClass, const AnsiString* Description);
void RegisterRirFunction(
    TClass FunctionClass, const AnsiString* Description, const AnsiString* GalleryPage, int NumGallerySeries);
// On the standard gallery page with 2 sample series.
void RegisterRirBasicFunction(TClass FunctionClass, const AnsiString* Description);
// Remove every record of each series class (also those with a function).
void UnRegisterRirSeries(std::span<const TClass> SeriesClasses);
void UnRegisterRirSeries(std::initializer_list<TClass> SeriesClasses);
// Remove every record of each function class.
void UnRegisterRirFunctions(std::span<const TClass> FunctionClasses);
void UnRegisterRirFunctions(std::initializer_list<TClass> FunctionClasses);

// Each class not yet registered is registered for streaming and appended.
void RegisterRirTools(std::span<const TClass> ToolClasses);
void RegisterRirTools(std::initializer_list<TClass> ToolClasses);
// Classes that are not registered are ignored.
void UnRegisterRirTools(std::span<const TClass> ToolClasses);
void UnRegisterRirTools(std::initializer_list<TClass> ToolClasses);

// The gallery's name of the series' type; the class name when the class has no registration of its
// own (without a function).
AnsiString GetGallerySeriesName(TChartSeries* ASeries);

// ---------------------------------------------------------------------------------------------------
// Creating, cloning and retyping series

// "Series" and the lowest number from 1 that no component of the owner is named with.
AnsiString GetNewSeriesName(TComponent* AOwner);
// A function of the class for the series, owned by the series' owner and uniquely named.
TRirFunction* CreateNewRirFunction(TChartSeries* ASeries, TClass FunctionClass);
// A new, named series of the class in the chart, with a function of FunctionClass when given. The
// owner is AOwner, or the chart without one; the chart whenever it owns one of its series already.
// Null when the class makes no series.
TChartSeries* CreateNewSeries(
    TComponent* AOwner, TCustomAxisPanel* AChart, TClass SeriesClass, TClass FunctionClass = nullptr);
// A new series of the same class (and function class) with all settings and points of the series.
TChartSeries* CloneChartSeries(TChartSeries* ASeries);
TChartSeries* CloneChartSeries(TChartSeries* ASeries, TCustomAxisPanel* AChart);
TChartSeries* CloneChartSeries(TChartSeries* ASeries, TComponent* AOwner, TCustomAxisPanel* AChart);
// Replaces the series by one of NewClass that keeps its name, place in the chart, settings,
// points, events, dependent series and tools; the old series is freed. Returns the series now in
// place (the same one when it already has that class).
TChartSeries* ChangeSeriesType(TChartSeries*& ASeries, TClass NewClass);
void ChangeAllSeriesType(TCustomAxisPanel* AChart, TClass NewClass);
// NewSeries takes over OldSeries' settings, links and place; OldSeries is freed and cleared.
void AssignSeries(TChartSeries*& OldSeries, TChartSeries* NewSeries);

// ---------------------------------------------------------------------------------------------------
// Colour palettes and themes

// The named palettes (index 0 is the library default).
extern const TColor ExcelPalette[22];
extern const TColor VictorianPalette[11];
extern const TColor PastelsPalette[14];
extern const TColor SolidPalette[8];
extern const TColor ClassicPalette[12];
extern const TColor WebPalette[9];
extern const TColor ModernPalette[14];
extern const TColor RainbowPalette[25];
extern const TColor WindowsXPPalette[13];

// The names of the palettes in index order.
class TColorPalettes : public TStringList {
    KELVANOR_CLASS(TColorPalettes, TStringList)
public:
    // Palettes 1 to 9 by index; any other index empties the chart's palette (library default).
    // Stores the index in the chart and repaints it.
    static void ApplyPalette(TCustomChart* AChart, int Index);
    // Colours 0..High (High -1: none, the library default); series with automatic colours take
    // free colours of the new palette.
    static void ApplyPalette(TCustomAxisPanel* AChart, const TColor* Colors, int High);
};

// The base of chart themes; this class changes nothing.
class TChartTheme : public TPersistent {
    KELVANOR_CLASS(TChartTheme, TPersistent)
public:
    explicit TChartTheme(TCustomChart* AChart)
        : Chart(AChart)
    {
    }
    virtual void Apply() { }
    virtual AnsiString Description() { return "Default"; }

    // Not owned.
    TCustomChart* Chart;
};
using TChartThemeClass = TClass;

// Unit start-up: seeds the random generator of sample values and creates the registries and the
// palette names. Shut-down frees them. Runs once however many callers ask.
void InitializeChartRegistries();
void FinalizeChartRegistries();
