/*
 * Keeps a chart legend and this page in step: FormShow copies the legend's, symbol's and title's
 * settings into the controls, and each handler writes one setting back once CanWrite allows it.
 * CanWrite needs a legend and ChangingControls false, and only FormShow clears that flag, so
 * nothing is written before the page has been shown once. SetLegend rebuilds the two frame editors
 * and ties the page to the legend's chart, whose removal Notification answers by dropping the
 * legend. The three Enable helpers bring dependent controls into line after a related setting
 * changes.
 */
#include "chart/editors/RirEdiLege.h"

#include "chart/editors/RirEdit/FreeNotified.h"
#include "chart/engine/Chart.h"

// Publishes each event handler of the page under its own name.
KELVANOR_PUBLISHED(TFormRirLegend)
{
    p.Method("FormCreate", &TFormRirLegend::FormCreate);
    p.Method("FormShow", &TFormRirLegend::FormShow);
    p.Method("CBShowClick", &TFormRirLegend::CBShowClick);
    p.Method("CBInvertedClick", &TFormRirLegend::CBInvertedClick);
    p.Method("CBLegendStyleChange", &TFormRirLegend::CBLegendStyleChange);
    p.Method("CBLegStyleChange", &TFormRirLegend::CBLegStyleChange);
    p.Method("EVertSpacingChange", &TFormRirLegend::EVertSpacingChange);
    p.Method("CBFontColorClick", &TFormRirLegend::CBFontColorClick);
    p.Method("CBCheckBoxesChange", &TFormRirLegend::CBCheckBoxesChange);
    p.Method("RGPositionClick", &TFormRirLegend::RGPositionClick);
    p.Method("CBResizeChartClick", &TFormRirLegend::CBResizeChartClick);
    p.Method("SETopPosChange", &TFormRirLegend::SETopPosChange);
    p.Method("SEMarginChange", &TFormRirLegend::SEMarginChange);
    p.Method("CBCustPosClick", &TFormRirLegend::CBCustPosClick);
    p.Method("ECustLeftChange", &TFormRirLegend::ECustLeftChange);
    p.Method("ECustTopChange", &TFormRirLegend::ECustTopChange);
    p.Method("SEColWiChange", &TFormRirLegend::SEColWiChange);
    p.Method("CBColWUnitsChange", &TFormRirLegend::CBColWUnitsChange);
    p.Method("CBSymbolPosChange", &TFormRirLegend::CBSymbolPosChange);
    p.Method("CBContinuousClick", &TFormRirLegend::CBContinuousClick);
    p.Method("CBVisibleClick", &TFormRirLegend::CBVisibleClick);
    p.Method("CBSquaredClick", &TFormRirLegend::CBSquaredClick);
    p.Method("CBSymPenClick", &TFormRirLegend::CBSymPenClick);
    p.Method("MemoTextChange", &TFormRirLegend::MemoTextChange);
    p.Method("CBTextAlignChange", &TFormRirLegend::CBTextAlignChange);
    p.Method("CBTitleVisibleClick", &TFormRirLegend::CBTitleVisibleClick);
}

TFormRirLegend::TFormRirLegend(TComponent* Owner)
    : TForm(Owner)
{
    // Held true while the resource loads and until FormShow fills the controls, so change events
    // fired in between write nothing.
    ChangingControls = true;
    // Setup looks every control up by name, so it runs only after the resource has been loaded.
    LoadFormResource();
    Setup();
}

TFormRirLegend::TFormRirLegend(TComponent* Owner, TChartLegend* ALegend)
    : TFormRirLegend(Owner)
{
    // Runs after the delegated constructor, so both page controls exist when the frame editors are
    // inserted into them.
    SetLegend(ALegend);
}

TFormRirLegend::~TFormRirLegend()
{
    // Drops the free-notification link to the chart before the page goes.
    RelinkFreeNotified<TCustomChart>(this, FChart, nullptr);
}

void TFormRirLegend::Setup()
{
    PageControl1 = FindChild<TPageControl>(this, "PageControl1");
    TabStyle = FindChild<TTabSheet>(this, "TabStyle");
    TabPosition = FindChild<TTabSheet>(this, "TabPosition");
    TabSymbol = FindChild<TTabSheet>(this, "TabSymbol");
    TabTitle = FindChild<TTabSheet>(this, "TabTitle");
    CBShow = FindChild<TCheckBox>(this, "CBShow");
    CBInverted = FindChild<TCheckBox>(this, "CBInverted");
    Label1 = FindChild<TLabel>(this, "Label1");
    CBLegendStyle = FindChild<TComboFlat>(this, "CBLegendStyle");
    Label2 = FindChild<TLabel>(this, "Label2");
    CBLegStyle = FindChild<TComboFlat>(this, "CBLegStyle");
    BDivLines = FindChild<TButtonPen>(this, "BDivLines");
    Label3 = FindChild<TLabel>(this, "Label3");
    EVertSpacing = FindChild<TEdit>(this, "EVertSpacing");
    UDVertSpacing = FindChild<TUpDown>(this, "UDVertSpacing");
    CBFontColor = FindChild<TCheckBox>(this, "CBFontColor");
    CBCheckBoxes = FindChild<TComboFlat>(this, "CBCheckBoxes");
    RGPosition = FindChild<TRadioGroup>(this, "RGPosition");
    CBResizeChart = FindChild<TCheckBox>(this, "CBResizeChart");
    Label4 = FindChild<TLabel>(this, "Label4");
    SETopPos = FindChild<TEdit>(this, "SETopPos");
    UDTopPos = FindChild<TUpDown>(this, "UDTopPos");
    Label5 = FindChild<TLabel>(this, "Label5");
    SEMargin = FindChild<TEdit>(this, "SEMargin");
    UDMargin = FindChild<TUpDown>(this, "UDMargin");
    CBCustPos = FindChild<TCheckBox>(this, "CBCustPos");
    Label6 = FindChild<TLabel>(this, "Label6");
    ECustLeft = FindChild<TEdit>(this, "ECustLeft");
    UDLeft = FindChild<TUpDown>(this, "UDLeft");
    Label7 = FindChild<TLabel>(this, "Label7");
    ECustTop = FindChild<TEdit>(this, "ECustTop");
    UDTop = FindChild<TUpDown>(this, "UDTop");
    Label8 = FindChild<TLabel>(this, "Label8");
    SEColWi = FindChild<TEdit>(this, "SEColWi");
    UDColWi = FindChild<TUpDown>(this, "UDColWi");
    Label9 = FindChild<TLabel>(this, "Label9");
    CBColWUnits = FindChild<TComboFlat>(this, "CBColWUnits");
    Label10 = FindChild<TLabel>(this, "Label10");
    CBSymbolPos = FindChild<TComboFlat>(this, "CBSymbolPos");
    CBContinuous = FindChild<TCheckBox>(this, "CBContinuous");
    CBVisible = FindChild<TCheckBox>(this, "CBVisible");
    CBSquared = FindChild<TCheckBox>(this, "CBSquared");
    CBSymPen = FindChild<TCheckBox>(this, "CBSymPen");
    BSymPen = FindChild<TButtonPen>(this, "BSymPen");
    PageControl2 = FindChild<TPageControl>(this, "PageControl2");
    TabTitleOptions = FindChild<TTabSheet>(this, "TabTitleOptions");
    Label11 = FindChild<TLabel>(this, "Label11");
    MemoText = FindChild<TMemo>(this, "MemoText");
    Label12 = FindChild<TLabel>(this, "Label12");
    CBTextAlign = FindChild<TComboFlat>(this, "CBTextAlign");
    CBTitleVisible = FindChild<TCheckBox>(this, "CBTitleVisible");
    for (TComboFlat* combo : {CBLegendStyle, CBLegStyle, CBCheckBoxes, CBColWUnits, CBSymbolPos, CBTextAlign})
        combo->ItemsChanged();
}

// Replaces the edited legend; the controls are not refilled here, which is left to FormShow.
void TFormRirLegend::SetLegend(TChartLegend* ALegend)
{
    // The old editors go first so that a second call never stacks editors; on the first call both
    // are null and the deletes do nothing.
    delete LegendShapeForm;
    delete TitleShapeForm;
    LegendShapeForm = nullptr;
    TitleShapeForm = nullptr;
    TheLegend = ALegend;
    // The link moves to the new legend's chart, or to no chart at all when ALegend is null.
    RelinkFreeNotified<TCustomChart>(this, FChart, ALegend ? ALegend->Chart() : nullptr);
    if (!ALegend)
        return;
    // Both frame editors belong to this page: each gets a name of its own.
    LegendShapeForm = InsertRirObjectForm(PageControl1, ALegend);
    LegendShapeForm->SetName("LegendShapeForm");
    // The title's editor goes on the inner page control and edits the legend's title, not the
    // legend.
    TitleShapeForm = InsertRirObjectForm(PageControl2, ALegend->Title());
    TitleShapeForm->SetName("TitleShapeForm");
}

void TFormRirLegend::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // Only the removal of the linked chart matters here; every other notification just passes to
    // TForm.
    if (Operation != opRemove || AComponent != FChart)
        return;
    // The chart is gone with its legend: nothing may reach either any more.
    FChart = nullptr;
    TheLegend = nullptr;
    // Stays true: with TheLegend null, FormShow returns before it could clear it.
    ChangingControls = true;
    // The pen buttons let go of the dividing-line and symbol pens, which belong to the freed
    // legend.
    BDivLines->LinkPen(nullptr);
    BSymPen->LinkPen(nullptr);
    // The frame editors are blanked rather than deleted; SetLegend deletes them.
    if (LegendShapeForm)
        LegendShapeForm->RefreshControls(nullptr);
    if (TitleShapeForm)
        TitleShapeForm->RefreshControls(nullptr);
}

void TFormRirLegend::FormCreate(TObject*)
{
    ChangingControls = true;
}

void TFormRirLegend::FormShow(TObject*)
{
    // With no legend the controls keep what they show and ChangingControls keeps its value.
    if (!TheLegend)
        return;
    // Set so that the change events fired by the SetChecked, SetPosition and SetItemIndex calls
    // below write nothing back.
    ChangingControls = true;
    TChartLegend* L = TheLegend;
    CBShow->SetChecked(L->Visible());
    CBInverted->SetChecked(L->Inverted());
    CBLegendStyle->SetItemIndex(L->LegendStyle());
    CBLegStyle->SetItemIndex(L->TextStyle());
    BDivLines->LinkPen(L->DividingLines());
    UDVertSpacing->SetPosition(L->VertSpacing());
    CBFontColor->SetChecked(L->FontSeriesColor());
    // Row 0 means no check boxes, row 1 check boxes, row 2 radio buttons; for example CheckBoxes
    // on with cbsRadio gives 2, and CheckBoxes off gives 0 whatever the style is.
    CBCheckBoxes->SetItemIndex(!L->CheckBoxes() ? 0 : L->CheckBoxesStyle() == cbsRadio ? 2 : 1);
    RGPosition->SetItemIndex(L->Alignment());
    CBResizeChart->SetChecked(L->ResizeChart());
    UDTopPos->SetPosition(L->TopPos());
    CBCustPos->SetChecked(L->CustomPosition());
    // Filled whether or not the position is custom; EnableCustomPosition fills them again only
    // when it is.
    UDLeft->SetPosition(L->GetLeft());
    UDTop->SetPosition(L->GetTop());
    TLegendSymbol* S = L->Symbol();
    UDColWi->SetPosition(S->Width());
    CBColWUnits->SetItemIndex(S->WidthUnits());
    CBSymbolPos->SetItemIndex(S->Position());
    CBContinuous->SetChecked(S->Continuous());
    CBVisible->SetChecked(S->Visible());
    CBSquared->SetChecked(S->Squared());
    CBSymPen->SetChecked(S->DefaultPen());
    BSymPen->LinkPen(S->Pen());
    // Same rule as in CBSymPenClick: the pen button works only while the symbol does not use its
    // default pen.
    BSymPen->SetEnabled(!S->DefaultPen());
    MemoText->SetLines(L->Title()->Text());
    // The alignment is turned into a combo row here, and CBTextAlignChange turns the row back with
    // RirRowAlignment.
    CBTextAlign->SetItemIndex(RirAlignmentRow(L->Title()->TextAlignment()));
    CBTitleVisible->SetChecked(L->Title()->Visible());
    // The margin field is filled only through EnableMarginControls.
    EnableMarginControls();
    EnableCustomPosition();
    EnableWidthControls();
    if (LegendShapeForm)
        LegendShapeForm->RefreshControls(L);
    if (TitleShapeForm)
        TitleShapeForm->RefreshControls(L->Title());
    // The one place where ChangingControls becomes false, which lets the handlers write.
    ChangingControls = false;
}

// Despite the name this only fills the margin field: a vertical legend shows HorizMargin, any
// other VertMargin, matching the choice SEMarginChange makes.
void TFormRirLegend::EnableMarginControls()
{
    if (!TheLegend)
        return;
    // The flag is saved and restored, so a call from FormShow leaves it true and a call from a
    // handler leaves it false.
    const bool was = ChangingControls;
    ChangingControls = true;
    UDMargin->SetPosition(TheLegend->GetVertical() ? TheLegend->HorizMargin() : TheLegend->VertMargin());
    ChangingControls = was;
}

void TFormRirLegend::EnableCustomPosition()
{
    if (!TheLegend)
        return;
    const bool was = ChangingControls;
    ChangingControls = true;
    const bool custom = TheLegend->CustomPosition();
    // The custom left and top fields are enabled exactly when the five controls below are
    // disabled, and the reverse.
    for (TControl* c : std::initializer_list<TControl*> {ECustLeft, UDLeft, ECustTop, UDTop})
        c->SetEnabled(custom);
    // Left and top are read back only for a custom position.
    if (custom) {
        UDLeft->SetPosition(TheLegend->GetLeft());
        UDTop->SetPosition(TheLegend->GetTop());
    }
    for (TControl* c :
        std::initializer_list<TControl*> {CBResizeChart, SEMargin, UDMargin, SETopPos, UDTopPos})
        c->SetEnabled(!custom);
    ChangingControls = was;
}

void TFormRirLegend::EnableWidthControls()
{
    if (!TheLegend)
        return;
    // Only enables or disables the width field, so no change event is raised and no guard is
    // needed.
    const bool on = !TheLegend->Symbol()->Squared();
    SEColWi->SetEnabled(on);
    UDColWi->SetEnabled(on);
}

// ---------------------------------------------------------------------------------------------------
// Style

void TFormRirLegend::CBShowClick(TObject*)
{
    if (CanWrite())
        TheLegend->SetVisible(CBShow->Checked());
}

void TFormRirLegend::CBInvertedClick(TObject*)
{
    if (CanWrite())
        TheLegend->SetInverted(CBInverted->Checked());
}

void TFormRirLegend::CBLegendStyleChange(TObject*)
{
    const int row = CBLegendStyle->ItemIndex();
    // The row is cast straight to the enum, so the items must stand in enum order from lsAuto to
    // lsLastValues; -1 for no selection, or any row outside that range, writes nothing.
    if (CanWrite() && row >= lsAuto && row <= lsLastValues)
        TheLegend->SetLegendStyle(static_cast<TLegendStyle>(row));
}

void TFormRirLegend::CBLegStyleChange(TObject*)
{
    const int row = CBLegStyle->ItemIndex();
    // Same scheme for the text style, rows from ltsPlain to ltsXAndPercent.
    if (CanWrite() && row >= ltsPlain && row <= ltsXAndPercent)
        TheLegend->SetTextStyle(static_cast<TLegendTextStyle>(row));
}

void TFormRirLegend::EVertSpacingChange(TObject*)
{
    // The value comes from the up-down's position, not from the edit's text.
    if (CanWrite())
        TheLegend->SetVertSpacing(UDVertSpacing->Position());
}

void TFormRirLegend::CBFontColorClick(TObject*)
{
    if (CanWrite())
        TheLegend->SetFontSeriesColor(CBFontColor->Checked());
}

void TFormRirLegend::CBCheckBoxesChange(TObject*)
{
    const int row = CBCheckBoxes->ItemIndex();
    // Row -1, no selection, writes nothing.
    if (!CanWrite() || row < 0)
        return;
    TheLegend->SetCheckBoxes(row > 0);
    // "No check boxes" keeps the style: ticking boxes on again brings back the style chosen before.
    if (row > 0)
        TheLegend->SetCheckBoxesStyle(row == 1 ? cbsCheck : cbsRadio);
}

// ---------------------------------------------------------------------------------------------------
// Position

void TFormRirLegend::RGPositionClick(TObject*)
{
    const int row = RGPosition->ItemIndex();
    // Rows are cast to the alignment, in order from laLeft to laBottom; anything else is ignored.
    if (!CanWrite() || row < laLeft || row > laBottom)
        return;
    TheLegend->SetAlignment(static_cast<TLegendAlignment>(row));
    // The margin field edits the other margin once the legend turns between vertical and horizontal.
    EnableMarginControls();
}

void TFormRirLegend::CBResizeChartClick(TObject*)
{
    if (CanWrite())
        TheLegend->SetResizeChart(CBResizeChart->Checked());
}

void TFormRirLegend::SETopPosChange(TObject*)
{
    if (CanWrite())
        TheLegend->SetTopPos(UDTopPos->Position());
}

void TFormRirLegend::SEMarginChange(TObject*)
{
    if (!CanWrite())
        return;
    // Same vertical test as EnableMarginControls, so the field and the margin it writes stay the
    // same one.
    if (TheLegend->GetVertical())
        TheLegend->SetHorizMargin(UDMargin->Position());
    else
        TheLegend->SetVertMargin(UDMargin->Position());
}

void TFormRirLegend::CBCustPosClick(TObject*)
{
    if (!CanWrite())
        return;
    TheLegend->SetCustomPosition(CBCustPos->Checked());
    // The legend's value is read back rather than the box's, so the follow-up steps go by what the
    // legend holds.
    if (TheLegend->CustomPosition()) {
        // A custom position turns chart resizing off; the box is unticked under ChangingControls
        // so CBResizeChartClick does not write it a second time.
        TheLegend->SetResizeChart(false);
        const bool was = ChangingControls;
        ChangingControls = true;
        CBResizeChart->SetChecked(false);
        ChangingControls = was;
    }
    // Switches the enabled controls over and reloads left and top when custom.
    EnableCustomPosition();
}

void TFormRirLegend::ECustLeftChange(TObject*)
{
    // Without a custom position the left value is not written even if the field changes.
    if (CanWrite() && TheLegend->CustomPosition())
        TheLegend->SetLeft(UDLeft->Position());
}

void TFormRirLegend::ECustTopChange(TObject*)
{
    // Same rule for the top value.
    if (CanWrite() && TheLegend->CustomPosition())
        TheLegend->SetTop(UDTop->Position());
}

// ---------------------------------------------------------------------------------------------------
// Symbols

void TFormRirLegend::SEColWiChange(TObject*)
{
    if (CanWrite())
        TheLegend->Symbol()->SetWidth(UDColWi->Position());
}

void TFormRirLegend::CBColWUnitsChange(TObject*)
{
    const int row = CBColWUnits->ItemIndex();
    // Rows map in order from lcsPercent to lcsPixels.
    if (CanWrite() && row >= lcsPercent && row <= lcsPixels)
        TheLegend->Symbol()->SetWidthUnits(static_cast<TLegendSymbolSize>(row));
}

void TFormRirLegend::CBSymbolPosChange(TObject*)
{
    const int row = CBSymbolPos->ItemIndex();
    // Rows map in order from spLeft to spRight.
    if (CanWrite() && row >= spLeft && row <= spRight)
        TheLegend->Symbol()->SetPosition(static_cast<TLegendSymbolPosition>(row));
}

void TFormRirLegend::CBContinuousClick(TObject*)
{
    if (CanWrite())
        TheLegend->Symbol()->SetContinuous(CBContinuous->Checked());
}

void TFormRirLegend::CBVisibleClick(TObject*)
{
    if (CanWrite())
        TheLegend->Symbol()->SetVisible(CBVisible->Checked());
}

void TFormRirLegend::CBSquaredClick(TObject*)
{
    if (!CanWrite())
        return;
    TheLegend->Symbol()->SetSquared(CBSquared->Checked());
    // A squared symbol takes no width, so the width field follows the new setting.
    EnableWidthControls();
}

void TFormRirLegend::CBSymPenClick(TObject*)
{
    if (!CanWrite())
        return;
    TheLegend->Symbol()->SetDefaultPen(CBSymPen->Checked());
    // The pen button follows the box, as in FormShow.
    BSymPen->SetEnabled(!CBSymPen->Checked());
}

// ---------------------------------------------------------------------------------------------------
// Title

void TFormRirLegend::MemoTextChange(TObject*)
{
    // Each memo line becomes one title line.
    if (CanWrite())
        TheLegend->Title()->SetText(MemoText->Lines());
}

void TFormRirLegend::CBTextAlignChange(TObject*)
{
    const int row = CBTextAlign->ItemIndex();
    // Any row from 0 up is passed on to RirRowAlignment.
    if (CanWrite() && row >= 0)
        TheLegend->Title()->SetTextAlignment(RirRowAlignment(row));
}

void TFormRirLegend::CBTitleVisibleClick(TObject*)
{
    if (CanWrite())
        TheLegend->Title()->SetVisible(CBTitleVisible->Checked());
}

void InitializeRirEdiLege()
{
    // Registers the page class so it can be found by its class name.
    RegisterClassesOf<TFormRirLegend>();
}

void FinalizeRirEdiLege()
{
    // Removes the registration made by InitializeRirEdiLege.
    UnRegisterClass(TFormRirLegend::StaticClass());
}
