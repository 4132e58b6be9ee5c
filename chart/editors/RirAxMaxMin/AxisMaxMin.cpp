/*
 * Shows one axis limit for editing and, on OK, parses it back into MaxMin. On a date-time axis
 * EMaximum holds the date part and EMinimum the time part. A limit below 1 has no date part, so
 * the date field is hidden and only the time is read back. Otherwise only EMaximum is used, as a
 * plain number.
 */
#include "chart/editors/RirAxMaxMin.h"

#include "chart/editors/RirAxisIncr.h"
#include "platform/rtl/DateUtils.h"

#include <cmath>

KELVANOR_PUBLISHED(TAxisMaxMin)
{
    p.Method("FormShow", &TAxisMaxMin::FormShow);
    p.Method("BitBtn1Click", &TAxisMaxMin::BitBtn1Click);
}

TAxisMaxMin::TAxisMaxMin(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    Label1 = FindChild<TLabel>(this, "Label1");
    EMaximum = FindChild<TEdit>(this, "EMaximum");
    Label2 = FindChild<TLabel>(this, "Label2");
    EMinimum = FindChild<TEdit>(this, "EMinimum");
    BitBtn1 = FindChild<TBitBtn>(this, "BitBtn1");
    BitBtn2 = FindChild<TBitBtn>(this, "BitBtn2");
}

void TAxisMaxMin::FormShow(TObject*)
{
    if (IsDateTime) {
        // For example, 0.25 hides the date field and shows only its time, while 45000.5 shows
        // both.
        if (MaxMin >= 1)
            EMaximum->SetText(DateToStr(MaxMin));
        else {
            Label1->SetVisible(false);
            EMaximum->SetVisible(false);
        }
        EMinimum->SetText(TimeToStr(MaxMin));
    } else {
        EMaximum->SetHint(AnsiString());
        EMinimum->SetHint(AnsiString());
        Label1->SetCaption("Value:");
        EMaximum->SetText(FloatToStr(MaxMin));
        Label2->SetVisible(false);
        EMinimum->SetVisible(false);
    }
}

void TAxisMaxMin::BitBtn1Click(TObject*)
{
    try {
        double value;
        if (!IsDateTime)
            value = StrToFloat(EMaximum->Text());
        else if (EMaximum->Visible())
            value = StrToDateTime(EMaximum->Text().Trim() + " " + EMinimum->Text().Trim());
        else
            value = StrToTime(EMinimum->Text().Trim());
        // "NAN" and "INF" convert, but an axis cannot be scaled to them.
        if (!std::isfinite(value))
            throw EConvertError("'" + EMaximum->Text() + "' is not a valid floating point value");
        MaxMin = value;
        SetModalResult(mrOk);
    } catch (const Exception& e) {
        RirShowIncorrect(e.Message);
    }
}

void InitializeRirAxMaxMin()
{
    RegisterClassesOf<TAxisMaxMin>();
}

void FinalizeRirAxMaxMin()
{
    UnRegisterClass(TAxisMaxMin::StaticClass());
}
