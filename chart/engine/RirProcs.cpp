/*
 * Shared helpers for the chart engine: date-time step lookup and calendar-aware stepping, a
 * default colour palette, hand-drawn check boxes and bevels, point-in-shape hit tests, a quicksort
 * driven by callbacks, separator-based field splitting, bitmap loading from embedded resources, a
 * supersampled panel picture and editor options kept in the registry. Several functions share
 * module state through ColorPalette, RirFieldsSeparator, RirMinimumDate and RirTranslateHook.
 * InitializeRirProcs sets the separator, palette, minimum date and hand cursor, and
 * FinalizeRirProcs clears them. Field splitting and date rounding therefore behave differently
 * before start-up and after shut-down.
 */
#include "chart/engine/RirProcs.h"

#include "chart/engine/RirCanvas.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Resources.h"
#include "platform/system/Registry.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
// Names in the order of TDateTimeStep, from dtOneMicroSecond to dtNone. DateTimeStepNames takes
// dtNone + 1 entries from this array, so its order and length must follow the enumeration.
const char* const kDateTimeStepNames[] = {"dtOneMicroSecond", "dtOneMillisecond", "dtOneSecond",
    "dtFiveSeconds", "dtTenSeconds", "dtFifteenSeconds", "dtThirtySeconds", "dtOneMinute", "dtFiveMinutes",
    "dtTenMinutes", "dtFifteenMinutes", "dtThirtyMinutes", "dtOneHour", "dtTwoHours", "dtSixHours",
    "dtTwelveHours", "dtOneDay", "dtTwoDays", "dtThreeDays", "dtOneWeek", "dtHalfMonth", "dtOneMonth",
    "dtTwoMonths", "dtThreeMonths", "dtFourMonths", "dtSixMonths", "dtOneYear", "dtNone"};

// Twenty colours, used by GetDefaultColor whenever ColorPalette is empty and copied into
// ColorPalette by SetDefaultColorPalette.
constexpr TColor kDefaultPalette[]
    = {clRed, clGreen, clYellow, clBlue, clWhite, clGray, clFuchsia, clTeal, clNavy, clMaroon, clLime,
        clOlive, clPurple, clSilver, clAqua, clBlack, clMoneyGreen, clSkyBlue, clCream, clMedGray};
constexpr int kDefaultPaletteCount = static_cast<int>(sizeof(kDefaultPalette) / sizeof(kDefaultPalette[0]));
} // namespace

const TEnumInfo DateTimeStepNames {kDateTimeStepNames, dtNone + 1};

// Empty until InitializeRirProcs fills it, and emptied again by FinalizeRirProcs.
TColorArray ColorPalette;
// Stays 0 until InitializeRirProcs sets it to 1 January 1900. RirRoundDate returns any date at or
// before it unchanged.
TDateTime RirMinimumDate = 0;
// ";" after start-up. While it is empty, the field functions treat the whole text as a single
// field.
AnsiString RirFieldsSeparator;
// Null means RirTranslateControl does nothing.
TRirTranslateHook RirTranslateHook = nullptr;
const char* const RirEditorKey = "SOFTWARE\\Ravudo Software\\ZedUdoru Pro\\Editor";

// ---------------------------------------------------------------------------------------------------
// Date-time steps

TDateTimeStep FindDateTimeStep(double StepValue)
{
    // Scans from the largest step down and returns the first whose value lies within one
    // microsecond step of StepValue. Values that differ by less than that smallest step count as
    // equal, and a value matching no step gives dtNone.
    for (int s = dtOneYear; s >= dtOneMicroSecond; --s)
        if (std::fabs(DateTimeStep[s] - StepValue) < DateTimeStep[dtOneMicroSecond])
            return static_cast<TDateTimeStep>(s);
    return dtNone;
}

double NextDateTimeStep(double AStep)
{
    // Looks for the largest step up to six months that does not exceed AStep and returns the value
    // of the step after it. It reads the table as growing with the index. When no step qualifies,
    // the loop ends and the one-year step is returned.
    for (int s = dtSixMonths; s >= dtOneMicroSecond; --s)
        if (DateTimeStep[s] <= AStep)
            return DateTimeStep[s + 1];
    return DateTimeStep[dtOneYear];
}

AnsiString DateTimeDefaultFormat(double AStep)
{
    // AStep counts days, so a step above one day shows dates and anything up to one day shows
    // times.
    return AStep > 1.0 ? FormatSettings.ShortDateFormat.ToString()
                       : FormatSettings.ShortTimeFormat.ToString();
}

// Gives 0 for a month outside 1..12. For example, February of a leap year gives 29.
unsigned short DaysInMonth(unsigned short Year, unsigned short Month)
{
    static constexpr unsigned short kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12)
        return 0;
    if (Month == 2 && IsLeapYear(Year))
        return 29;
    return kDays[Month - 1];
}

// ---------------------------------------------------------------------------------------------------
// Colours and drawing

TColor GetDefaultColor(int Index)
{
    // An emptied palette (after shut-down, or set so by a caller) still gives the default colours,
    // and a negative index wraps instead of reading before the array.
    if (ColorPalette.empty()) {
        // Wraps any index, negative ones included. With 20 colours, Index -1 gives (-1 % 20) = -1,
        // +20 = 19, % 20 = 19, which is the last colour.
        const int i = ((Index % kDefaultPaletteCount) + kDefaultPaletteCount) % kDefaultPaletteCount;
        return kDefaultPalette[i];
    }
    const int n = static_cast<int>(ColorPalette.size());
    // The same wrap over the current palette, so a custom palette of n colours repeats every n
    // indices.
    return ColorPalette[static_cast<std::size_t>(((Index % n) + n) % n)];
}

void SetDefaultColorPalette()
{
    ColorPalette.assign(kDefaultPalette, kDefaultPalette + kDefaultPaletteCount);
}

// High is the last index, so High + 1 colours are copied. A null palette or High <= 0, which
// includes a one-colour palette, falls back to the default twenty.
void SetDefaultColorPalette(const TColor* Palette, int High)
{
    if (!Palette || High <= 0) {
        SetDefaultColorPalette();
        return;
    }
    ColorPalette.assign(Palette, Palette + High + 1);
}

AnsiString RirStr(int Num)
{
    return IntToStr(Num);
}

// Saves the pen and brush colours first and restores them at the end, so the caller's canvas state
// is unchanged.
void RirDrawCheckBox(int X, int Y, TCanvas* Canvas, bool IsOn, TColor /*BackColor*/, bool IsCheckBox)
{
    if (!Canvas)
        return;
    // The classic sunken 13 x 13 button: shadow and dark outer edge top-left, highlight and light
    // edge bottom-right, a window-coloured face, and the tick or dot in the window text colour.
    TPen* pen = Canvas->Pen();
    TBrush* brush = Canvas->Brush();
    const TColor oldPen = pen->Color();
    const TColor oldBrush = brush->Color();
    brush->SetColor(clWindow);
    if (IsCheckBox) {
        pen->SetColor(clBtnShadow);
        Canvas->MoveTo(X, Y + 12);
        Canvas->LineTo(X, Y);
        Canvas->LineTo(X + 12, Y);
        pen->SetColor(clBtnHighlight);
        Canvas->LineTo(X + 12, Y + 12);
        Canvas->LineTo(X - 1, Y + 12);
        pen->SetColor(cl3DDkShadow);
        Canvas->MoveTo(X + 1, Y + 11);
        Canvas->LineTo(X + 1, Y + 1);
        Canvas->LineTo(X + 12, Y + 1);
        // With the pen in the window colour, the face rectangle shows no outline against its own
        // fill.
        pen->SetColor(clWindow);
        Canvas->Rectangle(X + 2, Y + 2, X + 11, Y + 11);
        if (IsOn) {
            pen->SetColor(clWindowText);
            // Three strokes, each one pixel lower than the last, each going down-right to X + 5
            // and then up-right to X + 10, make a tick three pixels thick.
            for (int i = 0; i < 3; ++i) {
                Canvas->MoveTo(X + 3, Y + 5 + i);
                Canvas->LineTo(X + 5, Y + 7 + i);
                Canvas->LineTo(X + 10, Y + 2 + i);
            }
        }
    } else {
        pen->SetColor(clBtnShadow);
        // Round button: shadow ring outside, dark ring one pixel in, and, when IsOn, a filled dot
        // in the text colour.
        Canvas->Ellipse(X, Y, X + 12, Y + 12);
        pen->SetColor(cl3DDkShadow);
        Canvas->Ellipse(X + 1, Y + 1, X + 11, Y + 11);
        if (IsOn) {
            pen->SetColor(clWindowText);
            brush->SetColor(clWindowText);
            Canvas->Ellipse(X + 4, Y + 4, X + 8, Y + 8);
        }
    }
    pen->SetColor(oldPen);
    brush->SetColor(oldBrush);
}

// For a rounded bevel, draws one round rectangle in a single colour and shrinks R by Width on each
// side, so the caller can draw inside it. Otherwise it hands R to Frame3D. bvNone or a null canvas
// draws nothing and leaves R as it is.
void DrawBevel(TRirCanvas* Canvas, TBevelCut Bevel, TRect& R, int Width, int Radius)
{
    if (Bevel == bvNone || !Canvas)
        return;
    if (Radius >= 1) {
        Canvas->Pen->SetColor(Bevel == bvLowered ? clBtnShadow : clBtnHighlight);
        Canvas->RoundRect(R, Radius, Radius);
        R = TRect(R.Left + Width, R.Top + Width, R.Right - Width, R.Bottom - Width);
    } else {
        // Lowered puts the shadow on top and left and the highlight on bottom and right, raised
        // swaps them. Any other cut gets the highlight on both.
        const TColor top = Bevel == bvLowered ? clBtnShadow : clBtnHighlight;
        const TColor bottom = Bevel == bvRaised ? clBtnShadow : clBtnHighlight;
        Canvas->Frame3D(R, top, bottom, Width);
    }
}

// ---------------------------------------------------------------------------------------------------
// Hit tests

namespace {
// Projects P onto the segment. t is the position of the foot along it, clamped to an end when it
// falls outside 0..1. For P = (5, 5) and the segment (0, 0)-(10, 0), t = 0.5, the foot is (5, 0)
// and the distance is 5. A zero-length segment is measured as a point.
double DistanceToSegment(const TPoint& P, int X0, int Y0, int X1, int Y1)
{
    const double px = P.X, py = P.Y;
    if (X0 == X1 && Y0 == Y1)
        return std::hypot(px - X0, py - Y0);
    const double dx = static_cast<double>(X1) - X0;
    const double dy = static_cast<double>(Y1) - Y0;
    const double t = ((px - X0) * dx + (py - Y0) * dy) / (dx * dx + dy * dy);
    if (t < 0)
        return std::hypot(px - X0, py - Y0);
    if (t > 1)
        return std::hypot(px - X1, py - Y1);
    return std::hypot(px - (X0 + t * dx), py - (Y0 + t * dy));
}
} // namespace

// An exact endpoint hit is accepted at once. Otherwise the point may be up to Tolerance + 1 pixels
// from the segment, so even Tolerance 0 allows one pixel.
bool PointInLine(const TPoint& P, int X0, int Y0, int X1, int Y1, int Tolerance)
{
    if ((P.X == X0 && P.Y == Y0) || (P.X == X1 && P.Y == Y1))
        return true;
    return std::fabs(DistanceToSegment(P, X0, Y0, X1, Y1)) <= static_cast<double>(Tolerance) + 1.0;
}

bool PointInLineTolerance(const TPoint& P, int X0, int Y0, int X1, int Y1, int Tolerance)
{
    return PointInLine(P, X0, Y0, X1, Y1, Tolerance);
}

bool PointInLine(const TPoint& P, int X0, int Y0, int X1, int Y1)
{
    return PointInLine(P, X0, Y0, X1, Y1, 0);
}

bool PointInLine(const TPoint& P, const TPoint& A, const TPoint& B)
{
    return PointInLine(P, A.X, A.Y, B.X, B.Y, 0);
}

bool PointInLine(const TPoint& P, const TPoint& A, const TPoint& B, int Tolerance)
{
    return PointInLine(P, A.X, A.Y, B.X, B.Y, Tolerance);
}

// Even-odd ray test: each edge that straddles the horizontal line through P, with P left of the
// crossing, flips the result. High is the last index, and a null array or High < 0 gives false.
// The half-open test (<= on one end, < on the other) counts a vertex shared by two edges only
// once.
bool PointInPolygon(const TPoint& P, const TPoint* Pts, int High)
{
    bool result = false;
    if (!Pts || High < 0)
        return false;
    int j = High;
    for (int i = 0; i <= High; ++i) {
        const TPoint& a = Pts[i];
        const TPoint& b = Pts[j];
        if ((a.Y <= P.Y && P.Y < b.Y) || (b.Y <= P.Y && P.Y < a.Y)) {
            // The product in 64 bits: pixel coordinates of far-off points overflow 32 bits.
            const std::int64_t num
                = (static_cast<std::int64_t>(b.X) - a.X) * (static_cast<std::int64_t>(P.Y) - a.Y);
            // X where the edge crosses the line through P. For the square
            // (0,0)-(10,0)-(10,10)-(0,10) and P = (5, 5), only the two vertical edges straddle, at
            // X 10 and 0. Just one lies right of P, so the result flips once, to inside.
            const double crossX = static_cast<double>(num) / (static_cast<double>(b.Y) - a.Y) + a.X;
            if (P.X < crossX)
                result = !result;
        }
        j = i;
    }
    return result;
}

bool PointInPolygon(const TPoint& P, const std::vector<TPoint>& Pts)
{
    // An empty vector gives High -1 and therefore false.
    return PointInPolygon(P, Pts.data(), static_cast<int>(Pts.size()) - 1);
}

// Base from (X0, Y0) to (X1, Y0) with the apex at the middle X on row Y1. The parameters come as
// X0, X1, Y0, Y1.
bool PointInTriangle(const TPoint& P, int X0, int X1, int Y0, int Y1)
{
    const TPoint pts[3] = {TPoint(X0, Y0), TPoint((X0 + X1) / 2, Y1), TPoint(X1, Y0)};
    return PointInPolygon(P, pts, 2);
}

// Sideways triangle: base from (X0, Y0) to (X0, Y1) with the apex at X1, halfway down.
bool PointInHorizTriangle(const TPoint& P, int Y0, int Y1, int X0, int X1)
{
    const TPoint pts[3] = {TPoint(X0, Y0), TPoint(X1, (Y0 + Y1) / 2), TPoint(X0, Y1)};
    return PointInPolygon(P, pts, 2);
}

// Centre and squared semi-axes are computed in 64 bits, so adding far-off coordinates cannot
// overflow. A zero width or height gives false. For the rectangle (0, 0, 10, 6): centre (5, 3), a2
// = 25, b2 = 9, and P = (5, 6) gives 0 + 9/9 = 1, which counts as inside.
bool PointInEllipse(const TPoint& P, int Left, int Top, int Right, int Bottom)
{
    const std::int64_t cx = (static_cast<std::int64_t>(Left) + Right) / 2;
    const std::int64_t cy = (static_cast<std::int64_t>(Top) + Bottom) / 2;
    const std::int64_t a2 = (cx - Left) * (cx - Left);
    const std::int64_t b2 = (cy - Top) * (cy - Top);
    if (a2 == 0 || b2 == 0)
        return false;
    const double dx = static_cast<double>(P.X - cx);
    const double dy = static_cast<double>(P.Y - cy);
    return dx * dx / static_cast<double>(a2) + dy * dy / static_cast<double>(b2) <= 1.0;
}

bool PointInEllipse(const TPoint& P, const TRect& R)
{
    return PointInEllipse(P, R.Left, R.Top, R.Right, R.Bottom);
}

// Sets X and Y to where the two infinite lines meet and returns true only when the segments cross:
// each segment's endpoints must lie on strictly opposite sides of the other line. For (0,0)-(2,2)
// and (0,2)-(2,0), m1 = 1, b1 = 0, m2 = -1, b2 = 2, X = 1 and Y = 1, and the result is true. An
// endpoint exactly on the other line gives a side value of 0 and does not count as a crossing.
bool CrossingLines(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
    double& X, double& Y)
{
    // A vertical segment has no slope: its x is the crossing, taken from the other line.
    const bool v1 = X1 == X2;
    const bool v2 = X3 == X4;
    const double m1 = v1 ? 0 : (Y2 - Y1) / (X2 - X1);
    const double b1 = Y1 - m1 * X1;
    const double m2 = v2 ? 0 : (Y4 - Y3) / (X4 - X3);
    const double b2 = Y3 - m2 * X3;
    if (v1 && !v2) {
        X = X1;
        Y = m2 * X + b2;
    } else if (v2 && !v1) {
        X = X3;
        Y = m1 * X + b1;
    } else {
        // Parallel or both vertical: there is no single crossing, so X falls back to X2.
        X = (!v1 && std::fabs(m2 - m1) > 1e-15) ? (b1 - b2) / (m2 - m1) : X2;
        Y = m1 * X + b1;
    }
    const double c1 = X1 * Y2 - X2 * Y1;
    const double s3 = (Y2 - Y1) * X3 - (X2 - X1) * Y3 - c1;
    const double s4 = (Y2 - Y1) * X4 - (X2 - X1) * Y4 - c1;
    const double c2 = X3 * Y4 - X4 * Y3;
    const double s1 = (Y4 - Y3) * X1 - (X4 - X3) * Y1 - c2;
    const double s2 = (Y4 - Y3) * X2 - (X4 - X3) * Y2 - c2;
    return ((s3 > 0) != (s4 > 0)) && ((s1 > 0) != (s2 > 0));
}

// ---------------------------------------------------------------------------------------------------
// Calendar stepping

TDateTime RirRoundDate(TDateTime ADate, TDateTimeStep AStep)
{
    // Dates at or before RirMinimumDate come back unchanged. A half-month step snaps to day 1 or
    // 15, month steps to day 1, and a year step to 1 January. Every date that passes the guard is
    // rebuilt with EncodeDate, so its time of day is dropped, even for steps under a day.
    if (ADate <= RirMinimumDate)
        return ADate;
    int year, month, day;
    DecodeDate(ADate, year, month, day);
    switch (AStep) {
    case dtHalfMonth: day = day >= 15 ? 15 : 1; break;
    case dtOneMonth:
    case dtTwoMonths:
    case dtThreeMonths:
    case dtFourMonths:
    case dtSixMonths: day = 1; break;
    case dtOneYear:
        month = 1;
        day = 1;
        break;
    default: break;
    }
    return EncodeDate(year, month, day);
}

namespace {
// Expects n from 1 to 12. Forward wraps once past December. Backward borrows a year when n reaches
// the month: March minus 4 gives year - 1 and month 12 - (4 - 3) = 11, and March minus 3 gives
// December.
void MoveMonths(int& year, int& month, int n, bool forward)
{
    if (forward) {
        month += n;
        if (month > 12) {
            ++year;
            month -= 12;
        }
    } else if (n >= month) {
        --year;
        month = 12 - (n - month);
    } else {
        month -= n;
    }
}
} // namespace

// Number axes and steps below half a month move by AnIncrement as plain arithmetic. Calendar steps
// decode the date, move it and rebuild it with EncodeDate, so the result lands at midnight.
void RirDateTimeIncrement(
    bool IsDateTime, bool Increment, TDateTime& Value, double AnIncrement, TDateTimeStep AStep)
{
    const auto plain = [&] { Value = Increment ? Value + AnIncrement : Value - AnIncrement; };
    if (!IsDateTime) {
        plain();
        return;
    }
    int year, month, day;
    DecodeDate(Value, year, month, day);
    switch (AStep) {
    case dtHalfMonth:
        // Forward goes to the next half-month start, backward to the previous one, so that both
        // directions move by about half a month.
        if (Increment) {
            if (day < 15) {
                day = 15;
            } else {
                day = 1;
                MoveMonths(year, month, 1, true);
            }
        } else if (day > 15) {
            day = 15;
        } else if (day > 1) {
            day = 1;
        } else {
            day = 15;
            MoveMonths(year, month, 1, false);
        }
        break;
    case dtOneMonth:
    case dtTwoMonths:
    case dtThreeMonths:
    case dtFourMonths:
    case dtSixMonths: {
        static constexpr int kMonths[] = {1, 2, 3, 4, 6};
        // The index AStep - dtOneMonth relies on dtOneMonth to dtSixMonths being consecutive in
        // this order, as the name table shows. The day resets to 1, so every month count is valid.
        MoveMonths(year, month, kMonths[AStep - dtOneMonth], Increment);
        day = 1;
        break;
    }
    case dtOneYear:
        // Only the year changes; the month and day stay as they were.
        year += Increment ? 1 : -1;
        // 29 February of a year without one becomes the 28th.
        if (day > DaysInAMonth(year, month))
            day = DaysInAMonth(year, month);
        break;
    default: plain(); return;
    }
    Value = EncodeDate(year, month, day);
}

// ---------------------------------------------------------------------------------------------------
// Sorting

void RirSort(int StartIndex, int EndIndex, const TRirSortCompare& CompareFunc, const TRirSortSwap& SwapFunc)
{
    // Quicksort over indices: callers supply the compare, which returns a negative value when its
    // first item comes first, and the swap, so any indexed data can be sorted. The midpoint is
    // summed in 64 bits so large indices cannot overflow. An empty or one-item range returns at
    // once.
    const int l = StartIndex;
    const int r = EndIndex;
    if (r <= l)
        return;
    int i = l;
    int j = r;
    int m = static_cast<int>((static_cast<long long>(l) + r) / 2);
    do {
        while (CompareFunc(i, m) < 0)
            ++i;
        while (CompareFunc(m, j) < 0)
            --j;
        if (i < j) {
            SwapFunc(i, j);
            // The pivot is tracked by index: follow it when it was moved.
            if (i == m)
                m = j;
            else if (j == m)
                m = i;
        }
        if (i <= j) {
            ++i;
            --j;
        }
    } while (i < j);
    if (l < j)
        RirSort(l, j, CompareFunc, SwapFunc);
    if (i < r)
        RirSort(i, r, CompareFunc, SwapFunc);
}

// ---------------------------------------------------------------------------------------------------
// Texts

int RirNumFields(const AnsiString& St)
{
    // The number of separators found plus one, so "a;b;;c" with ";" gives 4 and an empty field
    // still counts. An empty text gives 0, and an empty separator gives 1. The search resumes
    // after each match, so overlapping matches are not counted twice.
    if (St.IsEmpty())
        return 0;
    if (RirFieldsSeparator.IsEmpty())
        return 1;
    const std::string& s = St.str();
    const std::string& sep = RirFieldsSeparator.str();
    int count = 1;
    for (std::size_t pos = s.find(sep); pos != std::string::npos; pos = s.find(sep, pos + sep.size()))
        ++count;
    return count;
}

// Temporarily swaps the shared RirFieldsSeparator, so during the call every other user of the
// global sees Separator.
int RirNumFields(const AnsiString& St, const AnsiString& Separator)
{
    const AnsiString old = RirFieldsSeparator;
    RirFieldsSeparator = Separator;
    const int result = RirNumFields(St);
    RirFieldsSeparator = old;
    return result;
}

// Fields are numbered from 1, and "a;b;c" with Index 2 gives "b". An Index below 1 or an empty
// text gives an empty string. An Index past the last field returns the last field, because the
// loop ends and the remaining tail is returned.
AnsiString RirExtractField(const AnsiString& St, int Index)
{
    if (St.IsEmpty() || Index < 1)
        return AnsiString();
    if (RirFieldsSeparator.IsEmpty())
        return St;
    const std::string& s = St.str();
    const std::string& sep = RirFieldsSeparator.str();
    std::size_t start = 0;
    for (std::size_t pos = s.find(sep); pos != std::string::npos; pos = s.find(sep, start)) {
        if (--Index == 0)
            return AnsiString(s.substr(start, pos - start));
        start = pos + sep.size();
    }
    return AnsiString(s.substr(start));
}

AnsiString RirExtractField(const AnsiString& St, int Index, const AnsiString& Separator)
{
    const AnsiString old = RirFieldsSeparator;
    RirFieldsSeparator = Separator;
    AnsiString result = RirExtractField(St, Index);
    RirFieldsSeparator = old;
    return result;
}

// Maps the format's '.' to the local decimal separator and ',' to the local thousands separator,
// one character at a time.
AnsiString CorvexToLocalFormat(const AnsiString& Format)
{
    // Without a thousands separator the grouping comma stays as it is.
    AnsiString result = Format;
    for (int i = 1; i <= result.Length(); ++i) {
        if (result[i] == ',' && FormatSettings.ThousandSeparator != '\0')
            result[i] = FormatSettings.ThousandSeparator;
        else if (result[i] == '.')
            result[i] = FormatSettings.DecimalSeparator;
    }
    return result;
}

// The reverse mapping. The thousands separator is tested first, so if both local separators were
// the same character it would become ','.
AnsiString LocalToCorvexFormat(const AnsiString& Format)
{
    AnsiString result = Format;
    for (int i = 1; i <= result.Length(); ++i) {
        if (FormatSettings.ThousandSeparator != '\0' && result[i] == FormatSettings.ThousandSeparator)
            result[i] = ',';
        else if (result[i] == FormatSettings.DecimalSeparator)
            result[i] = '.';
    }
    return result;
}

// Copies S and replaces each Old with New. A New of '\0' deletes the character instead, so
// ReplaceChar("a-b", '-', '\0') gives "ab".
AnsiString ReplaceChar(const AnsiString& S, char Old, char New)
{
    std::string result;
    result.reserve(S.str().size());
    for (char c : S.str()) {
        if (c != Old)
            result += c;
        else if (New != '\0')
            result += New;
    }
    return AnsiString(std::move(result));
}

// Returns the first of Prefix1, Prefix2, ... that the owner has no component for. Without an owner
// it returns Prefix1 without checking.
AnsiString RirGetUniqueName(TComponent* Owner, const AnsiString& Prefix)
{
    if (!Owner)
        return Prefix + "1";
    for (int n = 1;; ++n) {
        AnsiString name = Prefix + IntToStr(n);
        if (!Owner->FindComponent(name))
            return name;
    }
}

// Null entries are skipped, so callers can pass controls that may not exist.
void EnableControls(bool Enable, std::initializer_list<TControl*> Controls)
{
    for (TControl* c : Controls)
        if (c)
            c->SetEnabled(Enable);
}

void EnableControls(bool Enable, const std::vector<TControl*>& Controls)
{
    for (TControl* c : Controls)
        if (c)
            c->SetEnabled(Enable);
}

void RirTranslateControl(TControl* Control)
{
    RirTranslateControl(Control, {});
}

// Translation happens only through the hook; with none set, the control keeps its texts.
void RirTranslateControl(TControl* Control, const std::vector<TControl*>& Excluded)
{
    if (RirTranslateHook)
        RirTranslateHook(Control, Excluded);
}

// ---------------------------------------------------------------------------------------------------
// Bitmap resources

namespace {
// A read-only view of an embedded picture.
class TResourceStream : public TCustomMemoryStream {
public:
    // Reads the embedded bytes in place through SetPointer. Write always returns 0, so nothing can
    // be written back.
    explicit TResourceStream(const EmbeddedResource* r)
    {
        SetPointer(r->data, static_cast<std::int64_t>(r->size));
    }
    std::int64_t Write(const void*, std::int64_t) override { return 0; }
};

// Looks for "bitmaps/<Name>.bmp" first and then ".png". The first that loads wins, and an empty
// name gives false without searching.
bool LoadNamedBitmap(TBitmap* Bitmap, const AnsiString& Name)
{
    if (Name.IsEmpty())
        return false;
    for (const char* ext : {".bmp", ".png"}) {
        const AnsiString path = AnsiString("bitmaps/") + Name + ext;
        if (const EmbeddedResource* r = FindEmbeddedResource(path.c_str())) {
            try {
                TResourceStream stream(r);
                Bitmap->LoadFromStream(&stream);
                return true;
            } catch (const Exception&) {
                // A damaged picture counts as missing: the search goes on.
            }
        }
    }
    return false;
}
} // namespace

// Name2 is tried only when Name1 yields nothing. A null bitmap does nothing.
void RirLoadBitmap(TBitmap* Bitmap, const AnsiString& Name1, const AnsiString& Name2)
{
    if (!Bitmap)
        return;
    if (!LoadNamedBitmap(Bitmap, Name1))
        LoadNamedBitmap(Bitmap, Name2);
}

// Tries the object's own class name first and then its parent's. A class without a parent passes
// an empty second name, which LoadNamedBitmap rejects.
void RirGetBitmapEditor(TObject* Object, TBitmap* Bitmap)
{
    if (!Object)
        return;
    const TClassInfo* cls = Object->ClassType();
    const TClassInfo* parent = cls->ClassParent();
    RirLoadBitmap(Bitmap, cls->ClassName(), parent ? parent->ClassName() : AnsiString());
}

// ---------------------------------------------------------------------------------------------------
// Anti-aliased picture of a panel

TBitmap* RirAntiAlias(TCustomRirPanel* Panel)
{
    // Draws the panel at twice its size, with font zoom doubled and buffering off, then averages
    // each 2 x 2 block into one output pixel. Settings are restored before rethrowing if drawing
    // fails, and the caller owns the returned bitmap.
    const bool oldRepaint = Panel->AutoRepaint;
    Panel->AutoRepaint = false;
    TView3DOptions* options = Panel->View3DOptions();
    const int oldFontZoom = options->FontZoom();
    const bool oldBuffer = Panel->BufferedDisplay();
    const int w = Panel->Width();
    const int h = Panel->Height();
    std::unique_ptr<TBitmap> big;
    try {
        options->SetFontZoom(oldFontZoom * 2);
        Panel->SetBufferedDisplay(false);
        big.reset(Panel->RirCreateBitmap(Panel->Color(), TRect(0, 0, 2 * w, 2 * h), pf24bit));
    } catch (...) {
        Panel->SetBufferedDisplay(oldBuffer);
        options->SetFontZoom(oldFontZoom);
        Panel->AutoRepaint = oldRepaint;
        throw;
    }
    Panel->SetBufferedDisplay(oldBuffer);
    options->SetFontZoom(oldFontZoom);

    auto result = std::make_unique<TBitmap>();
    result->SetPixelFormat(pf24bit);
    result->SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row0 = big->ScanLine(2 * y);
        const std::uint8_t* row1 = big->ScanLine(2 * y + 1);
        std::uint8_t* out = result->ScanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                // Both pictures are 24-bit, 3 bytes per pixel, so output pixel x comes from source
                // pixels 2x and 2x + 1, at bytes 6x and 6x + 3. A block of 255, 255, 0, 0 gives
                // 510 / 4 = 127, as the division truncates.
                const int sum = row0[6 * x + c] + row0[6 * x + 3 + c] + row1[6 * x + c] + row1[6 * x + 3 + c];
                out[3 * x + c] = static_cast<std::uint8_t>(sum / 4);
            }
    }
    Panel->AutoRepaint = oldRepaint;
    return result.release();
}

// ---------------------------------------------------------------------------------------------------
// Editor options

// Each call uses its own registry access, freed also when reading or writing fails.
bool RirReadBoolOption(const AnsiString& Key, bool Default)
{
    TRegistry registry;
    // The key is opened without creating it. A missing key or value returns Default, and the
    // leading "\\" makes the path absolute.
    if (registry.OpenKey(AnsiString("\\") + RirEditorKey, false) && registry.ValueExists(Key))
        return registry.ReadBool(Key);
    return Default;
}

int RirReadIntegerOption(const AnsiString& Key, int Default)
{
    TRegistry registry;
    if (registry.OpenKey(AnsiString("\\") + RirEditorKey, false) && registry.ValueExists(Key))
        return registry.ReadInteger(Key);
    return Default;
}

void RirSaveBoolOption(const AnsiString& Key, bool Value)
{
    TRegistry registry;
    // Opens the key with creation allowed, so the first save makes it. If opening fails, the value
    // is silently not written.
    if (registry.OpenKey(AnsiString("\\") + RirEditorKey, true))
        registry.WriteBool(Key, Value);
}

void RirSaveIntegerOption(const AnsiString& Key, int Value)
{
    TRegistry registry;
    if (registry.OpenKey(AnsiString("\\") + RirEditorKey, true))
        registry.WriteInteger(Key, Value);
}

// ---------------------------------------------------------------------------------------------------
// Start-up and shut-down

void InitializeRirProcs()
{
    // The separator, palette, cursor and minimum date must be set before field splitting, colour
    // lookup and date rounding are used. The cursor is set only when a Screen exists.
    RirFieldsSeparator = ";";
    SetDefaultColorPalette();
    if (Screen)
        Screen->SetCursors(crRirHand, crHandPoint);
    RirMinimumDate = EncodeDate(1900, 1, 1);
}

void FinalizeRirProcs()
{
    if (Screen)
        Screen->SetCursors(crRirHand, crDefault);
    // clear followed by shrink_to_fit releases the palette's memory. GetDefaultColor still answers
    // from the built-in colours afterwards.
    ColorPalette.clear();
    ColorPalette.shrink_to_fit();
    RirFieldsSeparator = AnsiString();
}
