#pragma once

// Test fixture of the 3-D series: a white chart with grids and legend off, helpers that fill grid
// series and find the screen pixel of a data point after a drawing.

#include "BarPieFixture.h"
#include "chart/series/Rir3D.h"

#include <functional>

class Rir3DTest : public BarPieTest {
protected:
    void SetUp() override
    {
        BarPieTest::SetUp();
        NoGrids();
    }

    // A series of the class in the chart, nx x nz points at X 1..nx, Z 1..nz with Y = F(x, z), added
    // column by column.
    template <class S> S* Grid(int nx, int nz, const std::function<double(int, int)>& F)
    {
        auto* series = new S(form.get());
        chart->AddSeries(series);
        for (int x = 1; x <= nx; ++x)
            for (int z = 1; z <= nz; ++z)
                series->AddXYZ(x, F(x, z), z);
        return series;
    }

    // Palette mode with a palette of the given (bound, colour) entries.
    static void SetPalette(TCustom3DPaletteSeries* S, const std::vector<TSurfacePaletteEntry>& Entries)
    {
        S->SetUseColorRange(false);
        S->SetUsePalette(true);
        S->ClearPalette();
        for (const TSurfacePaletteEntry& e : Entries)
            S->AddPalette(e.UpToValue, e.Color);
    }

    // The screen pixel of a data point of the last drawing (axes of the series, chart's projection).
    TPoint Screen(TChartSeries* S, double X, double Y, double Z)
    {
        const int x = S->GetHorizAxis()->CalcPosValue(X);
        const int y = S->GetVertAxis()->CalcPosValue(Y);
        const int z = chart->DepthAxis()->CalcPosValue(Z);
        return chart->Canvas->Calculate3DPosition(x, y, z);
    }

    void View3D(bool Orthogonal, int Rotation = 345, int Elevation = 345)
    {
        chart->SetView3D(true);
        chart->Set3DPercent(100);
        chart->View3DOptions()->SetOrthogonal(Orthogonal);
        chart->View3DOptions()->SetRotation(Rotation);
        chart->View3DOptions()->SetElevation(Elevation);
        chart->View3DOptions()->SetPerspective(Orthogonal ? 0 : 15);
        chart->View3DOptions()->SetZoom(Orthogonal ? 100 : 60);
    }
};
