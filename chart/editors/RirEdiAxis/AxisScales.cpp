// The Scales tab: visibility, automatic and fixed limits, logarithmic scale, desired increment.

#include "chart/editors/RirEdiAxis.h"

#include "chart/editors/RirAxMaxMin.h"
#include "chart/editors/RirAxisIncr.h"
#include "chart/editors/RirEdiAxis/AxisPageImpl.h"
#include "chart/engine/Chart.h"
#include "chart/engine/RirConst.h"
#include "platform/rtl/DateUtils.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double E = std::numbers::e;

// The base box shows 15 significant digits: a base within this of e is e.
bool IsE(double Base)
{
    return std::fabs(Base - E) <= 1e-12;
}

AnsiString LimitText(TChartAxis* Axis, double Value)
{
    if (Axis->IsDateTime())
        return Value < 1 ? TimeToStr(Value) : DateTimeToStr(Value);
    return FormatFloat(Axis->AxisValuesFormat(), Value);
}

AnsiString AxisName(TChartAxis* Axis)
{
    auto* chart = dynamic_cast<TCustomChart*>(Axis->ParentChart());
    return chart ? chart->AxisTitleOrName(Axis) : AnsiString();
}

} // namespace

void TFormRirAxis::SetAxisScales()
{
    if (!TheAxis)
        return;
    AxisPage::Filling fill(FFilling);
    const bool dateTime = TheAxis->IsDateTime();
    LAxisIncre->SetCaption(GetIncrementText(
        this, TheAxis->Increment(), dateTime, TheAxis->ExactDateTime(), TheAxis->AxisValuesFormat()));
    LAxisMin->SetCaption(LimitText(TheAxis, TheAxis->Minimum()));
    LAxisMax->SetCaption(LimitText(TheAxis, TheAxis->Maximum()));
    SettingScales = true;
    CBAutomatic->SetChecked(TheAxis->Automatic());
    CBAutoMax->SetChecked(TheAxis->AutomaticMaximum());
    CBAutoMin->SetChecked(TheAxis->AutomaticMinimum());
    UDMaxOff->SetPosition(TheAxis->MaximumOffset());
    UDMinOff->SetPosition(TheAxis->MinimumOffset());
    SettingScales = false;
    CBLogarithmic->SetChecked(TheAxis->Logarithmic());
    CBLogarithmic->SetEnabled(!TheAxis->IsDepthAxis);
    LogE->SetChecked(IsE(TheAxis->LogarithmicBase()));
    ELogBase->SetText(FloatToStr(TheAxis->LogarithmicBase()));
    EnableLogBaseControls();
    CBInverted->SetChecked(TheAxis->Inverted());
    CBVisible->SetChecked(TheAxis->Visible());
}

void TFormRirAxis::EnableLogBaseControls()
{
    ELogBase->SetEnabled(CBLogarithmic->Checked() && CBLogarithmic->Enabled());
    LogE->SetEnabled(ELogBase->Enabled());
}

void TFormRirAxis::CBVisibleClick(TObject*)
{
    if (CanClick())
        TheAxis->SetVisible(CBVisible->Checked());
}

void TFormRirAxis::CBInvertedClick(TObject*)
{
    if (CanClick())
        TheAxis->SetInverted(CBInverted->Checked());
}

void TFormRirAxis::CBAutomaticClick(TObject*)
{
    if (SettingScales || !CanClick())
        return;
    TheAxis->SetAutomatic(CBAutomatic->Checked());
    if (!TheAxis->Automatic()) {
        TheAxis->SetAutomaticMaximum(false);
        TheAxis->SetAutomaticMinimum(false);
    } else
        TheAxis->AdjustMaxMin();
    SetAxisScales();
}

void TFormRirAxis::CBAutoMaxClick(TObject* Sender)
{
    if (SettingScales || !CanClick())
        return;
    if (Sender == CBAutoMin)
        TheAxis->SetAutomaticMinimum(CBAutoMin->Checked());
    else
        TheAxis->SetAutomaticMaximum(CBAutoMax->Checked());
    TheAxis->AdjustMaxMin();
    SetAxisScales();
}

void TFormRirAxis::EditAxisMaxMin(const AnsiString& ATitle, TCheckBox* ACheckBox, bool IsMax)
{
    if (!TheAxis)
        return;
    std::unique_ptr<TAxisMaxMin> dialog(CreateForm<TAxisMaxMin>(this));
    dialog->SetCaption(ATitle + " " + AxisName(TheAxis));
    dialog->IsDateTime = TheAxis->IsDateTime();
    dialog->MaxMin = IsMax ? TheAxis->Maximum() : TheAxis->Minimum();
    RirTranslateControl(dialog.get());
    if (dialog->ShowModal() != mrOk || !TheAxis)
        return;
    if (IsMax)
        TheAxis->SetMaximum(dialog->MaxMin);
    else
        TheAxis->SetMinimum(dialog->MaxMin);
    {
        // The box follows the value the user fixed; the limit is written below whether or not the
        // box was ticked, so its handler stays out.
        AxisPage::Filling fill(FFilling);
        ACheckBox->SetChecked(false);
    }
    if (IsMax)
        TheAxis->SetAutomaticMaximum(false);
    else
        TheAxis->SetAutomaticMinimum(false);
    TheAxis->AdjustMaxMin();
    SetAxisScales();
}

void TFormRirAxis::BAxisMaxClick(TObject*)
{
    EditAxisMaxMin(RirMsg_Maximum, CBAutoMax, true);
}

void TFormRirAxis::BAxisMinClick(TObject*)
{
    EditAxisMaxMin(RirMsg_Minimum, CBAutoMin, false);
}

void TFormRirAxis::BIncreClick(TObject*)
{
    if (!TheAxis)
        return;
    std::unique_ptr<TAxisIncrement> dialog(CreateForm<TAxisIncrement>(this));
    dialog->SetCaption(Format(RirMsg_DesiredIncrement, AxisName(TheAxis)));
    dialog->IsDateTime = TheAxis->IsDateTime();
    dialog->ExactDateTime = TheAxis->ExactDateTime();
    dialog->Increment = TheAxis->Increment();
    dialog->IStep = FindDateTimeStep(TheAxis->Increment());
    RirTranslateControl(dialog.get());
    if (dialog->ShowModal() != mrOk || !TheAxis)
        return;
    TheAxis->SetIncrement(dialog->Increment);
    // Only date-time axes have exact steps; the dialog of a number axis always answers "not exact",
    // which would otherwise rewrite a setting the user never saw.
    if (dialog->IsDateTime)
        TheAxis->SetExactDateTime(dialog->ExactDateTime);
    SetAxisScales();
}

void TFormRirAxis::EMinOffChange(TObject*)
{
    if (CanWrite())
        TheAxis->SetMinimumOffset(UDMinOff->Position());
}

void TFormRirAxis::EMaxOffChange(TObject*)
{
    if (CanWrite())
        TheAxis->SetMaximumOffset(UDMaxOff->Position());
}

void TFormRirAxis::CBLogarithmicClick(TObject*)
{
    if (!CanClick())
        return;
    try {
        TheAxis->SetLogarithmic(CBLogarithmic->Checked());
    } catch (...) {
        // The axis stays linear: so does the box, before the message is shown.
        AxisPage::Filling fill(FFilling);
        CBLogarithmic->SetChecked(TheAxis->Logarithmic());
        EnableLogBaseControls();
        throw;
    }
    EnableLogBaseControls();
}

void TFormRirAxis::ELogBaseChange(TObject*)
{
    if (!CanWrite())
        return;
    const double old = TheAxis->LogarithmicBase();
    double base = StrToFloatDef(ELogBase->Text(), old);
    // 0 and 1 have no logarithms; the axis refuses them and bases below 0, and a half-typed entry
    // must not raise a message at every key.
    if (!std::isfinite(base) || base <= 0 || base == 1)
        return;
    if (IsE(base))
        base = E;
    // The box shows the base to 15 digits only: the same text keeps the exact base.
    if (std::fabs(base - old) > 1e-15 * std::fabs(old))
        TheAxis->SetLogarithmicBase(base);
    AxisPage::Filling fill(FFilling);
    const bool isE = IsE(TheAxis->LogarithmicBase());
    LogE->SetChecked(isE);
    LogE->SetEnabled(!isE);
}

void TFormRirAxis::LogEClick(TObject*)
{
    if (!CanClick() || !LogE->Checked())
        return;
    ELogBase->SetText(FloatToStr(E));
    LogE->SetEnabled(false);
}
