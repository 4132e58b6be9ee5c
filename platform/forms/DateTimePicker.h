#pragma once

// A date or time field with a drop-down calendar (date) or arrows (time). Its value is a TDateTime:
// the date picker keeps the day and its time of day, the time picker the time and its day.

#include "platform/forms/Controls.h"
#include "platform/rtl/DateUtils.h"

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateFormat { dfShort, dfLong };

class TDateTimePicker : public TWinControl {
    KELVANOR_CLASS(TDateTimePicker, TWinControl)
public:
    explicit TDateTimePicker(TComponent* AOwner);

    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind value);
    TDTDateFormat DateFormat() const { return FDateFormat; }
    void SetDateFormat(TDTDateFormat value);
    TDateTime DateTime() const { return FDateTime; }
    void SetDateTime(TDateTime value);
    // The day (time of day 00:00) and the time of day (day 0) of the value.
    TDateTime Date() const { return DateOf(FDateTime); }
    void SetDate(TDateTime value);
    TDateTime Time() const { return TimeOf(FDateTime); }
    void SetTime(TDateTime value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value) { FChecked = value; }

    TNotifyEvent OnChange;
    Event<void(TObject* Sender, TPoint MousePos, bool& Handled)> OnContextPopup;

    // Internal: the user changed the value in the native field.
    void NativeChanged(TDateTime value);

protected:
    void CreatePeer() override;

private:
    void Apply();
    TDateTimeKind FKind = dtkDate;
    TDTDateFormat FDateFormat = dfShort;
    TDateTime FDateTime = 0;
    bool FChecked = true;
};
