#pragma once

// An edit that accepts input only in the shape of a mask.
//
// Mask syntax: "<mask>;<keep literals>;<blank>", the last two fields optional. Mask characters:
//   0  digit required        9  digit or blank        #  digit, sign or blank
//   L  letter required       l  letter or blank
//   A  letter/digit required a  letter/digit or blank
//   C  any character required c  any character or blank
//   \  the next character is a literal;  every other character is a literal.
// Field 2 "1" keeps the literals in Text, "0" leaves them out; field 3 is the character shown for
// an empty position (default "_"). EditText always shows the whole mask with blanks and literals.

#include "platform/forms/StdCtrls.h"

class TMaskEdit : public TEdit {
    KELVANOR_CLASS(TMaskEdit, TEdit)
public:
    explicit TMaskEdit(TComponent* AOwner);

    const AnsiString& EditMask() const { return FEditMask; }
    void SetEditMask(const AnsiString& value);
    // What the user sees: every position of the mask, blanks shown with the blank character.
    AnsiString EditText() const;
    void SetEditText(const AnsiString& value);
    // The value: with literals when the mask keeps them, blank positions as spaces.
    AnsiString GetText() const override;
    void SetText(const AnsiString& value) override;
    // True when every required position is filled.
    bool IsMasked() const { return !FEditMask.IsEmpty(); }
    bool ValidateEdit() const;

    // Internal: the native text changed.
    void NativeTextChanged() override;

private:
    struct Slot {
        char kind; // mask character, or 0 for a literal
        char literal;
    };
    void ParseMask();
    AnsiString Format(const AnsiString& editText) const;
    void Apply();

    AnsiString FEditMask;
    std::vector<Slot> FSlots;
    bool FKeepLiterals = true;
    char FBlank = '_';
    AnsiString FEditText; // one character per slot
};

void RegisterMaskClasses();
