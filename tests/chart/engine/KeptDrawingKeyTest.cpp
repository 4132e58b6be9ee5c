// A live chart puts the legend and the see-through titles back from kept pixels while their drawing
// keys stay the same. Every published setting of them, found through the class registry so that a
// setting added later is covered too, must change the key (or not be stored at all, which tells that
// it does not count as it stands) and must show on the control as a fresh drawing shows it.

#include "chart/ChartUnits.h"
#include "chart/engine/Chart.h"
#include "chart/engine/RirCanvas3D.h"
#include "chart/series/Series.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypeInfo.h"
#include "tests/chart/engine/ChartPictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A published setting of a part, reached through the objects that hold it.
struct TSetting {
    std::string Path;
    // Whether every object on the way to the setting, and the setting itself, is stored now.
    std::function<bool()> Stored;
    // Changes the setting to another value; false when none of the values tried is taken.
    std::function<bool()> Change;
    // The value of a setting of a whole-number kind (integers, enumerations, sets, colours).
    std::function<std::optional<std::int64_t>()> Ordinal;
};

// Values to try in turn: a setter may refuse or clamp one.
std::vector<std::int64_t> OrdinalCandidates(const TPropInfo& prop, std::int64_t value)
{
    switch (prop.Kind) {
    case tkBool: return {!value};
    case tkEnum: {
        const std::int64_t count = prop.Enum ? prop.Enum->Count : 2;
        return {(value + 1) % count, (value + 2) % count};
    }
    case tkSet: {
        std::vector<std::int64_t> masks;
        const int count = prop.Enum ? prop.Enum->Count : 1;
        for (int bit = 0; bit < count; ++bit)
            masks.push_back(value ^ (std::int64_t(1) << bit));
        return masks;
    }
    default:
        // Colours (and other identifier tables) take plain colours; special values would not show.
        if (prop.Idents)
            return {0x0000FF, 0x008000};
        return {value + 1, value - 1, value + 5, 3};
    }
}

template <class F> bool Taken(F&& set)
{
    try {
        set();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Changes the setting prop of Instance; false when none of the values tried is taken.
bool ChangeLeaf(TObject* Instance, const TPropInfo& prop)
{
    switch (prop.Kind) {
    case tkInteger:
    case tkBool:
    case tkChar:
    case tkEnum:
    case tkSet: {
        const std::int64_t old = prop.GetOrd(Instance);
        for (std::int64_t v : OrdinalCandidates(prop, old))
            if (Taken([&] { prop.SetOrd(Instance, v); }) && prop.GetOrd(Instance) != old)
                return true;
        return false;
    }
    case tkFloat: {
        const double old = prop.GetFloat(Instance);
        for (double v : {old + 1, old + 0.5, old - 1})
            if (Taken([&] { prop.SetFloat(Instance, v); }) && prop.GetFloat(Instance) != old)
                return true;
        return false;
    }
    case tkString: {
        const AnsiString old = prop.GetStr(Instance);
        return Taken([&] { prop.SetStr(Instance, old + "x"); }) && prop.GetStr(Instance) != old;
    }
    case tkClass: {
        TObject* object = prop.GetObj(Instance);
        if (auto* strings = dynamic_cast<TStrings*>(object)) {
            strings->Add("More");
            return true;
        }
        if (auto* picture = dynamic_cast<TPicture*>(object)) {
            if (picture->Graphic() && !picture->Graphic()->Empty())
                return false;
            TBitmap pattern;
            pattern.SetSize(4, 4);
            pattern.Canvas()->Brush()->SetColor(clFuchsia);
            pattern.Canvas()->FillRect(TRect(0, 0, 2, 2));
            picture->SetGraphic(&pattern);
            return true;
        }
        if (auto* collection = dynamic_cast<TCollection*>(object)) {
            collection->Add();
            return true;
        }
        return false;
    }
    case tkComponent:
    case tkMethod: return false;
    }
    return false;
}

// Each published setting of Instance and of the objects it holds, in the order of the classes'
// properties.
void CollectSettings(TPersistent* Instance, const std::string& Path,
    const std::function<bool()>& StoredOnTheWay, std::vector<TSetting>& Settings)
{
    for (const TPropInfo* prop : Instance->ClassType()->Properties()) {
        const std::string path = Path + "." + prop->Name.c_str();
        // Handlers draw nothing of their own: the drawing keys leave out what a handler could draw.
        if (prop->Kind == tkMethod)
            continue;
        const std::function<bool()> stored
            = [StoredOnTheWay, prop, Instance] { return StoredOnTheWay() && prop->IsStored(Instance); };
        TObject* object = prop->Kind == tkClass ? prop->GetObj(Instance) : nullptr;
        auto* nested = dynamic_cast<TPersistent*>(object);
        if (nested && !dynamic_cast<TStrings*>(object) && !dynamic_cast<TCollection*>(object)
            && !dynamic_cast<TPicture*>(object)) {
            CollectSettings(nested, path, stored, Settings);
            continue;
        }
        const auto ordinal = [Instance, prop]() -> std::optional<std::int64_t> {
            switch (prop->Kind) {
            case tkInteger:
            case tkBool:
            case tkChar:
            case tkEnum:
            case tkSet: return prop->GetOrd(Instance);
            default: return std::nullopt;
            }
        };
        Settings.push_back({path, stored, [Instance, prop] { return ChangeLeaf(Instance, *prop); }, ordinal});
    }
}

class KeptDrawingKeyTest : public ::testing::Test {
protected:
    static constexpr UnitSlice Units = ChartUnitSlice("RirConst", "RirTools");
    void SetUp() override { InitializeUnits(Units); }
    void TearDown() override
    {
        form.reset();
        FinalizeUnits(Units);
    }

    // A live chart as the program shows it: two lines, the legend beside them with a title, a
    // see-through title above.
    void NewChart()
    {
        form = std::make_unique<TComponent>(nullptr);
        form->SetName("Form1");
        chart = new TChart(form.get());
        chart->SetName("Chart1");
        chart->SetBounds(0, 0, 420, 260);
        chart->SetView3D(false);
        const TColor colors[] = {clRed, clNavy};
        for (int s = 0; s < 2; ++s) {
            auto* series = new TFastLineSeries(form.get());
            series->SetName(("Series" + std::to_string(s + 1)).c_str());
            series->SetSeriesColor(colors[s]);
            series->SetTitle(("Line " + std::to_string(s + 1)).c_str());
            chart->AddSeries(series);
            for (int i = 0; i < 20; ++i)
                series->AddXY(i, (i * (s + 3)) % 11 + s);
        }
        chart->Title()->SetCaption("Channel 1");
        chart->Legend()->Title()->SetCaption("Values");
    }

    std::vector<std::uint8_t> OnABitmap() { return DrawnOnABitmap(chart); }
    std::vector<std::uint8_t> OnTheControl() { return DrawnOnTheControl(chart); }

    // Each setting of the part changed, one at a time on a new chart, after the part was kept: the
    // drawing after it has another key (unless the part no longer shows or the setting is not
    // stored) and shows what a fresh drawing shows.
    // Unpublished: objects of the part that an editor changes all the same, by their paths.
    template <class Part>
    void ExpectEveryChangeInTheKey(Part* (TChart::*part)() const, const char* Name,
        const std::function<bool(Part*)>& Shown,
        const std::function<std::vector<std::pair<std::string, TPersistent*>>(Part*)>& Unpublished = nullptr)
    {
        const auto settingsOfANewChart = [&] {
            NewChart();
            std::vector<TSetting> settings;
            const auto always = [] { return true; };
            CollectSettings((chart->*part)(), Name, always, settings);
            if (Unpublished)
                for (const auto& [path, object] : Unpublished((chart->*part)()))
                    CollectSettings(object, path, always, settings);
            return settings;
        };
        const std::size_t count = settingsOfANewChart().size();
        ASSERT_GT(count, 0u);
        for (std::size_t i = 0; i < count; ++i) {
            const TSetting setting = settingsOfANewChart()[i];
            Part* shown = (chart->*part)();
            chart->Draw();
            chart->Draw();
            const std::string before = shown->Kept().LastKey();
            ASSERT_FALSE(before.empty()) << "before " << setting.Path;
            const std::optional<std::int64_t> was = setting.Ordinal();
            // A setting of a kind the test cannot change would escape it.
            if (!setting.Change()) {
                ADD_FAILURE() << setting.Path << " could not be changed";
                continue;
            }
            const std::vector<std::uint8_t> expected = OnABitmap();
            EXPECT_TRUE(OnTheControl() == expected) << setting.Path << ": old pixels shown";
            const bool keyChanged = shown->Kept().LastKey() != before;
            // A setting that the drawing on the control set back (a legend's first item when
            // every item fits) leaves the drawing, and so the key, as it was.
            const bool setBack = was && setting.Ordinal() == was;
            EXPECT_TRUE(keyChanged || !Shown(shown) || !setting.Stored() || setBack)
                << setting.Path << " is not in the key";
        }
    }

    std::unique_ptr<TComponent> form;
    TChart* chart = nullptr;
};

TEST_F(KeptDrawingKeyTest, EveryLegendSettingChangesItsKey)
{
    // The frame editor of the legend's title sets its fill and frame, which it does not publish.
    ExpectEveryChangeInTheKey<TChartLegend>(
        &TChart::Legend, "Legend", [](TChartLegend* legend) { return legend->Visible(); },
        [](TChartLegend* legend) {
            return std::vector<std::pair<std::string, TPersistent*>> {
                {"Legend.Title.Brush", legend->Title()->Brush()},
                {"Legend.Title.Frame", legend->Title()->Frame()}};
        });
}

TEST_F(KeptDrawingKeyTest, EveryTitleSettingChangesItsKey)
{
    ExpectEveryChangeInTheKey<TChartTitle>(&TChart::Title, "Title",
        [](TChartTitle* title) { return title->Visible() && title->Text()->Count() > 0; });
}

} // namespace
