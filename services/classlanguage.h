#pragma once

#include "platform/rtl/AnsiString.h"

// The numbered texts of the program's own windows, in German and English.
constexpr int LanguageTextCount = 437;
constexpr int LanguageColumnCount = 3;
constexpr int LanguageGerman = 0;
constexpr int LanguageEnglish = 1;

// Rows by text id, columns German, English and a third column that stays empty. Filled by
// InitializeClassLanguage, released by FinalizeClassLanguage (null outside that time).
extern AnsiString (*LanguageTable)[LanguageColumnCount];

// The one language object: it only remembers which column the one-argument lookup reads.
class CLanguage {
public:
    // The object, created on first use.
    static CLanguage* Instance();
    // Deletes the object; the next Instance() makes a new one. The program calls it once every
    // window and timer is gone, because channel windows and dialogs keep the pointer.
    static void FreeInstance();

    void SetLanguage(int language) { FLanguage = language; }
    int GetLanguage() const { return FLanguage; }

    // The text of id in the given column; an id or column outside the table gives an empty text.
    AnsiString GetText(int language, int id) const;
    // The text of id in the current language.
    AnsiString GetText(int id) const { return GetText(FLanguage, id); }

private:
    CLanguage() = default;
    int FLanguage = LanguageGerman;
};

void InitializeClassLanguage();
void FinalizeClassLanguage();
