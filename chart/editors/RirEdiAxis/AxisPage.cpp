// The axis page itself: construction, the axis list, tab changes, custom axes and the chart's end.

#include "chart/editors/RirEdiAxis.h"

#include "chart/editors/RirEdiAxis/AxisPageImpl.h"
#include "chart/engine/Chart.h"
#include "chart/engine/RirConst.h"

// Lists a chart's axes, points the page's controls at one chosen axis and keeps that link from
// outliving the chart. Setup binds every control field by name. FormCreate embeds two font
// editors. FormShow rebuilds the list and resets the tabs, then PageAxisChange refills the active
// tab from TheAxis. The standard axes take fixed list rows and custom axes follow them. FChart is
// watched through free notification, so its removal clears TheAxis, the pen links and the list.
// Writes to controls happen inside AxisPage::Filling scopes, which raise FFilling so handlers such
// as CBShowClick leave the chart alone while the page fills itself.
KELVANOR_PUBLISHED(TFormRirAxis)
{
    p.Method("FormCreate", &TFormRirAxis::FormCreate);
    p.Method("FormShow", &TFormRirAxis::FormShow);
    p.Method("PageAxisChange", &TFormRirAxis::PageAxisChange);
    p.Method("PageAxisChanging", &TFormRirAxis::PageAxisChanging);
    p.Method("LBAxesClick", &TFormRirAxis::LBAxesClick);
    p.Method("BAddClick", &TFormRirAxis::BAddClick);
    p.Method("BDeleteClick", &TFormRirAxis::BDeleteClick);
    p.Method("CBShowClick", &TFormRirAxis::CBShowClick);
    p.Method("CBAxisBehClick", &TFormRirAxis::CBAxisBehClick);
    p.Method("CBVisibleClick", &TFormRirAxis::CBVisibleClick);
    p.Method("CBAutomaticClick", &TFormRirAxis::CBAutomaticClick);
    p.Method("CBInvertedClick", &TFormRirAxis::CBInvertedClick);
    p.Method("CBLogarithmicClick", &TFormRirAxis::CBLogarithmicClick);
    p.Method("ELogBaseChange", &TFormRirAxis::ELogBaseChange);
    p.Method("LogEClick", &TFormRirAxis::LogEClick);
    p.Method("BIncreClick", &TFormRirAxis::BIncreClick);
    p.Method("CBAutoMaxClick", &TFormRirAxis::CBAutoMaxClick);
    p.Method("BAxisMaxClick", &TFormRirAxis::BAxisMaxClick);
    p.Method("BAxisMinClick", &TFormRirAxis::BAxisMinClick);
    p.Method("EMinOffChange", &TFormRirAxis::EMinOffChange);
    p.Method("EMaxOffChange", &TFormRirAxis::EMaxOffChange);
    p.Method("ETitleChange", &TFormRirAxis::ETitleChange);
    p.Method("SETitleAngleChange", &TFormRirAxis::SETitleAngleChange);
    p.Method("SETitleSizeChange", &TFormRirAxis::SETitleSizeChange);
    p.Method("CBTitleVisibleClick", &TFormRirAxis::CBTitleVisibleClick);
    p.Method("CBLabelsClick", &TFormRirAxis::CBLabelsClick);
    p.Method("CBMultilineClick", &TFormRirAxis::CBMultilineClick);
    p.Method("CBOnAxisClick", &TFormRirAxis::CBOnAxisClick);
    p.Method("CBRoundFirstClick", &TFormRirAxis::CBRoundFirstClick);
    p.Method("CBAlternateClick", &TFormRirAxis::CBAlternateClick);
    p.Method("SELabelsSizeChange", &TFormRirAxis::SELabelsSizeChange);
    p.Method("SELabelsAngleChange", &TFormRirAxis::SELabelsAngleChange);
    p.Method("SESeparChange", &TFormRirAxis::SESeparChange);
    p.Method("RGLabelStyleClick", &TFormRirAxis::RGLabelStyleClick);
    p.Method("CBFormatChange", &TFormRirAxis::CBFormatChange);
    p.Method("Button1Click", &TFormRirAxis::Button1Click);
    p.Method("CBExpoClick", &TFormRirAxis::CBExpoClick);
    p.Method("CBLabelAlignClick", &TFormRirAxis::CBLabelAlignClick);
    p.Method("SEAxisTickLengthChange", &TFormRirAxis::SEAxisTickLengthChange);
    p.Method("SEInnerTicksLengthChange", &TFormRirAxis::SEInnerTicksLengthChange);
    p.Method("CBTickOnLabelsClick", &TFormRirAxis::CBTickOnLabelsClick);
    p.Method("CBGridCenteredClick", &TFormRirAxis::CBGridCenteredClick);
    p.Method("Edit2Change", &TFormRirAxis::Edit2Change);
    p.Method("SEAxisMinorTickLenChange", &TFormRirAxis::SEAxisMinorTickLenChange);
    p.Method("SEMinorCountChange", &TFormRirAxis::SEMinorCountChange);
    p.Method("EPosChange", &TFormRirAxis::EPosChange);
    p.Method("EStartChange", &TFormRirAxis::EStartChange);
    p.Method("EEndChange", &TFormRirAxis::EEndChange);
    p.Method("Edit1Change", &TFormRirAxis::Edit1Change);
    p.Method("CBPosUnitsChange", &TFormRirAxis::CBPosUnitsChange);
    p.Method("CBOtherSideClick", &TFormRirAxis::CBOtherSideClick);
    p.Method("CBHorizAxisClick", &TFormRirAxis::CBHorizAxisClick);
}

namespace {

// Rows of the standard axes in the axis list.
enum { RowLeft, RowRight, RowTop, RowBottom, RowDepth, RowDepthTop, FirstCustomRow };

} // namespace

// Builds the page without linking any axis; SetAxis, or writing TheAxis and calling
// PageAxisChange, supplies one later.
TFormRirAxis::TFormRirAxis(TComponent* Owner)
    : TForm(Owner)
{
    Setup();
}

// The axis is stored after Setup so the controls already exist. Watching its chart makes the
// chart's removal clear the link. A null AAxis leaves no chart watched.
TFormRirAxis::TFormRirAxis(TComponent* Owner, TChartAxis* AAxis)
    : TForm(Owner)
{
    Setup();
    TheAxis = AAxis;
    if (TheAxis)
        WatchChart(TheAxis->ParentChart());
}

TFormRirAxis::~TFormRirAxis()
{
    // FormDestroy runs first so a page control lent to another panel is back under this page
    // before the components are destroyed.
    FormDestroy(this);
    // Dropping the free notification keeps the chart from calling back into this page once it is
    // gone.
    if (FChart)
        FChart->RemoveFreeNotification(this);
    FChart = nullptr;
    TheAxis = nullptr;
    // The owned controls go while the page's members still exist.
    DestroyComponents();
}

void TFormRirAxis::Setup()
{
    LoadFormResource();
    // The lambda passes the field's pointee type to FindChild, so each field is looked up as its
    // own declared control type.
    auto find = [this](auto*& field, const char* name) {
        field = FindChild<std::remove_reference_t<decltype(*field)>>(this, name);
    };
    find(LBAxes, "LBAxes");
    find(BAdd, "BAdd");
    find(BDelete, "BDelete");
    find(CBShow, "CBShow");
    find(CBAxisBeh, "CBAxisBeh");
    find(PageAxis, "PageAxis");
    find(TabScales, "TabScales");
    find(TabTitle, "TabTitle");
    find(TabLabels, "TabLabels");
    find(TabTicks, "TabTicks");
    find(TabMinor, "TabMinor");
    find(TabPosition, "TabPosition");
    find(CBVisible, "CBVisible");
    find(CBAutomatic, "CBAutomatic");
    find(CBInverted, "CBInverted");
    find(CBLogarithmic, "CBLogarithmic");
    find(LLogBase, "LLogBase");
    find(ELogBase, "ELogBase");
    find(LogE, "LogE");
    find(L6, "L6");
    find(LAxisIncre, "LAxisIncre");
    find(BIncre, "BIncre");
    find(GBMinimum, "GBMinimum");
    find(CBAutoMin, "CBAutoMin");
    find(LAxisMin, "LAxisMin");
    find(BAxisMin, "BAxisMin");
    find(LMinOff, "LMinOff");
    find(EMinOff, "EMinOff");
    find(UDMinOff, "UDMinOff");
    find(GBMaximum, "GBMaximum");
    find(CBAutoMax, "CBAutoMax");
    find(LAxisMax, "LAxisMax");
    find(BAxisMax, "BAxisMax");
    find(LMaxOff, "LMaxOff");
    find(EMaxOff, "EMaxOff");
    find(UDMaxOff, "UDMaxOff");
    find(PageTitle, "PageTitle");
    find(TabTitleStyle, "TabTitleStyle");
    find(TabTitleFont, "TabTitleFont");
    find(LTitle, "LTitle");
    find(ETitle, "ETitle");
    find(LTitleAngle, "LTitleAngle");
    find(SETitleAngle, "SETitleAngle");
    find(UDTitleAngle, "UDTitleAngle");
    find(LTitleSize, "LTitleSize");
    find(SETitleSize, "SETitleSize");
    find(UDTitleSize, "UDTitleSize");
    find(CBTitleVisible, "CBTitleVisible");
    find(PageLabels, "PageLabels");
    find(TabLabelsStyle, "TabLabelsStyle");
    find(TabLabelsFormat, "TabLabelsFormat");
    find(TabLabelsFont, "TabLabelsFont");
    find(CBLabels, "CBLabels");
    find(CBMultiline, "CBMultiline");
    find(CBOnAxis, "CBOnAxis");
    find(CBRoundFirst, "CBRoundFirst");
    find(CBAlternate, "CBAlternate");
    find(LLabelsSize, "LLabelsSize");
    find(SELabelsSize, "SELabelsSize");
    find(UDLabelsSize, "UDLabelsSize");
    find(LLabelsAngle, "LLabelsAngle");
    find(SELabelsAngle, "SELabelsAngle");
    find(UDLabelsAngle, "UDLabelsAngle");
    find(LSepar, "LSepar");
    find(SESepar, "SESepar");
    find(UDSepar, "UDSepar");
    find(LLabelStyle, "LLabelStyle");
    find(CBLabelStyle, "CBLabelStyle");
    find(LabelAxisFormat, "LabelAxisFormat");
    find(CBFormat, "CBFormat");
    find(Button1, "Button1");
    find(CBExpo, "CBExpo");
    find(CBLabelAlign, "CBLabelAlign");
    find(BAxisPen, "BAxisPen");
    find(BTickPen, "BTickPen");
    find(BTickInner, "BTickInner");
    find(BAxisGrid, "BAxisGrid");
    find(LAxisTickLength, "LAxisTickLength");
    find(SEAxisTickLength, "SEAxisTickLength");
    find(UDAxisTickLength, "UDAxisTickLength");
    find(LInnerTicksLength, "LInnerTicksLength");
    find(SEInnerTicksLength, "SEInnerTicksLength");
    find(UDInnerTicksLength, "UDInnerTicksLength");
    find(CBTickOnLabels, "CBTickOnLabels");
    find(CBGridCentered, "CBGridCentered");
    find(LGridZ, "LGridZ");
    find(Edit2, "Edit2");
    find(UDGridZ, "UDGridZ");
    find(BTickMinor, "BTickMinor");
    find(BMinorGrid, "BMinorGrid");
    find(LMinorTickLen, "LMinorTickLen");
    find(SEAxisMinorTickLen, "SEAxisMinorTickLen");
    find(UDAxisMinorTickLen, "UDAxisMinorTickLen");
    find(LMinorCount, "LMinorCount");
    find(SEMinorCount, "SEMinorCount");
    find(UDMinorCount, "UDMinorCount");
    find(LPos, "LPos");
    find(EPos, "EPos");
    find(UDPos, "UDPos");
    find(LStart, "LStart");
    find(EStart, "EStart");
    find(UDStart, "UDStart");
    find(LEnd, "LEnd");
    find(EEnd, "EEnd");
    find(UDEnd, "UDEnd");
    find(LZ, "LZ");
    find(Edit1, "Edit1");
    find(UDZ, "UDZ");
    find(LPosUnits, "LPosUnits");
    find(CBPosUnits, "CBPosUnits");
    find(CBOtherSide, "CBOtherSide");
    find(CBHorizAxis, "CBHorizAxis");
    CBLabelStyle->ItemsChanged();
    CBPosUnits->ItemsChanged();
    // ChangingPage stays true until the first PageAxisChange finishes. SettingScales is only true
    // while SetAxisScales writes the automatic boxes and offsets.
    ChangingPage = true;
    SettingScales = false;
    // The font editors are part of the page whoever creates it (the form loader's CreateForm or a
    // plain constructor call); OnCreate runs once either way.
    AfterConstruction();
}

// The null checks keep a repeated call from inserting a second pair of editors.
void TFormRirAxis::FormCreate(TObject*)
{
    ChangingPage = true;
    // Both editors are the page's components and come with the same name from their resource: the
    // first is renamed before the second arrives.
    if (!LabelsFontEditor) {
        LabelsFontEditor = InsertRirFontEditor(TabLabelsFont);
        LabelsFontEditor->SetName("LabelsFontEditor");
    }
    if (!TitleFontEditor) {
        TitleFontEditor = InsertRirFontEditor(TabTitleFont);
        TitleFontEditor->SetName("TitleFontEditor");
    }
}

void TFormRirAxis::FormDestroy(TObject*)
{
    // Tree mode may have lent the page control to the editor's panel.
    if (PageAxis && PageAxis->Parent() != this)
        PageAxis->SetParent(this);
}

void TFormRirAxis::WatchChart(TCustomAxisPanel* AChart)
{
    // Re-watching the same chart would register the notification twice, so it returns at once. A
    // null AChart simply stops watching.
    if (AChart == FChart)
        return;
    if (FChart)
        FChart->RemoveFreeNotification(this);
    FChart = AChart;
    if (FChart)
        FChart->FreeNotification(this);
}

void TFormRirAxis::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // The base class handles the notification first. Only the removal of the watched chart matters
    // here.
    if (Operation != opRemove || !FChart || AComponent != FChart)
        return;
    // The chart is going and takes every axis with it: nothing of it may stay linked here, and it
    // removes its own list of listeners.
    FChart = nullptr;
    // UnlinkAxis drops pointers into the axis's pens and fonts before TheAxis itself is cleared.
    UnlinkAxis();
    TheAxis = nullptr;
    // FChart is already null, so a list click fired by the clearing returns at once. The Filling
    // scope marks the clearing as the page's own.
    AxisPage::Filling fill(FFilling);
    LBAxes->Items()->Clear();
    BDelete->SetEnabled(false);
}

void TFormRirAxis::UnlinkAxis()
{
    // Each of the six pen buttons and both font editors lets go of what it was bound to, so none
    // keeps a pointer after the axis is deleted.
    for (TButtonPen* b : {BAxisPen, BTickPen, BTickInner, BAxisGrid, BTickMinor, BMinorGrid})
        b->LinkPen(nullptr);
    // The editors exist only after FormCreate, hence the null check.
    for (TRirFontEditor* e : {LabelsFontEditor, TitleFontEditor})
        if (e) {
            e->TheFont = nullptr;
            e->BOutline->LinkPen(nullptr);
        }
}

void TFormRirAxis::SetAxis(TChartAxis* AAxis)
{
    TheAxis = AAxis;
    // The chart is watched before the refill. A null axis stops the watching, and FormShow then
    // returns without touching the controls.
    WatchChart(AAxis ? AAxis->ParentChart() : nullptr);
    ChangingPage = true;
    FormShow(this);
}

void RirAddAxes(TCustomAxisPanel* AChart, TStrings* AList, bool WithDepth)
{
    // BeginUpdate and EndUpdate group the clear and the additions into one update of the list.
    AList->BeginUpdate();
    AList->Clear();
    AList->Add(RirMsg_LeftAxis);
    AList->Add(RirMsg_RightAxis);
    AList->Add(RirMsg_TopAxis);
    AList->Add(RirMsg_BottomAxis);
    if (WithDepth) {
        AList->Add(RirMsg_DepthAxis);
        AList->Add(RirMsg_DepthTopAxis);
    }
    // Custom rows start at index FirstCustomRow of Axes() and are numbered from 0. With Count 8
    // this adds the entries numbered 0 and 1 as rows 6 and 7.
    if (AChart)
        for (int i = FirstCustomRow; i < AChart->Axes()->Count(); ++i)
            AList->Add(RirMsg_CustomAxesEditor + IntToStr(i - FirstCustomRow));
    AList->EndUpdate();
}

void TFormRirAxis::SetAxisIndex()
{
    if (!TheAxis || !FChart)
        return;
    // Standard axes map to their fixed rows by identity. Any other axis takes its own index in
    // Axes(), which is the numbering RirAddAxes and LBAxesClick use for custom rows.
    int row = -1;
    if (TheAxis == FChart->LeftAxis())
        row = RowLeft;
    else if (TheAxis == FChart->RightAxis())
        row = RowRight;
    else if (TheAxis == FChart->TopAxis())
        row = RowTop;
    else if (TheAxis == FChart->BottomAxis())
        row = RowBottom;
    else if (TheAxis == FChart->DepthAxis())
        row = RowDepth;
    else if (TheAxis == FChart->DepthTopAxis())
        row = RowDepthTop;
    else
        row = FChart->Axes()->IndexOf(TheAxis);
    // IndexOf gives -1 for an axis not in Axes(), which is passed on as the item index.
    LBAxes->SetItemIndex(row);
}

void TFormRirAxis::FormShow(TObject*)
{
    if (!TheAxis)
        return;
    WatchChart(TheAxis->ParentChart());
    {
        // The list and the two chart-wide boxes are filled inside the scope, so CBShowClick and
        // CBAxisBehClick do not write the loaded values back to the chart.
        AxisPage::Filling fill(FFilling);
        RirAddAxes(FChart, LBAxes->Items(), true);
        SetAxisIndex();
        if (FChart) {
            CBShow->SetChecked(FChart->AxisVisible());
            CBAxisBeh->SetChecked(FChart->AxisBehind());
        }
        // Every show starts on the first tab of each page control.
        PageAxis->SetActivePage(TabScales);
        PageLabels->SetActivePage(TabLabelsStyle);
        PageTitle->SetActivePage(TabTitleStyle);
    }
    // Called after the scope closes. It opens its own Filling scope and ends by clearing
    // ChangingPage.
    PageAxisChange(this);
}

void TFormRirAxis::PageAxisChanging(TObject*, bool&)
{
    // The flag set before the tab switch is cleared when PageAxisChange finishes filling the new
    // tab.
    ChangingPage = true;
}

void TFormRirAxis::PageAxisChange(TObject*)
{
    if (!TheAxis)
        return;
    // The editor's tree mode points the page at an axis by setting TheAxis.
    WatchChart(TheAxis->ParentChart());
    {
        AxisPage::Filling fill(FFilling);
        // The pen buttons are relinked on every call, since TheAxis may have changed since the
        // last fill.
        BAxisPen->LinkPen(TheAxis->Axis());
        BTickPen->LinkPen(TheAxis->Ticks());
        BTickInner->LinkPen(TheAxis->TicksInner());
        BAxisGrid->LinkPen(TheAxis->Grid());
        BTickMinor->LinkPen(TheAxis->MinorTicks());
        BMinorGrid->LinkPen(TheAxis->MinorGrid());
        TTabSheet* page = PageAxis->ActivePage();
        // Only the active tab is filled. The controls below, shared by all tabs, are refreshed
        // every time.
        if (page == TabLabels)
            FillLabels();
        else if (page == TabScales)
            SetAxisScales();
        else if (page == TabTitle)
            FillTitle();
        else if (page == TabTicks)
            FillTicks();
        else if (page == TabMinor) {
            UDAxisMinorTickLen->SetPosition(TheAxis->MinorTickLength());
            UDMinorCount->SetPosition(TheAxis->MinorTickCount());
        } else if (page == TabPosition)
            FillPosition();
        // Delete is offered only for custom rows, that is row 6 and beyond.
        BDelete->SetEnabled(LBAxes->ItemIndex() >= FirstCustomRow);
        CBVisible->SetChecked(TheAxis->Visible());
        // The box is ticked when the labels use alDefault alignment.
        CBLabelAlign->SetChecked(TheAxis->LabelsAlign() == alDefault);
        // Label alignment can be chosen only for vertical axes that are not depth axes.
        CBLabelAlign->SetEnabled(!TheAxis->Horizontal() && !TheAxis->IsDepthAxis);
    }
    ChangingPage = false;
}

void TFormRirAxis::LBAxesClick(TObject*)
{
    if (!FChart)
        return;
    // With no selection, ItemIndex -1 falls to the default case, fails the range test and leaves
    // the page as it is.
    const int row = LBAxes->ItemIndex();
    TChartAxis* axis = nullptr;
    switch (row) {
    case RowLeft: axis = FChart->LeftAxis(); break;
    case RowRight: axis = FChart->RightAxis(); break;
    case RowTop: axis = FChart->TopAxis(); break;
    case RowBottom: axis = FChart->BottomAxis(); break;
    case RowDepth: axis = FChart->DepthAxis(); break;
    case RowDepthTop: axis = FChart->DepthTopAxis(); break;
    default:
        // A custom row is used directly as an index into Axes(), matching the rows RirAddAxes
        // wrote.
        if (row >= FirstCustomRow && row < FChart->Axes()->Count())
            axis = FChart->Axes()->Get(row);
    }
    if (!axis)
        return;
    TheAxis = axis;
    ChangingPage = true;
    PageAxisChange(this);
}

void TFormRirAxis::BAddClick(TObject*)
{
    if (!FChart)
        return;
    // The axis is created with FChart as its chart. The list is then rebuilt from Axes(), and
    // SetAxisIndex selects the new axis there.
    TheAxis = new TChartAxis(FChart);
    {
        AxisPage::Filling fill(FFilling);
        RirAddAxes(FChart, LBAxes->Items(), true);
        SetAxisIndex();
    }
    // Listeners hear of the new axis after the list shows it and before the page is filled for it.
    OnAxisListChange(this, TheAxis, alcAdded);
    ChangingPage = true;
    PageAxisChange(this);
}

void TFormRirAxis::BDeleteClick(TObject*)
{
    const int row = LBAxes->ItemIndex();
    // Only custom rows holding a custom axis can be deleted. The four fixed and two depth axes
    // always stay.
    if (!FChart || !TheAxis || row < FirstCustomRow || !TheAxis->IsCustom())
        return;
    TChartAxis* axis = TheAxis;
    // Listeners drop their links while the axis still exists.
    OnAxisListChange(this, axis, alcDeleting);
    // The pen buttons and font editors drop their links before the axis and its pens are deleted.
    UnlinkAxis();
    TheAxis = nullptr;
    delete axis;
    {
        AxisPage::Filling fill(FFilling);
        LBAxes->Items()->Delete(row);
        // The previous row is selected. Deleting row 6, the first custom row, selects row 5, the
        // top depth axis, which LBAxesClick then loads.
        LBAxes->SetItemIndex(row - 1);
    }
    LBAxesClick(this);
}

void TFormRirAxis::CBShowClick(TObject*)
{
    // FFilling is zero only outside the page's own filling, so only a user's click reaches the
    // chart.
    if (FChart && FFilling == 0)
        FChart->SetAxisVisible(CBShow->Checked());
}

void TFormRirAxis::CBAxisBehClick(TObject*)
{
    // Same rule as CBShowClick: only a user's click changes the chart.
    if (FChart && FFilling == 0)
        FChart->SetAxisBehind(CBAxisBeh->Checked());
}

void InitializeRirEdiAxis()
{
    // Pairs with FinalizeRirEdiAxis, which unregisters the same class.
    RegisterClassesOf<TFormRirAxis>();
}

void FinalizeRirEdiAxis()
{
    UnRegisterClass(TFormRirAxis::StaticClass());
}
