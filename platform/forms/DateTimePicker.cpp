/*
 * A date or time picker control backed by a Qt date-time edit, with FDateTime holding the value.
 * Each setter stores its field and calls Apply, which pushes kind, format and value into the
 * native edit with its signals blocked, so a change made from code raises no OnChange. Changes the
 * user makes come back through the edit's change signal to NativeChanged, which stores the value
 * and fires OnChange only when it differs.
 */
#include "platform/forms/DateTimePicker.h"

#include "platform/forms/QtForms.h"

#include <QDateTimeEdit>

#include <cmath>

namespace {
// These name tables are indexed by enum value, and their counts are given by hand.
const char* const kKindNames[] = {"dtkDate", "dtkTime"};
const TEnumInfo kKindInfo {kKindNames, 2};
const char* const kDateFormatNames[] = {"dfShort", "dfLong"};
const TEnumInfo kDateFormatInfo {kDateFormatNames, 2};

// Goes through calendar fields in both directions, so a value round-trips to the millisecond.
QDateTime ToQDateTime(TDateTime value)
{
    int year, month, day, hour, min, sec, msec;
    DecodeDateTime(value, year, month, day, hour, min, sec, msec);
    return QDateTime(QDate(year, month, day), QTime(hour, min, sec, msec));
}

TDateTime FromQDateTime(const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}
} // namespace

KELVANOR_PUBLISHED(TDateTimePicker)
{
    p.Property("Kind", &TDateTimePicker::Kind, &TDateTimePicker::SetKind, &kKindInfo).Default(dtkDate);
    p.Property("DateFormat", &TDateTimePicker::DateFormat, &TDateTimePicker::SetDateFormat, &kDateFormatInfo)
        .Default(dfShort);
    p.Property("DateTime", &TDateTimePicker::DateTime, &TDateTimePicker::SetDateTime);
    p.Property("Checked", &TDateTimePicker::Checked, &TDateTimePicker::SetChecked).Default(true);
    p.Event("OnChange", &TDateTimePicker::OnChange);
    p.Event("OnContextPopup", &TDateTimePicker::OnContextPopup);
}

TDateTimePicker::TDateTimePicker(TComponent* AOwner)
    : TWinControl(AOwner)
{
    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
    SetBounds(0, 0, 186, 21);
    FDateTime = Now();
}

void TDateTimePicker::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* edit = new TPeer<QDateTimeEdit>(impl.get());
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit,
        [this](const QDateTime& value) { Guarded([&] { NativeChanged(FromQDateTime(value)); }); });
    impl->Widget = edit;
    TControlAccess::SetImpl(this, std::move(impl));
    // The new peer shows the current kind, format and value right away.
    Apply();
}

void TDateTimePicker::Apply()
{
    auto* edit = qobject_cast<QDateTimeEdit*>(Impl()->Widget.data());
    // Before the peer exists, a setter only stores its field, and the Apply in CreatePeer pushes
    // it later.
    if (!edit)
        return;
    // Without the blocker, setDateTime below would emit dateTimeChanged and echo the value back
    // into NativeChanged.
    QSignalBlocker block(edit);
    // The program's own formats, never the locale's.
    if (FKind == dtkDate) {
        edit->setDisplayFormat(FDateFormat == dfLong ? "dddd, d. MMMM yyyy" : "dd.MM.yyyy");
        edit->setCalendarPopup(true);
    } else {
        edit->setDisplayFormat("HH:mm:ss");
        edit->setCalendarPopup(false);
    }
    edit->setDateTime(ToQDateTime(FDateTime));
}

void TDateTimePicker::SetKind(TDateTimeKind value)
{
    FKind = value;
    Apply();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat value)
{
    FDateFormat = value;
    Apply();
}

void TDateTimePicker::SetDateTime(TDateTime value)
{
    FDateTime = value;
    Apply();
}

void TDateTimePicker::SetDate(TDateTime value)
{
    // The day of the new value with the time of day kept (the sign of the day decides the direction).
    const TDateTime day = std::trunc(value);
    // The fraction takes the day's sign, so for a negative day the time is subtracted: day -2 with
    // time 0.25 gives -2.25, and day 45123 with time 0.75 gives 45123.75.
    const double time = std::fabs(FDateTime - std::trunc(FDateTime));
    SetDateTime(day >= 0 ? day + time : day - time);
}

void TDateTimePicker::SetTime(TDateTime value)
{
    const TDateTime day = std::trunc(FDateTime);
    // The same combination as SetDate, but with the stored day kept and the time of day taken from
    // the new value.
    const double time = std::fabs(value - std::trunc(value));
    SetDateTime(day >= 0 ? day + time : day - time);
}

void TDateTimePicker::NativeChanged(TDateTime value)
{
    // Equal values are ignored, so an edit that reports the stored value raises no OnChange.
    if (value == FDateTime)
        return;
    FDateTime = value;
    OnChange(this);
}
