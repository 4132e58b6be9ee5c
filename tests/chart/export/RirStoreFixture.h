#pragma once

// Shared by the chart-file and series-data tests: the chart units, the standard series types, the
// functions and tools started; a chart on a form; files under /tmp; the pixels a chart draws.

#include "ExportTestSupport.h"

#include "chart/ChartUnits.h"
#include "chart/export/RirStore.h"
#include "chart/series/RirFunci.h"
#include "chart/series/RirTools.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rirstore_test {

using export_test::FileExists;
using export_test::ReadFile;
using export_test::StreamBytes;

inline std::string TempName(const std::string& stem, const std::string& ext = "")
{
    return "/tmp/kelvanor-rirstore-" + stem + "-" + std::to_string(getpid()) + ext;
}

inline void WriteFile(const std::string& name, const std::string& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::unique_ptr<TMemoryStream> StreamOf(const std::string& bytes)
{
    auto stream = std::make_unique<TMemoryStream>();
    if (!bytes.empty())
        stream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

class RirStoreTest : public ::testing::Test {
protected:
    // The stretch of the chart units the tests stand on, started in order and ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirConst", "RirStore");
    void SetUp() override
    {
        InitializeUnits(Units);
        RegisterRirStandardSeries();
        form = std::make_unique<TComponent>(nullptr);
        form->SetName("Form1");
        chart = NewChart(form.get());
        chart->SetName("Chart1");
    }

    void TearDown() override
    {
        others.clear();
        form.reset();
        FinalizeUnits(Units);
        for (const std::string& f : files)
            std::remove(f.c_str());
    }

    static TChart* NewChart(TComponent* Owner)
    {
        auto* c = new TChart(Owner);
        c->SetBounds(0, 0, 400, 260);
        c->SetColor(clWhite);
        c->SetView3D(false);
        return c;
    }

    // A chart of its own form, as a second window would hold it.
    TChart* OtherChart()
    {
        others.push_back(std::make_unique<TComponent>(nullptr));
        return NewChart(others.back().get());
    }

    // A file name removed when the test ends.
    std::string File(const std::string& stem, const std::string& ext = "")
    {
        files.push_back(TempName(stem, ext));
        std::remove(files.back().c_str());
        return files.back();
    }

    template <class S> S* AddSeries(TCustomChart* Chart, const char* Name)
    {
        auto* s = new S(Chart->Owner());
        s->SetName(Name);
        Chart->AddSeries(s);
        return s;
    }

    static std::vector<TColor> PixelsOf(TCustomChart* Chart)
    {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(Chart->Width(), Chart->Height());
        Chart->Draw(bitmap.Canvas(), TRect(0, 0, Chart->Width(), Chart->Height()));
        return export_test::Pixels(bitmap);
    }

    std::unique_ptr<TComponent> form;
    TChart* chart = nullptr;
    std::vector<std::unique_ptr<TComponent>> others;
    std::vector<std::string> files;
};

} // namespace rirstore_test
