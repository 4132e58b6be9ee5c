/*
 * Turns an edit mask string into one slot per position, each slot being either a character class
 * or a fixed literal. The text being edited is kept in FEditText with exactly one character per
 * slot. SetText and GetText convert between the value (blanks as spaces, literals kept or dropped)
 * and that edit text. SetEditText and EditText work on the edit text directly. Apply mirrors the
 * slots into a QLineEdit input mask, and NativeTextChanged copies the user's typing back. Methods
 * fall back to plain TEdit behaviour when EditMask is empty.
 */
#include "platform/forms/Mask.h"

#include "platform/forms/QtForms.h"

#include <QLineEdit>

#include <cctype>

namespace {

bool IsMaskChar(char c)
{
    switch (c) {
    case '0':
    case '9':
    case '#':
    case 'L':
    case 'l':
    case 'A':
    case 'a':
    case 'C':
    case 'c': return true;
    default: return false;
    }
}

// The upper-case kinds must be filled; their lower-case partners may stay blank.
bool Required(char kind)
{
    return kind == '0' || kind == 'L' || kind == 'A' || kind == 'C';
}

// Checks whether a character may fill a position of this kind; C and c take any character except
// NUL.
bool Accepts(char kind, char ch)
{
    // A space is an empty position.
    if (ch == ' ')
        return false;
    unsigned char u = static_cast<unsigned char>(ch);
    switch (kind) {
    case '0':
    case '9': return std::isdigit(u) != 0;
    case '#': return std::isdigit(u) != 0 || ch == '+' || ch == '-';
    case 'L':
    // Bytes of 0xC0 and above are also taken as letters.
    case 'l': return std::isalpha(u) != 0 || u >= 0xC0;
    case 'A':
    case 'a': return std::isalnum(u) != 0 || u >= 0xC0;
    default: return ch != '\0';
    }
}

// Our mask characters as the native line edit spells them.
char NativeMaskChar(char kind)
{
    switch (kind) {
    // The native line edit uses the opposite case convention, so for example our required digit
    // '0' becomes native '9' and our optional '9' becomes native '0'.
    case '0': return '9';
    case '9': return '0';
    case '#': return '#';
    case 'L': return 'A';
    case 'l': return 'a';
    case 'A': return 'N';
    case 'a': return 'n';
    case 'C': return 'X';
    default: return 'x';
    }
}

} // namespace

KELVANOR_PUBLISHED(TMaskEdit)
{
    p.Property("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask);
}

TMaskEdit::TMaskEdit(TComponent* AOwner)
    : TEdit(AOwner)
{
}

void TMaskEdit::SetEditMask(const AnsiString& value)
{
    // Reads the value under the old mask and stores it again under the new one, so the value
    // survives a mask change as far as the new positions allow.
    AnsiString text = GetText();
    FEditMask = value;
    ParseMask();
    SetText(text);
}

void TMaskEdit::ParseMask()
{
    FSlots.clear();
    FKeepLiterals = true;
    FBlank = '_';
    if (FEditMask.IsEmpty()) {
        FEditText = AnsiString();
        Apply();
        return;
    }
    // The mask ends at the first ";" that is not escaped; two optional fields follow.
    const std::string& m = FEditMask.str();
    std::string mask;
    size_t i = 0;
    // Backslash pairs are copied whole, so an escaped ';' stays in the mask instead of ending it.
    for (; i < m.size(); ++i) {
        if (m[i] == '\\' && i + 1 < m.size()) {
            mask += m[i];
            mask += m[++i];
            continue;
        }
        if (m[i] == ';')
            break;
        mask += m[i];
    }
    if (i < m.size()) {
        std::string rest = m.substr(i + 1);
        size_t semi = rest.find(';');
        std::string keep = rest.substr(0, semi);
        // Any second field other than "0" keeps the literals, and so does an empty one; for
        // example "000-00;0;*" gives keep false and blank '*'.
        FKeepLiterals = keep != "0";
        if (semi != std::string::npos && semi + 1 < rest.size())
            FBlank = rest[semi + 1];
    }
    // For example, the mask "(000)" gives the slots literal '(', three digit slots and literal
    // ')', with the edit text "(___)".
    for (size_t k = 0; k < mask.size(); ++k) {
        char c = mask[k];
        if (c == '\\' && k + 1 < mask.size())
            FSlots.push_back({0, mask[++k]});
        else if (c == '>' || c == '<' || c == '!')
            continue; // case conversion and alignment flags take no position
        else if (IsMaskChar(c))
            FSlots.push_back({c, 0});
        else
            FSlots.push_back({0, c});
    }
    FEditText = AnsiString();
    for (const Slot& s : FSlots)
        FEditText += s.kind ? FBlank : s.literal;
    Apply();
}

AnsiString TMaskEdit::EditText() const
{
    return IsMasked() ? FEditText : TEdit::GetText();
}

void TMaskEdit::SetEditText(const AnsiString& value)
{
    if (!IsMasked()) {
        TEdit::SetText(value);
        return;
    }
    AnsiString edit;
    for (size_t i = 0; i < FSlots.size(); ++i) {
        const Slot& s = FSlots[i];
        // Value positions map one to one onto the slots; characters at literal positions are
        // ignored and invalid ones become blanks, so "12x" under "000" gives "12_".
        char ch = static_cast<int>(i) < value.Length() ? value[static_cast<int>(i) + 1] : FBlank;
        edit += s.kind ? (Accepts(s.kind, ch) ? ch : FBlank) : s.literal;
    }
    FEditText = edit;
    Apply();
}

AnsiString TMaskEdit::GetText() const
{
    if (!IsMasked())
        return TEdit::GetText();
    AnsiString text;
    for (size_t i = 0; i < FSlots.size(); ++i) {
        const Slot& s = FSlots[i];
        // FEditText is 1-based and has one character per slot.
        char ch = FEditText[static_cast<int>(i) + 1];
        if (!s.kind) {
            if (FKeepLiterals)
                text += s.literal;
        } else {
            // Blank positions come back as spaces; for example the edit text "12-_4" under
            // "00-00;0" yields "12 4".
            text += ch == FBlank ? ' ' : ch;
        }
    }
    return text;
}

void TMaskEdit::SetText(const AnsiString& value)
{
    if (!IsMasked()) {
        TEdit::SetText(value);
        return;
    }
    AnsiString edit;
    int pos = 1;
    for (const Slot& s : FSlots) {
        if (!s.kind) {
            edit += s.literal;
            // A text with literals carries them at their places.
            if (FKeepLiterals && pos <= value.Length())
                ++pos;
            continue;
        }
        // When the value runs out, the remaining slots get a space, which Accepts rejects, so they
        // become blanks.
        char ch = pos <= value.Length() ? value[pos] : ' ';
        ++pos;
        edit += Accepts(s.kind, ch) ? ch : FBlank;
    }
    FEditText = edit;
    Apply();
}

bool TMaskEdit::ValidateEdit() const
{
    for (size_t i = 0; i < FSlots.size(); ++i)
        if (Required(FSlots[i].kind) && FEditText[static_cast<int>(i) + 1] == FBlank)
            return false;
    return true;
}

void TMaskEdit::Apply()
{
    // Does nothing until the native line edit exists; ParseMask runs again through Apply on every
    // later change.
    auto* e = qobject_cast<QLineEdit*>(Impl()->Widget.data());
    if (!e)
        return;
    QSignalBlocker block(e);
    if (!IsMasked()) {
        e->setInputMask(QString());
        return;
    }
    QString native;
    for (const Slot& s : FSlots) {
        if (s.kind)
            native += QChar(NativeMaskChar(s.kind));
        else {
            // Literals that the native mask syntax treats as special are escaped so that they are
            // shown as themselves.
            if (QString("AaNnXx90Dd#HhBb><!;[]{}\\").contains(QChar(s.literal)))
                native += '\\';
            native += ToQ(AnsiString(s.literal));
        }
    }
    // The native mask ends with ";blank" so the line edit shows empty positions with our blank
    // character.
    native += ';';
    native += ToQ(AnsiString(FBlank));
    if (e->inputMask() != native)
        e->setInputMask(native);
    e->setText(ToQ(FEditText));
}

void TMaskEdit::NativeTextChanged()
{
    if (IsMasked()) {
        auto* e = qobject_cast<QLineEdit*>(Impl()->Widget.data());
        if (e) {
            // Only a displayed text with one character per slot is taken, which keeps FEditText
            // aligned with FSlots.
            AnsiString shown = FromQ(e->displayText());
            if (shown.Length() == static_cast<int>(FSlots.size()))
                FEditText = shown;
        }
    }
    TEdit::NativeTextChanged();
}

void RegisterMaskClasses()
{
    RegisterClassesOf<TMaskEdit>();
}
