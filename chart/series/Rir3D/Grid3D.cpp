/*
 * Places a 3-D series' points on a grid of nodes and answers node lookups from a flat row-major
 * index in which -1 means no point. A regular grid rounds X and Z to integer nodes, offset so the
 * lowest lies at row and column 1. An irregular grid ranks the distinct X and Z values instead.
 * The index is rebuilt before each draw when points exist, after AddValues, and when SetValue adds
 * a point outside it, and a grid above MaxGridNodes becomes an empty index. Values can also be
 * generated over a NumX by NumZ grid through OnGetYValue, or through a formula at design time and
 * for samples.
 */
#include "chart/series/Rir3D.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {
// Nearest integer, halves to even, of a finite value that may lie beyond the int range.
long long RoundNode(double v)
{
    // Node values are below 1e15 in size (UsableNodeValue).
    return static_cast<long long>(NearbyIntSmall(v));
}

// A node value beyond this gives no index: its grid could never be held.
constexpr double MaxNodeValue = 1e15;

// Finite and below 1e15 in size, so RoundNode's result and the difference of two such results fit
// in a long long.
bool UsableNodeValue(double v)
{
    return std::isfinite(v) && std::fabs(v) < MaxNodeValue;
}
} // namespace

KELVANOR_PUBLISHED(TCustom3DGridSeries)
{
    using S = TCustom3DGridSeries;
    p.Property("IrregularGrid", &S::IrregularGrid, &S::SetIrregularGrid).Default(false);
    p.Property("NumXValues", &S::NumXValues, &S::SetNumXValues).Default(10);
    p.Property("NumZValues", &S::NumZValues, &S::SetNumZValues).Default(10);
    p.Event("OnGetYValue", &S::OnGetYValue);
}

TCustom3DGridSeries::TCustom3DGridSeries(TComponent* AOwner)
    : TCustom3DPaletteSeries(AOwner)
{
    FNumXValues = 10;
    FNumZValues = 10;
    // Qualified so this class's Clear runs during construction; it sizes the index for the default
    // 10 by 10, giving 11 * 11 = 121 entries, all -1.
    TCustom3DGridSeries::Clear();
}

void TCustom3DGridSeries::Assign(TPersistent* Source)
{
    // Grid sizes and the irregular flag are taken before the base Assign copies the points.
    if (auto* s = dynamic_cast<TCustom3DGridSeries*>(Source)) {
        FNumXValues = s->FNumXValues;
        FNumZValues = s->FNumZValues;
        FIrregularGrid = s->FIrregularGrid;
    }
    TCustom3DPaletteSeries::Assign(Source);
}

void TCustom3DGridSeries::DoBeforeDrawChart()
{
    TCustom3DPaletteSeries::DoBeforeDrawChart();
    if (Count() > 0)
        FillGridIndex();
}

void TCustom3DGridSeries::AddValues(TChartSeries* Source)
{
    // Sizes are copied first, and the index is rebuilt from all points after they arrive.
    if (auto* s = dynamic_cast<TCustom3DGridSeries*>(Source)) {
        FNumXValues = s->FNumXValues;
        FNumZValues = s->FNumZValues;
    }
    TCustom3DPaletteSeries::AddValues(Source);
    FillGridIndex();
    Repaint();
}

void TCustom3DGridSeries::Clear()
{
    TCustom3DPaletteSeries::Clear();
    XValues()->SetOrder(loNone);
    // After Clear the index is empty again at the configured size, so SetValue can enter nodes
    // directly.
    InitGridIndex(FNumXValues, FNumZValues);
}

void TCustom3DGridSeries::AddSampleValues(int NumValues, bool /*OnlyMandatory*/)
{
    if (NumValues <= 0)
        return;
    const bool old = FSampleValues;
    // The flag lets CanCreateValues and GetXZValue use the sample formula, and it is restored on
    // both exits. NumValues per side gives NumValues * NumValues points.
    FSampleValues = true;
    try {
        CreateValues(NumValues, NumValues);
    } catch (...) {
        FSampleValues = old;
        throw;
    }
    FSampleValues = old;
}

bool TCustom3DGridSeries::IsValidSeriesSource(TChartSeries* Value)
{
    return dynamic_cast<TCustom3DGridSeries*>(Value) != nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Node index

void TCustom3DGridSeries::InitGridIndex(int NumX, int NumZ)
{
    // Negative counts count as 0, and each side gets one more node than asked, so nodes 0..NumX
    // and 0..NumZ exist. Counts are widened before multiplying so the product cannot overflow int.
    const long long rows = static_cast<long long>(std::max(0, NumX)) + 1;
    const long long columns = static_cast<long long>(std::max(0, NumZ)) + 1;
    if (rows * columns > MaxGridNodes) {
        // Such a grid is not held; it draws nothing.
        FGridIndex.clear();
        FGridRows = 0;
        FGridColumns = 0;
        return;
    }
    FGridRows = static_cast<int>(rows);
    FGridColumns = static_cast<int>(columns);
    FGridIndex.assign(static_cast<std::size_t>(rows * columns), -1);
}

void TCustom3DGridSeries::FillGridIndex(int StartIndex)
{
    if (FIrregularGrid)
        FillIrregularGridIndex(StartIndex);
    else
        FillRegularGridIndex(StartIndex);
}

void TCustom3DGridSeries::FillRegularGridIndex(int StartIndex)
{
    const TChartValueList* xs = XValues();
    const TChartValueList* zs = FZValues;
    const int count = Count();
    // Points with a value that is no number (or beyond any grid) take no node, and do not widen it.
    bool any = false;
    // Bounds come from all usable points, including those before StartIndex.
    double minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (int t = 0; t < count; ++t) {
        const double x = xs->GetValue(t);
        const double z = zs->GetValue(t);
        if (!UsableNodeValue(x) || !UsableNodeValue(z))
            continue;
        if (!any) {
            minX = maxX = x;
            minZ = maxZ = z;
            any = true;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minZ = std::min(minZ, z);
            maxZ = std::max(maxZ, z);
        }
    }
    if (!any) {
        InitGridIndex(0, 0);
        StoreGridSize(0, 0);
        return;
    }
    // One below the rounded minimum, so the lowest point lands on row or column 1. X from 1 to 10
    // gives lowX 0 and nx 10, so there are eleven rows and X = 10 sits on row 10.
    const long long lowX = RoundNode(minX) - 1;
    const long long lowZ = RoundNode(minZ) - 1;
    const long long nx = RoundNode(maxX) - lowX;
    const long long nz = RoundNode(maxZ) - lowZ;
    // Checked in long long before the counts are narrowed to int for InitGridIndex.
    if ((nx + 1) * (nz + 1) > MaxGridNodes) {
        InitGridIndex(0, 0);
        StoreGridSize(0, 0);
        return;
    }
    InitGridIndex(static_cast<int>(nx), static_cast<int>(nz));
    // InitGridIndex has just reset every node to -1, and only points from StartIndex on are
    // written. A later point on the same node replaces an earlier one.
    for (int t = std::max(0, StartIndex); t < count; ++t) {
        const double x = xs->GetValue(t);
        const double z = zs->GetValue(t);
        if (!UsableNodeValue(x) || !UsableNodeValue(z))
            continue;
        const auto row = static_cast<std::size_t>(RoundNode(x) - lowX);
        const auto column = static_cast<std::size_t>(RoundNode(z) - lowZ);
        FGridIndex[row * static_cast<std::size_t>(FGridColumns) + column] = t;
    }
    StoreGridSize(static_cast<int>(nx), static_cast<int>(nz));
}

void TCustom3DGridSeries::FillIrregularGridIndex(int StartIndex)
{
    const TChartValueList* xs = XValues();
    const TChartValueList* zs = FZValues;
    const int count = Count();
    const int first = std::max(0, StartIndex);
    // Node positions here are ranks among the distinct finite X and Z values, not rounded values.
    std::vector<double> xList;
    std::vector<double> zList;
    xList.reserve(static_cast<std::size_t>(count - first > 0 ? count - first : 0));
    zList.reserve(xList.capacity());
    for (int t = first; t < count; ++t) {
        const double x = xs->GetValue(t);
        const double z = zs->GetValue(t);
        if (!std::isfinite(x) || !std::isfinite(z))
            continue;
        xList.push_back(x);
        zList.push_back(z);
    }
    // The lowest values of all points open the lists even when StartIndex passes them by.
    if (first > 0) {
        for (int t = 0; t < first; ++t) {
            const double x = xs->GetValue(t);
            const double z = zs->GetValue(t);
            if (std::isfinite(x) && std::isfinite(z)) {
                xList.push_back(xs->GetValue(t));
                zList.push_back(zs->GetValue(t));
            }
        }
    }
    // Sorting and removing duplicates turns the lists into rank tables: X values 0.5, 2, 2, 7
    // become 0.5, 2, 7, so nx is 3.
    std::sort(xList.begin(), xList.end());
    xList.erase(std::unique(xList.begin(), xList.end()), xList.end());
    std::sort(zList.begin(), zList.end());
    zList.erase(std::unique(zList.begin(), zList.end()), zList.end());
    const auto nx = static_cast<long long>(xList.size());
    const auto nz = static_cast<long long>(zList.size());
    if ((nx + 1) * (nz + 1) > MaxGridNodes) {
        InitGridIndex(0, 0);
        StoreGridSize(0, 0);
        return;
    }
    InitGridIndex(static_cast<int>(nx), static_cast<int>(nz));
    for (int t = first; t < count; ++t) {
        const double x = xs->GetValue(t);
        const double z = zs->GetValue(t);
        if (!std::isfinite(x) || !std::isfinite(z))
            continue;
        // lower_bound finds the rank of a value present in the list. The +1 below keeps row and
        // column 0 free as in the regular grid, so X = 7 in the example goes to row 3.
        const auto a
            = static_cast<std::size_t>(std::lower_bound(xList.begin(), xList.end(), x) - xList.begin());
        const auto b
            = static_cast<std::size_t>(std::lower_bound(zList.begin(), zList.end(), z) - zList.begin());
        FGridIndex[(a + 1) * static_cast<std::size_t>(FGridColumns) + b + 1] = t;
    }
    StoreGridSize(static_cast<int>(nx), static_cast<int>(nz));
}

bool TCustom3DGridSeries::ExistFourGridIndex(int X, int Z)
{
    // The cell's corners run from (X, Z) in the current FXDirection and FZDirection, and their
    // point indexes are left in FCornerIndex. The walk stops at the first missing node, leaving
    // later slots unchanged.
    const int nodes[4][2]
        = {{X, Z}, {X + FXDirection, Z}, {X + FXDirection, Z + FZDirection}, {X, Z + FZDirection}};
    for (std::size_t c = 0; c < 4; ++c) {
        FCornerIndex[c] = GridIndex(nodes[c][0], nodes[c][1]);
        if (FCornerIndex[c] == -1)
            return false;
    }
    return true;
}

double TCustom3DGridSeries::GetValue(int X, int Z)
{
    // Reading a node without a point throws rather than giving zero.
    const int index = GridIndex(X, Z);
    if (index == -1)
        throw Exception(Format("No value found at XZ: %d %d", X, Z));
    return YValues()->GetValue(index);
}

void TCustom3DGridSeries::SetValue(int X, int Z, double Value)
{
    // An existing node only gets its Y replaced.
    const int index = GridIndex(X, Z);
    if (index != -1) {
        YValues()->StoreValue(index, Value);
        return;
    }
    // A missing node becomes a new point at X, Value, Z. Inside the index it is entered at once at
    // row X, column Z, with no rebuild.
    const int added = AddXYZ(X, Value, Z);
    if (added == -1)
        return;
    if (X >= 0 && Z >= 0 && X < FGridRows && Z < FGridColumns)
        FGridIndex[static_cast<std::size_t>(X) * static_cast<std::size_t>(FGridColumns)
            + static_cast<std::size_t>(Z)]
            = added;
    else
        // Outside the index the node does not exist yet: the index grows around the new point.
        FillGridIndex();
}

// ---------------------------------------------------------------------------------------------------
// Created values

bool TCustom3DGridSeries::CanCreateValues()
{
    // Values are generated only with a handler, at design time, or during AddSampleValues.
    return static_cast<bool>(OnGetYValue) || ComponentState().Contains(csDesigning) || FSampleValues;
}

double TCustom3DGridSeries::GetXZValue(int X, int Z)
{
    if (OnGetYValue)
        return OnGetYValue(this, X, Z);
    if (ComponentState().Contains(csDesigning) || FSampleValues) {
        // Sample surface: X = Z = 0 gives 0.5 * 1 + 1 - 1 = 0.5. Without a handler and outside
        // design or sample mode every node is 0.
        const double cx = std::cos(X / (0.2 * FNumXValues));
        const double cz = std::cos(Z / (0.2 * FNumZValues));
        return 0.5 * cx * cx + cz * cz - std::cos(Z / (0.5 * FNumZValues));
    }
    return 0;
}

void TCustom3DGridSeries::CreateValues(int NumX, int NumZ)
{
    if (!CanCreateValues())
        return;
    // Sizes are stored before Clear so the index is created for the new grid. Z is the outer loop,
    // so point (x, z) gets index (z - 1) * NumX + x - 1.
    FNumXValues = NumX;
    FNumZValues = NumZ;
    Clear();
    BeginUpdate();
    try {
        for (int z = 1; z <= NumZ; ++z)
            for (int x = 1; x <= NumX; ++x)
                AddXYZ(x, GetXZValue(x, z), z);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // A fresh default palette fits the generated Y range.
    CreateDefaultPalette(FPaletteSteps);
}

void TCustom3DGridSeries::SetNumXValues(int Value)
{
    // An unchanged size does nothing; a new one empties the series before ReCreateValues runs.
    if (FNumXValues == Value)
        return;
    FNumXValues = Value;
    Clear();
    ReCreateValues();
}

void TCustom3DGridSeries::SetNumZValues(int Value)
{
    if (FNumZValues == Value)
        return;
    FNumZValues = Value;
    Clear();
    ReCreateValues();
}
