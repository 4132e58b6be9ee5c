/*
 * Edits the text that formats axis labels and marks in a modal dialog. Change puts the incoming
 * format in FFormat, shows the form and, on OK, answers TheFormat, which rebuilds the text from
 * the controls. FormShow reads FFormat the other way: an exact entry of the date or geographic
 * list selects that kind, and anything else is taken apart as a number pattern, with leftovers
 * sending it to the custom box. The Updating flag silences RadioGroup1Click and RBIntegerClick
 * while the dialog ticks its own radio buttons, and TickKind keeps it raised across nested calls.
 */
#include "chart/editors/RirFormatting.h"

#include "chart/engine/RirProcs.h"
#include "platform/rtl/SysUtils.h"

#include <memory>

// FormShow reloads these into CBGeo on every show, so a format equal to one of them opens as
// geographic.
const char* const RirGeoFormats[8] = {
    "ddd\xB0 mm' ss\".zzz",
    "ddd mm' ss\".zzz",
    "ddd deg mm' ss\".zzz",
    "ddd mm ss.zzz",
    "ddd mm ss",
    "ddd mm",
    "ddd\xB0",
    "ddd",
};

namespace {
// The most digits the up-downs hold on either side of the decimal point.
constexpr int MaxDigits = 20;

// Patterns are told apart by case ("MM" is not "mm"), unlike the lists' own search.
int IndexOfExact(TStrings* Items, const AnsiString& S)
{
    // Linear scan with a case-sensitive compare; -1 when no item is equal.
    for (int i = 0; i < Items->Count(); ++i)
        if (Items->Get(i) == S)
            return i;
    return -1;
}

// N of zero or less gives an empty string.
AnsiString Repeat(char C, int N)
{
    AnsiString s;
    for (int i = 0; i < N; ++i)
        s += C;
    return s;
}

// Removes the first occurrence of Part; true when there was one.
bool RemoveFirst(AnsiString& S, const AnsiString& Part)
{
    if (Part.IsEmpty())
        return false;
    // Pos is 1-based and 0 when absent; e.g. S "#,##0" with Part "," gives at 2 and leaves "###0".
    const int at = S.Pos(Part);
    if (at == 0)
        return false;
    S.Delete(at, Part.Length());
    return true;
}
} // namespace

KELVANOR_PUBLISHED(TFormatEditor)
{
    p.Method("FormShow", &TFormatEditor::FormShow);
    p.Method("RadioGroup1Click", &TFormatEditor::RadioGroup1Click);
    p.Method("RBIntegerClick", &TFormatEditor::RBIntegerClick);
    p.Method("CBPercentClick", &TFormatEditor::CBPercentClick);
    p.Method("CBThousandsClick", &TFormatEditor::CBThousandsClick);
    p.Method("CBCurrencyClick", &TFormatEditor::CBCurrencyClick);
    p.Method("CBDateChange", &TFormatEditor::CBDateChange);
    p.Method("CBCustomChange", &TFormatEditor::CBCustomChange);
    p.Method("CBGeoChange", &TFormatEditor::CBGeoChange);
}

TFormatEditor::TFormatEditor(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    RBInteger = FindChild<TRadioButton>(this, "RBInteger");
    CBPercent = FindChild<TCheckBox>(this, "CBPercent");
    CBThousands = FindChild<TCheckBox>(this, "CBThousands");
    CBCurrency = FindChild<TCheckBox>(this, "CBCurrency");
    Label1 = FindChild<TLabel>(this, "Label1");
    Edit1 = FindChild<TEdit>(this, "Edit1");
    UpDown1 = FindChild<TUpDown>(this, "UpDown1");
    CBFixedDecimals = FindChild<TCheckBox>(this, "CBFixedDecimals");
    Label2 = FindChild<TLabel>(this, "Label2");
    Edit2 = FindChild<TEdit>(this, "Edit2");
    UpDown2 = FindChild<TUpDown>(this, "UpDown2");
    RBDate = FindChild<TRadioButton>(this, "RBDate");
    CBDate = FindChild<TComboBox>(this, "CBDate");
    RBCustom = FindChild<TRadioButton>(this, "RBCustom");
    CBCustom = FindChild<TComboBox>(this, "CBCustom");
    RBGeo = FindChild<TRadioButton>(this, "RBGeo");
    CBGeo = FindChild<TComboBox>(this, "CBGeo");
    Panel1 = FindChild<TPanel>(this, "Panel1");
    Button1 = FindChild<TButton>(this, "Button1");
    Button2 = FindChild<TButton>(this, "Button2");
    CBDate->ItemsChanged();
    // Seeds the date list with the locale's short date and time patterns; AddDate skips a
    // duplicate, so equal patterns are listed once.
    AddDate(FormatSettings.ShortDateFormat.ToString());
    AddDate(FormatSettings.ShortTimeFormat.ToString());
}

AnsiString TFormatEditor::Change(TComponent* AOwner, const AnsiString& AFormat, bool IsDateTime)
{
    // The form is freed on every return path.
    std::unique_ptr<TFormatEditor> form(CreateForm<TFormatEditor>(AOwner));
    form->FFormat = AFormat;
    // OK and Cancel stay whatever the values are: without them no format could be taken.
    (void)IsDateTime;
    // Cancel returns AFormat unchanged, even though the change handlers may have rewritten FFormat
    // meanwhile.
    if (form->ShowModal() == mrOk)
        return form->TheFormat();
    return AFormat;
}

void TFormatEditor::AddDate(const AnsiString& S)
{
    if (IndexOfExact(CBDate->Items(), S) < 0)
        CBDate->Items()->Add(S);
}

void TFormatEditor::AddGeo(const AnsiString& S)
{
    if (IndexOfExact(CBGeo->Items(), S) < 0)
        CBGeo->Items()->Add(S);
}

AnsiString TFormatEditor::NumberFormat() const
{
    AnsiString s = CBCurrency->Checked() ? FormatSettings.CurrencyString.ToString() : AnsiString();
    // UpDown2 holds the count of required integer zeros and UpDown1 the count of decimals.
    const int fixed = UpDown2->Position();
    if (fixed == 0) {
        s += CBThousands->Checked() ? "#,###" : "#";
    } else if (CBThousands->Checked()) {
        // With thousands grouping, 5 zeros give "00" + ",000" = "00,000", and 1 zero gives "#," +
        // "##" + "0" = "#,##0".
        if (fixed > 3)
            s += Repeat('0', fixed - 3) + ",000";
        else
            s += "#," + Repeat('#', 3 - fixed) + Repeat('0', fixed);
    } else {
        s += Repeat('0', fixed);
    }
    const int decimals = UpDown1->Position();
    if (decimals > 0)
        s += "." + Repeat(CBFixedDecimals->Checked() ? '0' : '#', decimals);
    if (CBPercent->Checked())
        s += "%";
    return s;
}

AnsiString TFormatEditor::TheFormat() const
{
    // The custom text wins whenever its combo is enabled, before any radio button is looked at;
    // with no kind ticked the format is empty.
    if (CBCustom->Enabled())
        return CBCustom->Text();
    if (RBInteger->Checked())
        return NumberFormat();
    if (RBDate->Checked())
        return CBDate->Text();
    if (RBGeo->Checked())
        return CBGeo->Text();
    return AnsiString();
}

void TFormatEditor::TickKind(TRadioButton* Button)
{
    // The old value is restored rather than cleared, so a call from FormShow, where Updating is
    // already true, leaves it true.
    const bool old = Updating;
    Updating = true;
    Button->SetChecked(true);
    Updating = old;
}

void TFormatEditor::ShowAsCustom(const AnsiString& S)
{
    // The text is added to the list if absent so it stays selectable, then shown and focused.
    TickKind(RBCustom);
    CBCustom->SetEnabled(true);
    if (IndexOfExact(CBCustom->Items(), S) < 0)
        CBCustom->Items()->Add(S);
    CBCustom->SetText(S);
    CBCustom->SetFocus();
}

void TFormatEditor::FormShow(TObject*)
{
    // Setting the combos' text may run their change handlers, which overwrite FFormat; incoming
    // keeps the text as it was passed in.
    const AnsiString incoming = FFormat;
    // Ticking the boxes from the format runs their handlers; the kind handler waits until the end.
    Updating = true;
    // The custom list goes back to its two samples, and the geographic list to RirGeoFormats, on
    // every show; the date list keeps what it has held since construction.
    CBCustom->Items()->Clear();
    CBCustom->Items()->Add("#.#");
    CBCustom->Items()->Add("0.0%");
    CBGeo->Items()->Clear();
    for (const char* geo : RirGeoFormats)
        CBGeo->Items()->Add(geo);

    // The date list is searched first, so a text in both lists opens as a date; only exact matches
    // count, and any other date pattern falls through to the number parse.
    if (IndexOfExact(CBDate->Items(), FFormat) >= 0) {
        CBDate->SetEnabled(true);
        AddDate(FFormat);
        CBDate->SetText(FFormat);
        CBDate->SetFocus();
        TickKind(RBDate);
    } else if (IndexOfExact(CBGeo->Items(), FFormat) >= 0) {
        CBGeo->SetEnabled(true);
        AddGeo(FFormat);
        CBGeo->SetText(FFormat);
        CBGeo->SetFocus();
        TickKind(RBGeo);
    } else {
        // Trace "#,##0.00" with no currency symbol in it: "," is removed and thousands ticked,
        // leaving "###0.00"; the dot is at 5 and two '0' follow it, so decimals is 2 and fixed
        // decimals is ticked; deleting 3 characters leaves "###0", which has 1 zero. NumberFormat
        // rebuilds the same "#,##0.00".
        AnsiString rest = FFormat;
        if (rest.Pos("%") > 0) {
            CBPercent->SetChecked(true);
            // The percent handler unticks and disables thousands and currency; the removals below
            // can tick those boxes again.
            CBPercentClick(CBPercent);
            RemoveFirst(rest, "%");
        }
        if (RemoveFirst(rest, FormatSettings.CurrencyString.ToString()))
            CBCurrency->SetChecked(true);
        if (RemoveFirst(rest, ","))
            CBThousands->SetChecked(true);
        int decimals = 0;
        if (const int dot = rest.Pos("."); dot > 0) {
            TickKind(RBInteger);
            while (dot + decimals + 1 <= rest.Length()
                && (rest[dot + decimals + 1] == '#' || rest[dot + decimals + 1] == '0'))
                ++decimals;
            // Whether the decimals are fixed is judged only by the first digit after the point.
            CBFixedDecimals->SetChecked(decimals > 0 && rest[dot + 1] == '0');
            rest.Delete(dot, decimals + 1);
        }
        int zeros = 0;
        bool custom = false;
        // '#' characters are dropped and only '0' characters are counted; any other character,
        // such as a letter, a space or a second comma or point, makes the format custom.
        for (int i = 1; i <= rest.Length(); ++i) {
            if (rest[i] == '0')
                ++zeros;
            else if (rest[i] != '#')
                custom = true;
        }
        // More digits than the up-downs hold would come back clamped: such a format stays as it
        // was typed.
        if (decimals > MaxDigits || zeros > MaxDigits)
            custom = true;
        if (custom) {
            // FFormat is put back because the handlers may have changed it while the boxes were
            // set.
            FFormat = incoming;
            ShowAsCustom(incoming);
        } else {
            UpDown1->SetPosition(decimals);
            TickKind(RBInteger);
            UpDown2->SetPosition(zeros);
        }
    }
    // RadioGroup1Click has not run during the fill, so the combos stay enabled exactly as the
    // branches above left them.
    Updating = false;
    RirTranslateControl(this);
}

void TFormatEditor::RadioGroup1Click(TObject*)
{
    // The handler does nothing while the dialog ticks its own buttons.
    if (Updating)
        return;
    // Ticking another kind unticks RBInteger here, and RBIntegerClick unticks the other three.
    if (RBDate->Checked() || RBGeo->Checked() || RBCustom->Checked())
        RBInteger->SetChecked(false);
    // Each combo is enabled only with its own kind; this is how the CBCustom test in TheFormat
    // follows RBCustom.
    CBDate->SetEnabled(RBDate->Checked());
    CBGeo->SetEnabled(RBGeo->Checked());
    CBCustom->SetEnabled(RBCustom->Checked());
    if (RBDate->Checked()) {
        Edit1->SetEnabled(false);
        UpDown1->SetEnabled(false);
        // An empty date box is filled with the locale's short date pattern.
        if (CBDate->Text().IsEmpty())
            CBDate->SetText(FormatSettings.ShortDateFormat.ToString());
        CBDate->SetFocus();
    } else if (RBGeo->Checked()) {
        Edit1->SetEnabled(false);
        UpDown1->SetEnabled(false);
        // An empty geographic box takes the first pattern in its list.
        if (CBGeo->Text().IsEmpty() && CBGeo->Items()->Count() > 0)
            CBGeo->SetText(CBGeo->Items()->Get(0));
        CBGeo->SetFocus();
    } else {
        Edit1->SetEnabled(true);
        UpDown1->SetEnabled(true);
        // Percent is left to the custom text, so its box is disabled while custom is ticked.
        CBPercent->SetEnabled(!RBCustom->Checked());
        if (RBCustom->Checked()) {
            // An empty custom box starts from the pattern the number controls describe, e.g.
            // "#,##0.00".
            if (CBCustom->Text().IsEmpty())
                CBCustom->SetText(NumberFormat());
            CBCustom->SetFocus();
        }
    }
}

void TFormatEditor::RBIntegerClick(TObject* Sender)
{
    if (Updating)
        return;
    RBDate->SetChecked(false);
    RBCustom->SetChecked(false);
    RBGeo->SetChecked(false);
    RadioGroup1Click(Sender);
}

void TFormatEditor::CBPercentClick(TObject*)
{
    const bool percent = CBPercent->Checked();
    if (percent) {
        // Percent excludes grouping and currency: ticking it unticks and disables both, and
        // unticking it enables them again without re-ticking them.
        CBThousands->SetChecked(false);
        CBCurrency->SetChecked(false);
    }
    CBThousands->SetEnabled(!percent);
    CBCurrency->SetEnabled(!percent);
}

void TFormatEditor::CBThousandsClick(TObject* Sender)
{
    // Reruns the kind handler to refresh what is enabled; under Updating it does nothing.
    RadioGroup1Click(Sender);
}

void TFormatEditor::CBCurrencyClick(TObject* Sender)
{
    RadioGroup1Click(Sender);
}

void TFormatEditor::CBDateChange(TObject*)
{
    // The change handlers only keep FFormat current; TheFormat reads the controls, not FFormat.
    FFormat = CBDate->Text();
}

void TFormatEditor::CBCustomChange(TObject*)
{
    FFormat = CBCustom->Text();
}

void TFormatEditor::CBGeoChange(TObject*)
{
    FFormat = CBGeo->Text();
}

void InitializeRirFormatting()
{
    RegisterClassesOf<TFormatEditor>();
}

void FinalizeRirFormatting()
{
    UnRegisterClass(TFormatEditor::StaticClass());
}
