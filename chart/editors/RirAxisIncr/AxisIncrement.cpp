/*
 * Runs the dialog that edits an axis increment and holds the text helpers that convert increments
 * to and from text. On a date-time axis the user either picks a standard step, where `IStep`
 * indexes both the `CBSteps` rows and the `DateTimeStep` table, or types a custom span. On a
 * numeric axis only the custom edit is shown, and `FormShow` lays it out on the buttons' line.
 * `BOkClick` reads the active choice into `Increment` and sets `mrOk` only when the value converts
 * and is not negative. `FUpdating` brackets each programmatic change of `CBExact`, so that
 * `CBExactClick` ignores it.
 */
#include "chart/editors/RirAxisIncr.h"

#include "chart/engine/RirButtons.h"
#include "chart/engine/RirConst.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/DateUtils.h"

#include <cctype>
#include <cmath>
#include <memory>

// Publishes each handler under its own name, so that events of the loaded form can refer to it.
KELVANOR_PUBLISHED(TAxisIncrement)
{
    p.Method("FormShow", &TAxisIncrement::FormShow);
    p.Method("RadioGroup1Click", &TAxisIncrement::RadioGroup1Click);
    p.Method("CBExactClick", &TAxisIncrement::CBExactClick);
    p.Method("CBStepsChange", &TAxisIncrement::CBStepsChange);
    p.Method("BOkClick", &TAxisIncrement::BOkClick);
}

namespace {

enum { ChoiceStandard = 0, ChoiceCustom = 1 };

void FocusIfPossible(TWinControl* Control)
{
    if (Control->CanFocus())
        Control->SetFocus();
}

// Digits with an optional sign, "." as decimal point and an exponent: the notation a number takes
// whatever the system's decimal separator is.
bool IsPlainDotNumber(const std::string& s)
{
    // Example: "+1.5e-3" passes the sign, then "1", ".", "5" (two digits), then "e", "-", "3", and
    // ends at the last character, so it is true. "." (no digits) and "2e" (no exponent digits) are
    // false.
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == s.size();
}

// The number conversion refuses what no axis can take: "NAN" and "INF" would leave the label step
// search without an end.
double FiniteNumber(const AnsiString& Text, const TFormatSettings& Settings = FormatSettings)
{
    const double v = StrToFloat(Text, Settings);
    if (!std::isfinite(v))
        throw EConvertError("'" + Text + "' is not a valid floating point value");
    return v;
}

} // namespace

TAxisIncrement::TAxisIncrement(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    RadioGroup1 = FindChild<TRadioGroup>(this, "RadioGroup1");
    CBSteps = FindChild<TComboBox>(this, "CBSteps");
    Label1 = FindChild<TLabel>(this, "Label1");
    ECustom = FindChild<TEdit>(this, "ECustom");
    CBExact = FindChild<TCheckBox>(this, "CBExact");
    BOk = FindChild<TButton>(this, "BOk");
    BCancel = FindChild<TButton>(this, "BCancel");
    CBSteps->ItemsChanged();
}

void TAxisIncrement::SetEditText()
{
    // Numeric text is set by `FormShow` with `FloatToStr`; only date-time text goes through here.
    if (IsDateTime)
        ECustom->SetText(RirDateTimeIncrementText(Increment));
}

void TAxisIncrement::FormShow(TObject*)
{
    // `SetChecked` fires `CBExactClick`; the flag keeps that handler from switching to the custom
    // choice while the box is being filled.
    FUpdating = true;
    CBExact->SetVisible(IsDateTime);
    CBExact->SetChecked(ExactDateTime);
    FUpdating = false;
    if (IsDateTime) {
        ECustom->SetHint(RirMsg_EnterDateTime);
        SetEditText();
        // A standard step is offered only when the increment was marked exact and matched a table
        // entry; otherwise the increment is shown as custom text.
        if (ExactDateTime && IStep != dtNone) {
            RadioGroup1->SetItemIndex(ChoiceStandard);
            TakeStandard();
            CBSteps->SetItemIndex(IStep);
            ECustom->SetText(AnsiString());
            ECustom->SetEnabled(false);
            FocusIfPossible(CBSteps);
        } else {
            RadioGroup1->SetItemIndex(ChoiceCustom);
            TakeCustom();
            CBSteps->SetItemIndex(-1);
        }
    } else {
        CBSteps->SetVisible(false);
        RadioGroup1->SetVisible(false);
        RadioGroup1->SetItemIndex(ChoiceCustom);
        TakeCustom();
        ECustom->SetHint(AnsiString());
        ECustom->SetText(FloatToStr(Increment));
        // Without the step choices the edit sits on the buttons' line, which moves to the top.
        const int top = RadioGroup1->Top();
        BOk->SetTop(top);
        BCancel->SetTop(top);
        // Centres the edit vertically on the buttons and stretches it up to 8 pixels before OK.
        // For example, a button 25 high and an edit 21 high put the edit at top + 2.
        ECustom->SetBounds(ECustom->Left(), top + (BOk->Height() - ECustom->Height()) / 2,
            BOk->Left() - 8 - ECustom->Left(), ECustom->Height());
        Label1->SetTop(ECustom->Top() + (ECustom->Height() - Label1->Height()) / 2);
        // Leaves an 8-pixel margin under the buttons.
        SetClientHeight(top + BOk->Height() + 8);
        FocusIfPossible(ECustom);
    }
}

void TAxisIncrement::TakeStandard()
{
    ECustom->SetEnabled(false);
    FUpdating = true;
    CBExact->SetChecked(true);
    FUpdating = false;
    CBExact->SetEnabled(true);
    ExactDateTime = true;
    CBSteps->SetEnabled(true);
    // With no step chosen yet, row 0 is shown, but `IStep` stays `dtNone`; `BOkClick` reads the
    // row from the combo, so the shown row is what gets taken.
    CBSteps->SetItemIndex(IStep == dtNone ? 0 : static_cast<int>(IStep));
    FocusIfPossible(CBSteps);
}

void TAxisIncrement::TakeCustom()
{
    ECustom->SetEnabled(true);
    FUpdating = true;
    CBExact->SetChecked(false);
    FUpdating = false;
    // Once the choice is custom, exact can come back only by choosing Standard, because the box is
    // disabled here.
    CBExact->SetEnabled(false);
    ExactDateTime = false;
    CBSteps->SetEnabled(false);
    // Refreshes the edit from `Increment`, which replaces whatever the user had typed before.
    SetEditText();
    FocusIfPossible(ECustom);
}

void TAxisIncrement::RadioGroup1Click(TObject*)
{
    // Indices other than the two choices (such as -1) change nothing.
    if (RadioGroup1->ItemIndex() == ChoiceStandard)
        TakeStandard();
    else if (RadioGroup1->ItemIndex() == ChoiceCustom)
        TakeCustom();
}

void TAxisIncrement::CBExactClick(TObject*)
{
    if (FUpdating)
        return;
    ExactDateTime = CBExact->Checked();
    // Checking the box only sets the flag; unchecking it moves to the custom choice.
    if (!ExactDateTime) {
        RadioGroup1->SetItemIndex(ChoiceCustom);
        TakeCustom();
    }
}

void TAxisIncrement::CBStepsChange(TObject*)
{
    const int row = CBSteps->ItemIndex();
    // -1 (no selection) and any row at or past `dtNone` leave `IStep` unchanged.
    if (row >= 0 && row < dtNone)
        IStep = static_cast<TDateTimeStep>(row);
}

double TAxisIncrement::ParseCustom() const
{
    if (!IsDateTime)
        return FiniteNumber(ECustom->Text());
    return RirStrToDateTimeIncrement(ECustom->Text());
}

void TAxisIncrement::BOkClick(TObject*)
{
    try {
        double value = Increment;
        if (IsDateTime && RadioGroup1->ItemIndex() == ChoiceStandard) {
            const int row = CBSteps->ItemIndex();
            // `EConvertError` makes the no-step case take the same message path as a text that
            // fails to convert.
            if (row < 0 || row >= dtNone)
                throw EConvertError(RirMsg_EnterDateTime);
            IStep = static_cast<TDateTimeStep>(row);
            value = DateTimeStep[IStep];
        } else {
            value = ParseCustom();
        }
        // The axis refuses a negative step; said here, the user can still correct it.
        if (value < 0)
            throw EConvertError(RirMsg_AxisIncrementNeg);
        // `Increment` changes only on success. Zero is accepted.
        Increment = value;
        SetModalResult(mrOk);
    } catch (const Exception& e) {
        // Any conversion error lands here; `ModalResult` stays unset, so the dialog remains open
        // for correction.
        RirShowIncorrect(e.Message);
    }
}

// ---------------------------------------------------------------------------------------------------

double RirStrToDateTimeIncrement(const AnsiString& Text)
{
    // Formats are tried in order. Example: "2 12:00:00" is 2 days plus the time 12:00:00, which is
    // 0.5 of a day, giving 2.5. The day count is read in the system's number format.
    const AnsiString s = Text.Trim();
    const std::string& str = s.str();
    const size_t blank = str.find(' ');
    if (blank != std::string::npos) {
        const double days = FiniteNumber(AnsiString(str.substr(0, blank)));
        return days + StrToTime(AnsiString(str.substr(blank + 1)).Trim());
    }
    // Dot notation is tried before the time so that "0.25" reads as a quarter of a day, whatever
    // the system's decimal separator is.
    if (IsPlainDotNumber(str)) {
        TFormatSettings dot = FormatSettings;
        dot.DecimalSeparator = '.';
        return FiniteNumber(s, dot);
    }
    TDateTime time = 0;
    if (TryStrToTime(s, time))
        return time;
    // As the last resort, the text is read in the system's number format; a failure there raises
    // the caller's conversion error.
    return FiniteNumber(s);
}

AnsiString RirDateTimeIncrementText(double Increment)
{
    // The negated test also catches NaN, so zero, negative and NaN all show one second.
    if (!(Increment > 0))
        return TimeToStr(DateTimeStep[dtOneSecond]);
    if (Increment < 1)
        return TimeToStr(Increment);
    const double days = std::floor(Increment);
    // Below 1e15 the day count is printed as an integer, without an exponent. The "days time" form
    // matches the first branch of `RirStrToDateTimeIncrement`, so the text reads back.
    AnsiString s = days < 1e15 ? IntToStr(Trunc(days)) : FloatToStr(days);
    const double fraction = Increment - days;
    if (fraction > 0)
        s += " " + TimeToStr(fraction);
    return s;
}

AnsiString GetIncrementText(
    TComponent* Owner, double Increment, bool IsDateTime, bool ExactDateTime, const AnsiString& Format)
{
    if (!IsDateTime)
        return FormatFloat(Format, Increment);
    if (ExactDateTime) {
        const TDateTimeStep step = FindDateTimeStep(Increment);
        if (step != dtNone) {
            // The form lives for this call only, so it belongs to no one: under the owner it would
            // clash by name with the owner's own increment dialog, open while the page refreshes.
            (void)Owner;
            std::unique_ptr<TAxisIncrement> form(new TAxisIncrement(nullptr));
            // The row text of `CBSteps` is the step's display name. The form is destroyed when
            // `form` goes out of scope.
            return form->CBSteps->Items()->Get(step);
        }
    }
    return RirDateTimeIncrementText(Increment);
}

void RirShowIncorrect(const AnsiString& Reason)
{
    const AnsiString text = Format(RirMsg_IncorrectMaxMinValue, Reason);
    // Uses the application's message box when there is an application object, and the stand-alone
    // dialog otherwise.
    if (Application)
        Application->MessageBox(text, AnsiString(), MB_OK);
    else
        MessageDlg(text, mtError, TMsgDlgButtons {mbOK});
}

void InitializeRirAxisIncr()
{
    RegisterClassesOf<TAxisIncrement>();
}

void FinalizeRirAxisIncr()
{
    UnRegisterClass(TAxisIncrement::StaticClass());
}
