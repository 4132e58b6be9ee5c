#pragma once

// Free routines and globals of the chart panel unit: the standard date-time steps, small drawing
// routines, hit tests, calendar stepping, sorting by callbacks, delimited fields, number-format
// texts, unique names, bitmap resources, editor options and the default series palette.

#include "platform/forms/ExtCtrls.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <functional>
#include <initializer_list>
#include <vector>

class TRirCanvas;

// ---------------------------------------------------------------------------------------------------
// Date-time steps

enum TDateTimeStep {
    dtOneMicroSecond,
    dtOneMillisecond,
    dtOneSecond,
    dtFiveSeconds,
    dtTenSeconds,
    dtFifteenSeconds,
    dtThirtySeconds,
    dtOneMinute,
    dtFiveMinutes,
    dtTenMinutes,
    dtFifteenMinutes,
    dtThirtyMinutes,
    dtOneHour,
    dtTwoHours,
    dtSixHours,
    dtTwelveHours,
    dtOneDay,
    dtTwoDays,
    dtThreeDays,
    dtOneWeek,
    dtHalfMonth,
    dtOneMonth,
    dtTwoMonths,
    dtThreeMonths,
    dtFourMonths,
    dtSixMonths,
    dtOneYear,
    dtNone
};
extern const TEnumInfo DateTimeStepNames;

// Lengths of the steps in days; dtNone has the length of one day so that the table can be indexed
// by every step.
constexpr double DateTimeStep[dtNone + 1]
    = {0.000001 / 86400.0, 0.001 / 86400.0, 1.0 / 86400.0, 5.0 / 86400.0, 10.0 / 86400.0, 15.0 / 86400.0,
        30.0 / 86400.0, 1.0 / 1440.0, 5.0 / 1440.0, 10.0 / 1440.0, 15.0 / 1440.0, 30.0 / 1440.0, 1.0 / 24.0,
        2.0 / 24.0, 0.25, 0.5, 1.0, 2.0, 3.0, 7.0, 15.0, 30.0, 60.0, 90.0, 120.0, 182.0, 365.0, 1.0};

// The step whose length lies within one microsecond of StepValue, longest first; dtNone when none.
TDateTimeStep FindDateTimeStep(double StepValue);
// The length of the next longer standard step than AStep (one year from six months on).
double NextDateTimeStep(double AStep);
// The short date format for steps above one day, else the short time format.
AnsiString DateTimeDefaultFormat(double AStep);
unsigned short DaysInMonth(unsigned short Year, unsigned short Month);

// ---------------------------------------------------------------------------------------------------
// Colours and small drawing routines

using TColorArray = std::vector<TColor>;
// The colours new series take, by series index.
extern TColorArray ColorPalette;
// ColorPalette entry Index, wrapping around; the default palette when ColorPalette is empty.
TColor GetDefaultColor(int Index);
void SetDefaultColorPalette();
// A palette of colours 0..High; a single colour (High 0) restores the default palette.
void SetDefaultColorPalette(const TColor* Palette, int High);

AnsiString RirStr(int Num);
// A 13 x 13 check box (or radio button) at (X, Y), ticked when IsOn. BackColor is not used.
void RirDrawCheckBox(int X, int Y, TCanvas* Canvas, bool IsOn, TColor BackColor, bool IsCheckBox = true);
// The bevel of a panel frame; R shrinks by Width on every side.
void DrawBevel(TRirCanvas* Canvas, TBevelCut Bevel, TRect& R, int Width, int Radius);

// ---------------------------------------------------------------------------------------------------
// Hit tests (pixels)

// True when P is an end point or lies at most Tolerance + 1 pixels from the segment.
bool PointInLine(const TPoint& P, int X0, int Y0, int X1, int Y1, int Tolerance);
bool PointInLineTolerance(const TPoint& P, int X0, int Y0, int X1, int Y1, int Tolerance);
bool PointInLine(const TPoint& P, int X0, int Y0, int X1, int Y1);
bool PointInLine(const TPoint& P, const TPoint& A, const TPoint& B);
bool PointInLine(const TPoint& P, const TPoint& A, const TPoint& B, int Tolerance);
// Even-odd rule over points 0..High; false for High < 0.
bool PointInPolygon(const TPoint& P, const TPoint* Pts, int High);
bool PointInPolygon(const TPoint& P, const std::vector<TPoint>& Pts);
// Base X0..X1 at height Y0, apex at Y1 over its middle.
bool PointInTriangle(const TPoint& P, int X0, int X1, int Y0, int Y1);
// Base Y0..Y1 at X0, apex at X1 beside its middle.
bool PointInHorizTriangle(const TPoint& P, int Y0, int Y1, int X0, int X1);
bool PointInEllipse(const TPoint& P, int Left, int Top, int Right, int Bottom);
bool PointInEllipse(const TPoint& P, const TRect& R);

// Whether segment 1-2 and segment 3-4 cross; X, Y receive the crossing of the two lines.
bool CrossingLines(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
    double& X, double& Y);

// ---------------------------------------------------------------------------------------------------
// Calendar stepping and sorting

// Dates not later than this are left alone by RirRoundDate (1 January 1900 after start-up).
extern TDateTime RirMinimumDate;

// The date at midnight of the start of its calendar step (half month, months, year).
TDateTime RirRoundDate(TDateTime ADate, TDateTimeStep AStep);
// One step forward (Increment) or backward: calendar-exact when IsDateTime, else by AnIncrement.
void RirDateTimeIncrement(
    bool IsDateTime, bool Increment, TDateTime& Value, double AnIncrement, TDateTimeStep AStep);

using TRirSortCompare = std::function<int(int A, int B)>;
using TRirSortSwap = std::function<void(int A, int B)>;
// Quicksort of the caller's items StartIndex..EndIndex through the two callbacks; not stable.
void RirSort(int StartIndex, int EndIndex, const TRirSortCompare& CompareFunc, const TRirSortSwap& SwapFunc);

// ---------------------------------------------------------------------------------------------------
// Texts

// The separator of RirNumFields and RirExtractField (";" after start-up).
extern AnsiString RirFieldsSeparator;
int RirNumFields(const AnsiString& St);
int RirNumFields(const AnsiString& St, const AnsiString& Separator);
// Field Index (from 1); the last field when there are fewer; empty for Index < 1.
AnsiString RirExtractField(const AnsiString& St, int Index);
AnsiString RirExtractField(const AnsiString& St, int Index, const AnsiString& Separator);

// Number formats are kept with ',' grouping and '.' decimals; these turn them into the program's
// separators and back.
AnsiString CorvexToLocalFormat(const AnsiString& Format);
AnsiString LocalToCorvexFormat(const AnsiString& Format);

// Every Old becomes New; with New '\0' every Old is removed.
AnsiString ReplaceChar(const AnsiString& S, char Old, char New = '\0');
// Prefix and the lowest number from 1 that no component of Owner is named with.
AnsiString RirGetUniqueName(TComponent* Owner, const AnsiString& Prefix);

void EnableControls(bool Enable, std::initializer_list<TControl*> Controls);
void EnableControls(bool Enable, const std::vector<TControl*>& Controls);

using TRirTranslateHook = void (*)(TControl* Control, const std::vector<TControl*>& Excluded);
// Translates the texts of a control and its children when set; nothing in this program sets it.
extern TRirTranslateHook RirTranslateHook;
void RirTranslateControl(TControl* Control);
void RirTranslateControl(TControl* Control, const std::vector<TControl*>& Excluded);

// ---------------------------------------------------------------------------------------------------
// Bitmap resources

// Loads the first of the pictures named Name1 or Name2 ("bitmaps/<name>.png" or ".bmp" in the
// program's resources); the bitmap stays as it was when neither exists.
void RirLoadBitmap(TBitmap* Bitmap, const AnsiString& Name1, const AnsiString& Name2);
// The gallery picture of an object: named after its class or its parent class.
void RirGetBitmapEditor(TObject* Object, TBitmap* Bitmap);

// ---------------------------------------------------------------------------------------------------
// Editor options (per user)

extern const char* const RirEditorKey; // "SOFTWARE\Ravudo Software\ZedUdoru Pro\Editor"
bool RirReadBoolOption(const AnsiString& Key, bool Default);
int RirReadIntegerOption(const AnsiString& Key, int Default);
void RirSaveBoolOption(const AnsiString& Key, bool Value);
void RirSaveIntegerOption(const AnsiString& Key, int Value);

// The library's hand cursor of tools and editors.
constexpr int crRirHand = 2020;

// Unit start-up: default palette, hand cursor, minimum date, field separator. Shut-down empties them.
void InitializeRirProcs();
void FinalizeRirProcs();

// The panel classes of this unit: the windowed chart panel, its output and the extended panel with
// zoom, panning and background; the framed text boxes drawn on it.
#include "chart/engine/RirProcs/Panel.h"
#include "chart/engine/RirProcs/Shapes.h"
