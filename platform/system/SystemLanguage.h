#pragma once

// The system's default language id in the numbering the program's language choice uses
// (0x0407 German (Germany), 0x0409 English (United States), ...). On Linux it comes from the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty: German for de_DE, de_CH,
// de_AT, de_LU and de_LI; English (0x0409) for everything else.
int GetSystemDefaultLangID();

// The id for one locale name such as "de_AT.UTF-8" or "de_CH@euro".
int LanguageIdFromLocaleName(const char* locale);
