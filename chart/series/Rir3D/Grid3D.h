#pragma once

// Grid series: 3-D series whose points sit on the nodes of a grid in the horizontal plane, found
// through an index from node (x, z), numbered from 1, to point. Included through
// chart/series/Rir3D.h only.

#include "chart/series/Rir3D/Custom3D.h"

#include <array>
#include <vector>

// Computes the value of node (X, Z) when a grid series creates its values.
using TChartSurfaceGetY = Event<double(TChartSeries* Sender, int X, int Z)>;

class TCustom3DGridSeries : public TCustom3DPaletteSeries {
    KELVANOR_CLASS(TCustom3DGridSeries, TCustom3DPaletteSeries)
public:
    explicit TCustom3DGridSeries(TComponent* AOwner);

    // NumXValues, NumZValues and IrregularGrid of another grid series, then the palette's.
    void Assign(TPersistent* Source) override;
    // Rebuilds the node index when the series has points.
    void DoBeforeDrawChart() override;
    // The grid size of a grid source, its points, then a fresh index.
    void AddValues(TChartSeries* Source) override;
    void Clear() override;
    void AddSampleValues(int NumValues, bool OnlyMandatory = false) override;
    bool IsValidSeriesSource(TChartSeries* Value) override;
    int NumSampleValues() override { return FNumXValues; }

    // ---- node index

    // The largest index built: above it nothing is indexed and so nothing is drawn.
    static constexpr long long MaxGridNodes = 1LL << 24;

    // NumX + 1 rows of NumZ + 1 entries, all -1 (row 0 and entry 0 stay -1).
    void InitGridIndex(int NumX, int NumZ);
    void FillGridIndex(int StartIndex = 0);
    // The point on node (X, Z); -1 for none and for a node outside the index.
    int GridIndex(int X, int Z) const
    {
        if (X < 0 || Z < 0 || X >= FGridRows || Z >= FGridColumns)
            return -1;
        return FGridIndex[static_cast<std::size_t>(X) * static_cast<std::size_t>(FGridColumns)
            + static_cast<std::size_t>(Z)];
    }
    // The index's rows (NumXValues + 1 after a rebuild) and entries per row (NumZValues + 1).
    int GridRows() const { return FGridRows; }
    int GridColumns() const { return FGridColumns; }
    // Fills the corner indexes of the cell at node (X, Z) in the current directions; true when
    // all four corners have points. A corner outside the index has none.
    bool ExistFourGridIndex(int X, int Z);
    // Point indexes of the corners of the cell last tested: (x, z), (x + dx, z), (x + dx, z + dz),
    // (x, z + dz).
    int CornerIndex(int Corner) const { return FCornerIndex[static_cast<std::size_t>(Corner)]; }
    // Steps from a node to the next node of a cell: +1 or -1.
    int XDirection() const { return FXDirection; }
    int ZDirection() const { return FZDirection; }
    void SetDirections(int XDir, int ZDir)
    {
        FXDirection = XDir;
        FZDirection = ZDir;
    }

    // Value[X, Z]: reading a node without a point raises Exception "No value found at XZ: %d %d";
    // writing one adds the point there.
    double GetValue(int X, int Z);
    void SetValue(int X, int Z, double Value);

    // ---- created values

    virtual void CreateValues(int NumX, int NumZ);
    virtual double GetXZValue(int X, int Z);
    void ReCreateValues() { CreateValues(FNumXValues, FNumZValues); }
    bool CanCreateValues();

    // ---- settings

    bool IrregularGrid() const { return FIrregularGrid; }
    void SetIrregularGrid(bool Value) { SetBooleanProperty(FIrregularGrid, Value); }
    int NumXValues() const { return FNumXValues; }
    void SetNumXValues(int Value);
    int NumZValues() const { return FNumZValues; }
    void SetNumZValues(int Value);

    TChartSurfaceGetY OnGetYValue;

protected:
    // Only sets the grid size (used where the size follows the data).
    void StoreGridSize(int NumX, int NumZ)
    {
        FNumXValues = NumX;
        FNumZValues = NumZ;
    }

    bool FIrregularGrid = false;
    int FNumXValues = 10;
    int FNumZValues = 10;
    int FXDirection = 1;
    int FZDirection = 1;
    std::array<int, 4> FCornerIndex {-1, -1, -1, -1};
    bool FSampleValues = false;

private:
    void FillRegularGridIndex(int StartIndex);
    void FillIrregularGridIndex(int StartIndex);

    std::vector<int> FGridIndex;
    int FGridRows = 0;
    int FGridColumns = 0;
};
