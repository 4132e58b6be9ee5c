#pragma once

// The value-format dialog: builds the format text of axis labels and marks from a number pattern
// ("#" and "0" digits, "," grouping, "." decimal point, currency symbol, "%"), a date-time pattern,
// a geographic (degrees, minutes, seconds) pattern or any text of the user's.

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"

class TFormatEditor : public TForm {
    KELVANOR_CLASS(TFormatEditor, TForm)
public:
    explicit TFormatEditor(TComponent* Owner);

    TRadioButton* RBInteger = nullptr;
    TCheckBox* CBPercent = nullptr;
    TCheckBox* CBThousands = nullptr;
    TCheckBox* CBCurrency = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr;
    TUpDown* UpDown1 = nullptr;
    TCheckBox* CBFixedDecimals = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* Edit2 = nullptr;
    TUpDown* UpDown2 = nullptr;
    TRadioButton* RBDate = nullptr;
    TComboBox* CBDate = nullptr;
    TRadioButton* RBCustom = nullptr;
    TComboBox* CBCustom = nullptr;
    TRadioButton* RBGeo = nullptr;
    TComboBox* CBGeo = nullptr;
    TPanel* Panel1 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;

    // Shows the dialog on the format; the new format after OK, the given one otherwise. The flag
    // tells whether the values are date-times.
    static AnsiString Change(TComponent* AOwner, const AnsiString& AFormat, bool IsDateTime = true);

    // The format the controls describe.
    AnsiString TheFormat() const;
    // Adds the text to the date or geographic list unless it is there.
    void AddDate(const AnsiString& S);
    void AddGeo(const AnsiString& S);

    // The format being edited.
    AnsiString FFormat;
    // While the dialog ticks its own radio buttons: the kind handler does nothing.
    bool Updating = false;

    void FormShow(TObject* Sender);
    void RadioGroup1Click(TObject* Sender);
    void RBIntegerClick(TObject* Sender);
    void CBPercentClick(TObject* Sender);
    void CBThousandsClick(TObject* Sender);
    void CBCurrencyClick(TObject* Sender);
    void CBDateChange(TObject* Sender);
    void CBCustomChange(TObject* Sender);
    void CBGeoChange(TObject* Sender);

private:
    AnsiString NumberFormat() const;
    void ShowAsCustom(const AnsiString& S);
    void TickKind(TRadioButton* Button);
};

// The geographic patterns, in their order.
extern const char* const RirGeoFormats[8];

void InitializeRirFormatting();
void FinalizeRirFormatting();
