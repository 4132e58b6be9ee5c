/*
 * Sets up the chart library once per process and registers three series types for the fuzz
 * targets: points drawn as small squares, horizontal bars with an extra value list giving each
 * bar's thickness, and slices without X values. StartChartUnits must run before any series is
 * made. It starts the units in a fixed order, installs a modal handler that answers only OK
 * message boxes and fails on any other modal window, and registers their finalizers with atexit.
 * The remaining helpers turn memory streams into byte strings and back, and report unexpected
 * exceptions through FuzzFail.
 */
#include "fuzz/support/ChartChecks.h"

#include "chart/engine/RirButtons.h"
#include "chart/engine/RirConst.h"
#include "chart/engine/RirHtml.h"
#include "chart/engine/RirProCo.h"
#include "chart/engine/RirProcs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ModalHook.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Threads.h"

#include <cstdlib>
#include <typeinfo>

namespace {

// Reading or drawing a chart asks the user nothing; it may tell something (an obsolete property
// in an old stream), which is taken note of.
class TNoQuestions : public TModalHandler {
public:
    TModalAnswer Answer(const TModalRequest& request) override
    {
        // The low four bits of Flags select the buttons. Only an OK-only message box gets IDOK;
        // any other request, such as a question, is a failure.
        if (request.Kind == TModalKind::MessageBox && (request.Flags & 0x0F) == MB_OK) {
            TModalAnswer ok;
            ok.Result = IDOK;
            return ok;
        }
        FuzzFail(std::string("a modal window while reading or drawing a chart: ")
            + ModalKindName(request.Kind) + " " + request.Text.str());
    }
};

// Every series type publishes the settings a stored chart carries for it.
template <class S> void PublishSeries(TPublisher<S>& p)
{
    // These are the property names a stored chart carries for a series. The axis properties map
    // through name tables, SeriesColor is read and written as an identifier through the colour
    // map, and the Stored predicates decide when three of them are written.
    p.Property("Active", &S::Active, &S::SetActive).Default(true);
    p.Property("ColorEachPoint", &S::ColorEachPoint, &S::SetColorEachPoint).Default(false);
    p.Property("Depth", &S::Depth, &S::SetDepth).Default(-1);
    p.Property("HorizAxis", &S::HorizAxis, &S::SetHorizAxis, &HorizAxisNames).Default(aBottomAxis);
    p.Property("Marks", &S::Marks, &S::SetMarks);
    p.Property("PercentFormat", &S::PercentFormat, &S::SetPercentFormat).Stored(&S::IsPercentFormatStored);
    p.IdentProperty("SeriesColor", &S::SeriesColor, &S::SetSeriesColor, &ColorIdentMap())
        .Stored(&S::IsColorStored);
    p.Property("ShowInLegend", &S::ShowInLegend, &S::SetShowInLegend).Default(true);
    p.Property("Title", &S::Title, &S::SetTitle);
    p.Property("ValueFormat", &S::ValueFormat, &S::SetValueFormat).Stored(&S::IsValueFormatStored);
    p.Property("VertAxis", &S::VertAxis, &S::SetVertAxis, &VertAxisNames).Default(aLeftAxis);
    p.Property("XValues", &S::XValues, &S::SetXValues);
    p.Property("YValues", &S::YValues, &S::SetYValues);
    p.Property("ZOrder", &S::ZOrder, &S::SetZOrder).Default(-1);
}

} // namespace

KELVANOR_PUBLISHED(TFuzzPointSeries)
{
    PublishSeries(p);
}

KELVANOR_PUBLISHED(TFuzzBarSeries)
{
    // Publishes the extra value list under the name "BarHeights".
    p.Property("BarHeights", &TFuzzBarSeries::BarHeights, &TFuzzBarSeries::SetBarHeights);
}

// The slice series has no published block in this file.
KELVANOR_CLASS_IMPL(TFuzzSliceSeries)

TFuzzPointSeries::TFuzzPointSeries(TComponent* AOwner)
    : TChartSeries(AOwner)
{
}

void TFuzzPointSeries::DrawValue(int ValueIndex)
{
    // Fills a square from x-2 to x+3 around the point with no outline, in the point's colour.
    TCanvas3D* canvas = ParentChart()->Canvas;
    const int x = CalcXPos(ValueIndex);
    const int y = CalcYPos(ValueIndex);
    canvas->Pen->SetStyle(psClear);
    canvas->Brush->SetStyle(bsSolid);
    canvas->Brush->SetColor(GetValueColor(ValueIndex));
    canvas->Rectangle(x - 2, y - 2, x + 3, y + 3);
}

TFuzzBarSeries::TFuzzBarSeries(TComponent* AOwner)
    : TFuzzPointSeries(AOwner)
{
    SetHorizontal();
    // The extra list is created with the series as its first argument and the name "BarHeights".
    FBarHeights = new TChartValueList(this, "BarHeights");
}

void TFuzzBarSeries::DrawValue(int ValueIndex)
{
    TCanvas3D* canvas = ParentChart()->Canvas;
    const int x = CalcXPos(ValueIndex);
    const int y = CalcYPos(ValueIndex);
    // The bar's thickness is its BarHeights value converted by CalcYSizeValue and halved around y.
    // A thickness of 10 draws from y-5 to y+5, horizontally from the X position of value 0 to the
    // point's x.
    const int half = CalcYSizeValue(FBarHeights->GetValue(ValueIndex)) / 2;
    canvas->Brush->SetStyle(bsSolid);
    canvas->Brush->SetColor(GetValueColor(ValueIndex));
    canvas->Rectangle(CalcXPosValue(0), y - half, x, y + half);
}

TFuzzSliceSeries::TFuzzSliceSeries(TComponent* AOwner)
    : TFuzzPointSeries(AOwner)
{
    // Slices carry no X values, and no visible range is calculated for them.
    HasXValues = false;
    CalcVisibleRange = false;
}

void StartChartUnits()
{
    static const bool started = [] {
        // Qt draws off screen with logging switched off, so no display is needed.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_LOGGING_RULES", "*=false", 1);
        // The program's own start-up order, as far as the chart library goes.
        InitializeThreads();
        InitializeGraphics();
        InitializeForms();
        InitializeRirConst();
        InitializeRirProcs();
        InitializeRirCanvas();
        RegisterRirPanelClasses();
        InitializeRirEngine();
        InitializeRirHtml();
        RegisterRirButtonsClasses();
        InitializeRirProCo();
        InitializeChart();
        InitializeChartRegistries();
        RegisterClassesOf<TFuzzPointSeries, TFuzzBarSeries, TFuzzSliceSeries>();
        // The handler is static, so it outlives every chart. The atexit routine clears it before
        // finalizing the units.
        static TNoQuestions noQuestions;
        SetModalHandler(&noQuestions);
        std::atexit([] {
            SetModalHandler(nullptr);
            FinalizeChartRegistries();
            FinalizeChart();
            FinalizeRirProCo();
            FinalizeRirHtml();
            FinalizeRirEngine();
            FinalizeRirCanvas();
            FinalizeRirProcs();
            FinalizeRirConst();
            FinalizeForms();
            FinalizeGraphics();
        });
        return true;
    }();
    (void)started;
}

std::unique_ptr<TChartSeries> NewFuzzSeries(TFuzzSeriesKind Kind, TComponent* Owner)
{
    switch (Kind) {
    case TFuzzSeriesKind::Point: return std::make_unique<TFuzzPointSeries>(Owner);
    case TFuzzSeriesKind::Bar: return std::make_unique<TFuzzBarSeries>(Owner);
    case TFuzzSeriesKind::Slice: return std::make_unique<TFuzzSliceSeries>(Owner);
    }
    // Reached only for a kind outside the three enumerators.
    return nullptr;
}

std::string StreamBytes(TMemoryStream& Stream)
{
    // Copies Size bytes from the start of Memory, whatever the stream's position.
    return std::string(static_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size()));
}

std::unique_ptr<TMemoryStream> BytesStream(const std::string& Bytes)
{
    auto stream = std::make_unique<TMemoryStream>();
    // Empty input writes nothing. The position is reset to 0 so a reader starts at the first byte.
    if (!Bytes.empty())
        stream->WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    stream->SetPosition(0);
    return stream;
}

void FailUnexpected(const std::exception& e, const char* while_)
{
    // The message carries the exception's dynamic type name, in the compiler's form, and its
    // what() text.
    FuzzFail(std::string("unexpected ") + typeid(e).name() + " while " + while_ + ": " + e.what());
}
