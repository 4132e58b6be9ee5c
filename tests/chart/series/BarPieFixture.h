#pragma once

// Fixture of the bar, pie and shape series: the series fixture's chart at 400 x 300 without legend
// or title, white inside, series added by type, pixels of the last drawing, and pictures written
// into the test's temporary folder for a person to look at.

#include "ChartSeriesFixture.h"

#include "chart/series/RirShape.h"

#include <memory>
#include <string>
#include <vector>

// Pictures of several drawings side by side in one PNG file, for a person to look at.
class TPictureSheet {
public:
    explicit TPictureSheet(int Columns)
        : columns_(Columns)
    {
    }
    void Add(TBitmap& Picture)
    {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(&Picture);
        pictures_.push_back(std::move(copy));
    }
    // Writes <Name>.png into the test's temporary folder.
    void Save(const std::string& Name)
    {
        if (pictures_.empty())
            return;
        const int w = pictures_.front()->Width();
        const int h = pictures_.front()->Height();
        const int rows = (static_cast<int>(pictures_.size()) + columns_ - 1) / columns_;
        TBitmap sheet;
        sheet.SetPixelFormat(pf24bit);
        sheet.SetSize(w * columns_, h * rows);
        for (std::size_t i = 0; i < pictures_.size(); ++i) {
            const int cell = static_cast<int>(i);
            sheet.Canvas()->Draw((cell % columns_) * w, (cell / columns_) * h, pictures_[i].get());
        }
        TGraphicClass pngClass = TPicture::FindFileFormat("png");
        if (!pngClass)
            return;
        std::unique_ptr<TPersistent> made(pngClass->CreatePersistent());
        if (auto* png = dynamic_cast<TGraphic*>(made.get())) {
            png->Assign(&sheet);
            png->SaveToFile((::testing::TempDir() + Name + ".png").c_str());
        }
    }

private:
    int columns_;
    std::vector<std::unique_ptr<TBitmap>> pictures_;
};

class BarPieTest : public ChartSeriesTest {
protected:
    void SetUp() override
    {
        ChartSeriesTest::SetUp();
        chart->SetBounds(0, 0, 400, 300);
        if (chart->Legend())
            chart->Legend()->SetVisible(false);
        chart->Title()->SetCaption("");
        chart->SetColor(clWhite);
        chart->GetBackWall()->SetColor(clWhite);
        chart->GetBackWall()->SetTransparent(false);
    }

    // A series of the class in the chart with the values (X = 0, 1, 2, ...).
    template <class S> S* Add(const std::vector<double>& Values, TColor Color = clRed)
    {
        auto* series = new S(form.get());
        series->SetSeriesColor(Color);
        chart->AddSeries(series);
        for (double v : Values)
            series->Add(v);
        return series;
    }
    // Fixed scales, so that values give known pixels.
    void Scales(double XMin, double XMax, double YMin, double YMax)
    {
        chart->BottomAxis()->SetMinMax(XMin, XMax);
        chart->LeftAxis()->SetMinMax(YMin, YMax);
    }
    TColor Px(const TPoint& P) { return Pixel(P.X, P.Y); }
    // How many pixels of the rectangle have the colour.
    int CountColor(const TRect& R, TColor Color)
    {
        int n = 0;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x)
                n += Pixel(x, y) == Color;
        return n;
    }
    // Draws the chart and writes the picture as <Name>.png into the temporary folder.
    void RenderAs(const std::string& Name)
    {
        Render();
        TGraphicClass pngClass = TPicture::FindFileFormat("png");
        if (!pngClass)
            return;
        std::unique_ptr<TPersistent> made(pngClass->CreatePersistent());
        if (auto* png = dynamic_cast<TGraphic*>(made.get())) {
            png->Assign(&bitmap);
            png->SaveToFile((::testing::TempDir() + Name + ".png").c_str());
        }
    }
    // A fresh picture of the chart's size for the next drawing.
    void NewPicture()
    {
        bitmap.SetSize(0, 0);
        bitmap.SetSize(chart->Width(), chart->Height());
    }
    // Grids off, so that the background inside the chart rectangle is plain white.
    void NoGrids()
    {
        chart->LeftAxis()->Grid()->SetVisible(false);
        chart->BottomAxis()->Grid()->SetVisible(false);
    }
    // The chart in 3-D with an orthogonal view, so that fronts of solids keep their 2-D places.
    void View3DOrthogonal()
    {
        chart->SetView3D(true);
        chart->View3DOptions()->SetOrthogonal(true);
    }
};
