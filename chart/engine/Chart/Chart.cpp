// The chart control: construction, parts, streaming, series and page helpers, legend texts, the
// titles and legend around the plot, and the saved axis scales.

#include "chart/engine/Chart.h"

#include "platform/rtl/Streaming.h"

#include <algorithm>

namespace {
// Value names for ScrollMouseButton in TMouseButton order; the count 3 in kMouseButtonInfo must
// match this array.
const char* const kMouseButtonNames[] = {"mbLeft", "mbRight", "mbMiddle"};
const TEnumInfo kMouseButtonInfo {kMouseButtonNames, 3};

// Publishes an event field that a base class of T declares.
template <class T, class B, class Sig>
void PublishEvent(TPublisher<T>& p, const char* name, Event<Sig> B::*field)
{
    // The cast lets a field declared on base B be published as a member of T; it compiles only
    // where B is a base of T.
    p.Event(name, static_cast<Event<Sig> T::*>(field));
}

// A property published again with a default of its own keeps the inherited value names.
TPropBuilder Redeclared(TPropBuilder b, const TClassInfo* parent)
{
    // Copies the enum info and identifier names of the parent's same-named property into the new
    // declaration; without such a property the builder is returned unchanged.
    if (const TPropInfo* old = parent->FindProperty(b.Info().Name)) {
        b.Info().Enum = old->Enum;
        b.Info().Idents = old->Idents;
    }
    return b;
}
} // namespace

// These globals start at the values that FinalizeChart resets them to, so the two lists must stay
// in step.
TRirNewChartHook RirNewChartHook = nullptr;
TRirThemeSelectorProc RirThemeSelectorHook = nullptr;
TClass RirPageNumToolClass = nullptr;
int RirTitleFootDistance = 5;
double AnimatedZoomFactor = 3.0;
TShiftState RirScrollKeyShift;
bool RirUseMouseWheel = true;

KELVANOR_CLASS_IMPL(TCustomChart)

KELVANOR_PUBLISHED(TChart)
{
    // The toolkit panel's own.
    p.Property("BevelInner", &TChart::BevelInner, &TChart::SetBevelInner, &BevelCutNames).Default(bvNone);
    p.Property("BevelOuter", &TChart::BevelOuter, &TChart::SetBevelOuter, &BevelCutNames).Default(bvRaised);
    p.Property("BevelWidth", &TChart::BevelWidth, &TChart::SetBevelWidth).Default(1);
    p.Property("BorderWidth", &TChart::BorderWidth, &TChart::SetBorderWidth).Default(0);
    // ParentColor is republished with a default of false while keeping TControl's value names.
    Redeclared(
        p.Property("ParentColor", &TChart::ParentColor, &TChart::SetParentColor), TControl::StaticClass())
        .Default(false);

    // The chart panel and its extension.
    p.Property("AllowPanning", &TChart::AllowPanning, &TChart::SetAllowPanning, &PanningModeNames)
        .Default(pmBoth);
    // The image and its mode are streamed only while HasBackImage is true.
    p.Property("BackImage", &TChart::GetBackImage, &TChart::SetBackImage).Stored(&TChart::HasBackImage);
    p.Property("BackImageInside", &TChart::GetBackImageInside, &TChart::SetBackImageInside).Default(false);
    p.Property("BackImageMode", &TChart::GetBackImageMode, &TChart::SetBackImageMode, &RirBackImageModeNames)
        .Default(pbmStretch)
        .Stored(&TChart::HasBackImage);
    p.Property("BackImageTransp", &TChart::GetBackImageTransp, &TChart::SetBackImageTransp).Default(false);
    p.Property("Border", &TChart::Border, &TChart::SetBorder);
    p.Property("BorderRound", &TChart::BorderRound, &TChart::SetBorderRound).Default(0);
    // Whether the gradient is written is decided by IsGradientStored.
    p.Property("Gradient", &TChart::GetGradient, &TChart::SetGradient).Stored(&TChart::IsGradientStored);
    p.Property("MarginBottom", &TChart::MarginBottom, &TChart::SetMarginBottom).Default(4);
    p.Property("MarginLeft", &TChart::MarginLeft, &TChart::SetMarginLeft).Default(3);
    p.Property("MarginRight", &TChart::MarginRight, &TChart::SetMarginRight).Default(3);
    p.Property("MarginTop", &TChart::MarginTop, &TChart::SetMarginTop).Default(4);
    p.Property("MarginUnits", &TChart::MarginUnits, &TChart::SetMarginUnits, &RirUnitsNames)
        .Default(muPercent);
    p.Property("Monochrome", &TChart::Monochrome, &TChart::SetMonochrome).Default(false);
    p.Property("PrintProportional", &TChart::PrintProportional, &TChart::SetPrintProportional).Default(true);
    p.Property("Shadow", &TChart::Shadow, &TChart::SetShadow);
    p.Property("View3D", &TChart::View3D, &TChart::SetView3D).Default(true);
    p.Property("View3DOptions", &TChart::View3DOptions, &TChart::SetView3DOptions);
    p.Property("Zoom", &TChart::Zoom, &TChart::SetZoom);
    // Events that base panel classes declare are published as TChart members through PublishEvent.
    PublishEvent(p, "OnScroll", &TCustomRirPanelExtended::OnScroll);
    PublishEvent(p, "OnUndoZoom", &TCustomRirPanelExtended::OnUndoZoom);
    PublishEvent(p, "OnZoom", &TCustomRirPanelExtended::OnZoom);
    PublishEvent(p, "OnAfterDraw", &TCustomRirPanelExtended::OnAfterDraw);
    PublishEvent(p, "OnBeforePrint", &TCustomRirPanel::OnBeforePrint);

    // The axis panel.
    p.Property("AxisBehind", &TChart::AxisBehind, &TChart::SetAxisBehind).Default(true);
    p.Property("AxisVisible", &TChart::AxisVisible, &TChart::SetAxisVisible).Default(true);
    p.Property("BottomAxis", &TChart::BottomAxis, &TChart::SetBottomAxis);
    p.Property("Chart3DPercent", &TChart::Chart3DPercent, &TChart::Set3DPercent).Default(15);
    p.Property("ClipPoints", &TChart::ClipPoints, &TChart::SetClipPoints).Default(true);
    p.Property("CustomAxes", &TChart::CustomAxes, &TChart::SetCustomAxes).Stored(&TChart::IsCustomAxesStored);
    p.Property("DepthAxis", &TChart::DepthAxis, &TChart::SetDepthAxis);
    p.Property("DepthTopAxis", &TChart::DepthTopAxis, &TChart::SetDepthTopAxis);
    p.Property("LeftAxis", &TChart::LeftAxis, &TChart::SetLeftAxis);
    p.Property("MaxPointsPerPage", &TChart::MaxPointsPerPage, &TChart::SetMaxPointsPerPage).Default(0);
    p.Property("Page", &TChart::Page, &TChart::SetPage).Default(1);
    p.Property("RightAxis", &TChart::RightAxis, &TChart::SetRightAxis);
    p.Property("ScaleLastPage", &TChart::ScaleLastPage, &TChart::SetScaleLastPage).Default(true);
    p.Property("TopAxis", &TChart::TopAxis, &TChart::SetTopAxis);
    p.Property("View3DWalls", &TChart::View3DWalls, &TChart::SetView3DWalls).Default(true);
    PublishEvent(p, "OnBeforeDrawAxes", &TCustomAxisPanel::OnBeforeDrawAxes);
    PublishEvent(p, "OnBeforeDrawChart", &TCustomAxisPanel::OnBeforeDrawChart);
    PublishEvent(p, "OnBeforeDrawSeries", &TCustomAxisPanel::OnBeforeDrawSeries);
    PublishEvent(p, "OnGetAxisLabel", &TCustomAxisPanel::OnGetAxisLabel);
    PublishEvent(p, "OnGetNextAxisLabel", &TCustomAxisPanel::OnGetNextAxisLabel);
    PublishEvent(p, "OnPageChange", &TCustomAxisPanel::OnPageChange);

    // The chart's own.
    p.Property("BackWall", &TChart::BackWall, &TChart::SetBackWall);
    p.Property("BottomWall", &TChart::BottomWall, &TChart::SetBottomWall);
    p.Property("Foot", &TChart::Foot, &TChart::SetFoot);
    p.Property("Frame", &TChart::Frame, &TChart::SetFrame);
    p.Property("Legend", &TChart::Legend, &TChart::SetLegend);
    p.Property("LeftWall", &TChart::LeftWall, &TChart::SetLeftWall);
    p.Property("RightWall", &TChart::RightWall, &TChart::SetRightWall);
    // The default mbRight matches the value the constructor sets, so an unchanged chart does not
    // stream this property.
    p.Property(
         "ScrollMouseButton", &TChart::ScrollMouseButton, &TChart::SetScrollMouseButton, &kMouseButtonInfo)
        .Default(mbRight);
    p.Property("SubFoot", &TChart::SubFoot, &TChart::SetSubFoot);
    p.Property("SubTitle", &TChart::SubTitle, &TChart::SetSubTitle);
    p.Property("Title", &TChart::Title, &TChart::SetTitle);
    PublishEvent(p, "OnAllowScroll", &TCustomChart::OnAllowScroll);
    PublishEvent(p, "OnClickAxis", &TCustomChart::OnClickAxis);
    PublishEvent(p, "OnClickBackground", &TCustomChart::OnClickBackground);
    PublishEvent(p, "OnClickLegend", &TCustomChart::OnClickLegend);
    PublishEvent(p, "OnClickSeries", &TCustomChart::OnClickSeries);
    PublishEvent(p, "OnClickTitle", &TCustomChart::OnClickTitle);
    PublishEvent(p, "OnGetLegendPos", &TCustomChart::OnGetLegendPos);
    PublishEvent(p, "OnGetLegendRect", &TCustomChart::OnGetLegendRect);
    PublishEvent(p, "OnGetLegendText", &TCustomChart::OnGetLegendText);
    // added for channel display
    PublishEvent(p, "OnMouseWheel", &TCustomChart::OnMouseWheel);
    PublishEvent(p, "OnMouseWheelDown", &TCustomChart::OnMouseWheelDown);
    PublishEvent(p, "OnMouseWheelUp", &TCustomChart::OnMouseWheelUp);
}

void InitializeChart()
{
    RegisterClassesOf<TChart, TChartTitle, TChartFootTitle, TChartWall, TChartBackWall, TChartRightWall>();
}

void FinalizeChart()
{
    // Unregisters the same six classes that InitializeChart registers, then resets each global
    // defined above to its initial value.
    for (TClass cls : {TChart::StaticClass(), TChartTitle::StaticClass(), TChartFootTitle::StaticClass(),
             TChartWall::StaticClass(), TChartBackWall::StaticClass(), TChartRightWall::StaticClass()})
        UnRegisterClass(cls);
    RirNewChartHook = nullptr;
    RirThemeSelectorHook = nullptr;
    RirPageNumToolClass = nullptr;
    RirTitleFootDistance = 5;
    AnimatedZoomFactor = 3.0;
    RirScrollKeyShift = TShiftState {};
    RirUseMouseWheel = true;
}

// ---------------------------------------------------------------------------------------------------
// Construction

TCustomChart::TCustomChart(TComponent* AOwner)
    : TCustomAxisPanel(AOwner)
{
    // Repainting is off while the parts are created; it is turned on only after the legend exists.
    AutoRepaint = false;
    FTitle = new TChartTitle(this);
    // At design time a new chart's title shows its class name.
    if (ComponentState().Contains(csDesigning))
        FTitle->Text()->Add(ClassName());
    FScrollMouseButton = mbRight;
    FSubTitle = new TChartTitle(this);
    FFoot = new TChartFootTitle(this);
    FSubFoot = new TChartFootTitle(this);
    FWalls = new TChartWalls(this);
    CreateLegend();
    NeedSaveScales = true;
    AutoRepaint = true;
    // The new-chart hook runs only for a chart created at design time with an owner that is not
    // loading from a stream.
    if (RirNewChartHook && ComponentState().Contains(csDesigning) && Owner()
        && !Owner()->ComponentState().Contains(csLoading))
        RirNewChartHook(this);
}

TCustomChart::~TCustomChart()
{
    // Repainting is disabled before the parts are freed, and each pointer is nulled right after
    // its delete so later teardown code sees null rather than a freed part.
    SavedScales.clear();
    AutoRepaint = false;
    delete FSubTitle;
    FSubTitle = nullptr;
    delete FTitle;
    FTitle = nullptr;
    delete FSubFoot;
    FSubFoot = nullptr;
    delete FFoot;
    FFoot = nullptr;
    delete FWalls;
    FWalls = nullptr;
    FreeLegend();
}

void TCustomChart::Assign(TPersistent* Source)
{
    // The chart's own parts and settings are copied only from another TCustomChart; the base
    // Assign runs for any source.
    if (auto* chart = dynamic_cast<TCustomChart*>(Source)) {
        FColorPaletteIndex = chart->FColorPaletteIndex;
        FFoot->Assign(chart->FFoot);
        AssignLegend(chart);
        FScrollMouseButton = chart->FScrollMouseButton;
        FSubFoot->Assign(chart->FSubFoot);
        FSubTitle->Assign(chart->FSubTitle);
        FTitle->Assign(chart->FTitle);
        FWalls->Assign(chart->FWalls);
    }
    inherited::Assign(Source);
}

void TCustomChart::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    // A BackColor value in a stream is read into the back wall's colour; no writer is given and
    // the property is never stored.
    Filer->DefineProperty(
        "BackColor", [this](TReader* r) { ReadBackColor(r); }, nullptr, false);
    // Inherited forms are never streamed as differences, so only a named palette is worth writing.
    Filer->DefineProperty(
        "ColorPaletteIndex", [this](TReader* r) { ReadColorPaletteIndex(r); },
        [this](TWriter* w) { WriteColorPaletteIndex(w); }, FColorPaletteIndex >= 1);
}

void TCustomChart::ReadBackColor(TReader* Reader)
{
    int color = 0;
    // The colour may be streamed as an identifier from the colour map or as a plain integer; an
    // unknown identifier raises EReadError.
    if (Reader->NextValue() == vaIdent) {
        if (!ColorIdentMap().IdentToInt(Reader->ReadIdent(), color))
            throw EReadError("Invalid property value");
    } else {
        color = static_cast<int>(Reader->ReadInteger());
    }
    SetBackColor(static_cast<TColor>(color));
}

void TCustomChart::ReadColorPaletteIndex(TReader* Reader)
{
    // An index of 0 or below is kept but applies no palette.
    FColorPaletteIndex = static_cast<int>(Reader->ReadInteger());
    if (FColorPaletteIndex > 0)
        ApplyNamedPalette(FColorPaletteIndex);
}

void TCustomChart::WriteColorPaletteIndex(TWriter* Writer)
{
    Writer->WriteInteger(FColorPaletteIndex);
}

void TCustomChart::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    inherited::GetChildren(Proc, Root);
    // Tools are reported after the inherited children so that streaming visits them as children of
    // the chart.
    for (int i = 0; i < Tools()->Count(); ++i)
        Proc(Tools()->Get(i));
}

// ---------------------------------------------------------------------------------------------------
// Parts

void TCustomChart::SetTitle(TChartTitle* Value)
{
    // The setters copy into the owned part instead of replacing the pointer, so the chart keeps
    // its own title objects.
    FTitle->Assign(Value);
}

void TCustomChart::SetSubTitle(TChartTitle* Value)
{
    FSubTitle->Assign(Value);
}

void TCustomChart::SetFoot(TChartFootTitle* Value)
{
    FFoot->Assign(Value);
}

void TCustomChart::SetSubFoot(TChartFootTitle* Value)
{
    FSubFoot->Assign(Value);
}

void TCustomChart::SetWalls(TChartWalls* Value)
{
    FWalls->Assign(Value);
}

TColor TCustomChart::GetBackColor()
{
    // The back wall's colour stands for the chart's back colour unless the wall is transparent;
    // then the inherited colour is returned.
    TChartBackWall* back = FWalls->Back();
    return back->Transparent() ? inherited::GetBackColor() : back->Color();
}

void TCustomChart::SetBackColor(TColor Value)
{
    TChartBackWall* back = FWalls->Back();
    back->SetColor(Value);
    // The brush is made solid only for a chart with a parent while not loading, so a colour read
    // from a stream keeps the wall's streamed brush style.
    if (Parent() && !ComponentState().Contains(csLoading))
        back->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------------------------------
// Series and pages

TChartSeries* TCustomChart::GetASeries()
{
    // Gives the first active series in list order, or null when none is active.
    for (int i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i)->Active())
            return GetSeries(i);
    return nullptr;
}

bool TCustomChart::ActiveSeriesUseAxis()
{
    // True as soon as one active series uses an axis, and also true when no series is active.
    // Example: two active series that both use no axis give false.
    bool anyActive = false;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* series = GetSeries(i);
        if (!series->Active())
            continue;
        anyActive = true;
        if (series->UseAxis())
            return true;
    }
    return !anyActive;
}

void TCustomChart::SeriesUp(TChartSeries* ASeries)
{
    // IndexOf gives -1 for a series not in the list, and index 0 is already first; in both cases
    // the order is left unchanged.
    const int i = SeriesList()->IndexOf(ASeries);
    if (i > 0)
        ExchangeSeries(i, i - 1);
}

void TCustomChart::SeriesDown(TChartSeries* ASeries)
{
    const int i = SeriesList()->IndexOf(ASeries);
    // The last series, or one not in the list, is not moved.
    if (i >= 0 && i < SeriesCount() - 1)
        ExchangeSeries(i, i + 1);
}

void TCustomChart::NextPage()
{
    // Paging applies only while MaxPointsPerPage is positive, and the page stays within
    // 1..NumPages.
    if (MaxPointsPerPage() > 0 && NumPages() > Page())
        SetPage(Page() + 1);
}

void TCustomChart::PreviousPage()
{
    if (MaxPointsPerPage() > 0 && Page() >= 2)
        SetPage(Page() - 1);
}

void TCustomChart::RemoveAllSeries()
{
    // Removes index 0 until the list is empty, since each removal shifts the rest down.
    while (SeriesCount() > 0)
        RemoveSeries(0);
}

AnsiString TCustomChart::AxisTitleOrName(TChartAxis* Axis)
{
    // A non-empty axis title wins. Otherwise the name comes from the axis's role: the depth axes
    // by identity, the others by orientation and side.
    AnsiString result = Axis->Title()->Caption();
    if (!result.IsEmpty())
        return result;
    if (Axis == DepthAxis())
        return RirMsg_DepthAxis;
    if (Axis == DepthTopAxis())
        return RirMsg_DepthTopAxis;
    if (Axis->Horizontal())
        return Axis->OtherSide() ? RirMsg_TopAxis : RirMsg_BottomAxis;
    return Axis->OtherSide() ? RirMsg_RightAxis : RirMsg_LeftAxis;
}

void TCustomChart::FillSeriesSourceItems(TChartSeries* /*ASeries*/, const TGetStrProc& /*Proc*/)
{
}

void TCustomChart::FillValueSourceItems(TChartValueList* ValueList, const TGetStrProc& Proc)
{
    // Lists the value-list names of the series that feeds ValueList's owner. Nothing is listed
    // without an owner, or when the data source is not a series.
    TChartSeries* owner = ValueList ? ValueList->Owner() : nullptr;
    if (!owner)
        return;
    auto* source = dynamic_cast<TChartSeries*>(owner->GetDataSource());
    if (!source)
        return;
    for (int i = 0; i < source->ValuesList().Count(); ++i)
        Proc(source->ValuesList().Get(i)->GetName());
}

bool TCustomChart::IsFreeSeriesColor(TColor AColor, bool CheckBackground, TChartSeries* Series)
{
    // A colour is free when no other series uses it. If CheckBackground is set, it must also
    // differ from the panel colour and the back wall's colour. The given series is skipped, so its
    // own colour counts as free for it.
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* other = GetSeries(i);
        if (other != Series && other->SeriesColor() == AColor)
            return false;
    }
    return !(CheckBackground && (AColor == Color() || AColor == FWalls->Back()->Color()));
}

// ---------------------------------------------------------------------------------------------------
// Legend texts

AnsiString TCustomChart::FormattedLegend(int Index)
{
    return InternalFormattedLegend(CustomLegend(), Index);
}

AnsiString TCustomChart::InternalFormattedLegend(TCustomChartLegend* ALegend, int Index)
{
    // A null legend gives an empty text. Otherwise OnGetLegendText receives the item text and the
    // style that LegendItemText filled in, and may replace the text.
    if (!ALegend)
        return AnsiString();
    TLegendStyle style {};
    AnsiString result = LegendItemText(ALegend, Index, style);
    if (OnGetLegendText)
        OnGetLegendText(this, style, Index, result);
    return result;
}

AnsiString TCustomChart::FormattedValueLegend(TChartSeries* ASeries, int ValueIndex)
{
    if (!ASeries)
        return AnsiString();
    // A legend set on the series for drawing takes precedence over the chart's legend.
    TCustomChartLegend* legend = ASeries->DrawingLegend ? ASeries->DrawingLegend : CustomLegend();
    return LegendValueText(legend, ASeries, ValueIndex);
}

// ---------------------------------------------------------------------------------------------------
// Titles, legend and the walls in front

void TCustomChart::AppendBackgroundKey(std::string& Key) const
{
    // The key gathers the draw bounds, colour, gradient properties and shadow sizes; '-' fills the
    // gradient's place when there is none.
    for (int v : {DrawBounds.Left, DrawBounds.Top, DrawBounds.Right, DrawBounds.Bottom})
        AppendKeyBytes(Key, v);
    AppendKeyBytes(Key, Color());
    if (TRirGradient* gradient = GradientField())
        Key += PropertiesKey(gradient);
    else
        Key += '-';
    if (TRirShadow* shadow = Shadow()) {
        AppendKeyBytes(Key, shadow->HorizSize());
        AppendKeyBytes(Key, shadow->VertSize());
    }
}

void TCustomChart::DrawTitles(bool Custom)
{
    // Draws title, subtitle, foot and subfoot in that order, only those whose custom-position flag
    // equals Custom.
    for (TChartTitle* title : {static_cast<TChartTitle*>(FTitle), FSubTitle, static_cast<TChartTitle*>(FFoot),
             static_cast<TChartTitle*>(FSubFoot)})
        if (title->CustomPosition() == Custom)
            title->DrawTitle();
}

void TCustomChart::RedrawAxis(TChartAxis* Axis)
{
    if (!IsAxisVisible(Axis))
        return;
    // The back grid is skipped while the axis is drawn again over a wall drawn later, and restored
    // afterwards.
    Axis->SkipBackGrid = true;
    Axis->Draw(false);
    Axis->SkipBackGrid = false;
}

void TCustomChart::DrawTitlesAndLegend(bool BeforeSeries)
{
    Canvas->FrontPlaneBegin();
    if (BeforeSeries) {
        // Whatever is drawn first lies outermost: a side legend outside the titles, a legend at
        // the top or bottom inside them.
        if (LegendShouldDraw(false)) {
            if (LegendIsVertical()) {
                DrawLegendNow();
                DrawTitles(false);
            } else {
                DrawTitles(false);
                DrawLegendNow();
            }
        } else {
            DrawTitles(false);
        }
    } else {
        if (LegendShouldDraw(true))
            DrawLegendNow();
        DrawTitles(true);
    }
    Canvas->FrontPlaneEnd();

    // Only the pass after the series, in 3D and with an axis-using active series, redraws walls
    // and axes on top.
    if (BeforeSeries || !ActiveSeriesUseAxis() || !View3D())
        return;
    if (DrawRightWallAfter()) {
        if (FWalls->Right()->ShouldDraw())
            DrawRightWall();
        RedrawAxis(RightAxis());
    }
    if (DrawLeftWallFirst()) {
        if (FWalls->Left()->ShouldDraw())
            DrawLeftWall();
        RedrawAxis(LeftAxis());
    }
    // With the back wall drawn after the series, the top and bottom grids are drawn again without
    // their depth part, and the wall follows.
    if (DrawBackWallAfter(DepthOffsetX)) {
        for (TChartAxis* axis : {TopAxis(), BottomAxis()}) {
            if (!IsAxisVisible(axis))
                continue;
            axis->SkipDepthGrid = true;
            // Grids are drawn for every tick computed for the axis.
            axis->DrawGrids(static_cast<int>(axis->TickPixels.size()));
            axis->SkipDepthGrid = false;
        }
        if (FWalls->Back()->ShouldDraw())
            DrawBackWall();
    }
}

// ---------------------------------------------------------------------------------------------------
// Saved scales

void TCustomChart::SaveScales(TAllAxisSavedScales& Scales)
{
    // One entry per axis; depth axes keep a default entry so the indexes still match the axes
    // list.
    Scales.assign(static_cast<std::size_t>(Axes()->Count()), TAxisSavedScales {});
    for (int i = 0; i < Axes()->Count(); ++i) {
        TChartAxis* axis = Axes()->Get(i);
        if (axis->IsDepthAxis)
            continue;
        Scales[static_cast<std::size_t>(i)] = TAxisSavedScales {axis->Automatic(), axis->AutomaticMinimum(),
            axis->AutomaticMaximum(), axis->Minimum(), axis->Maximum()};
    }
}

namespace {
// Sets both limits through the checked setters in an order in which neither refuses its value.
void RestoreLimits(TChartAxis* Axis, double AMin, double AMax)
{
    if (AMin > AMax) {
        // Only a stream read without checks leaves such limits; they cannot be set in any order.
        const bool automatic = Axis->Automatic();
        const bool automaticMinimum = Axis->AutomaticMinimum();
        const bool automaticMaximum = Axis->AutomaticMaximum();
        // The three automatic flags are read before SetMinMax and set afterwards, so they come out
        // as they were before the call.
        Axis->SetMinMax(AMin, AMax);
        Axis->SetAutomatic(automatic);
        Axis->SetAutomaticMinimum(automaticMinimum);
        Axis->SetAutomaticMaximum(automaticMaximum);
        return;
    }
    // Example: with the current maximum 10, restoring 20..30 sets the maximum 30 first, since a
    // minimum of 20 would otherwise exceed the maximum.
    if (AMin > Axis->Maximum()) {
        Axis->SetMaximum(AMax);
        Axis->SetMinimum(AMin);
    } else {
        Axis->SetMinimum(AMin);
        Axis->SetMaximum(AMax);
    }
}
} // namespace

void TCustomChart::RestoreScales(TAllAxisSavedScales& Scales)
{
    // Axes added since the scales were saved have no entry: they keep their scale.
    const int count = std::min(Axes()->Count(), static_cast<int>(Scales.size()));
    for (int i = 0; i < count; ++i) {
        TChartAxis* axis = Axes()->Get(i);
        if (axis->IsDepthAxis)
            continue;
        const TAxisSavedScales& s = Scales[static_cast<std::size_t>(i)];
        // The automatic flags are restored before the limits.
        axis->SetAutomatic(s.Automatic);
        axis->SetAutomaticMinimum(s.AutomaticMinimum);
        axis->SetAutomaticMaximum(s.AutomaticMaximum);
        RestoreLimits(axis, s.Minimum, s.Maximum);
    }
    // The saved scales are used up: the list is emptied once they are restored.
    Scales.clear();
}
