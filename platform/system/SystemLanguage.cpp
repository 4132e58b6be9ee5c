/*
 * Maps the user's locale environment variables to a language id, giving one of five German ids for
 * German territories and 0x0409 for every other or missing locale.
 */
#include "platform/system/SystemLanguage.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr int LangEnglishUS = 0x0409;

struct LocaleId {
    const char* name;
    int id;
};

constexpr LocaleId GermanLocales[] = {
    {"de_DE", 0x0407},
    {"de_CH", 0x0807},
    {"de_AT", 0x0C07},
    {"de_LU", 0x1007},
    {"de_LI", 0x1407},
};

} // namespace

int LanguageIdFromLocaleName(const char* locale)
{
    if (!locale)
        return LangEnglishUS;
    std::string_view name(locale);
    // "de_AT.UTF-8", "de_AT@euro": only language and territory count.
    name = name.substr(0, name.find_first_of(".@"));
    for (const LocaleId& entry : GermanLocales)
        if (name == entry.name)
            return entry.id;
    return LangEnglishUS;
}

int GetSystemDefaultLangID()
{
    // The first set, non-empty variable decides even when it is not German, so "C" gives 0x0409.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return LanguageIdFromLocaleName(value);
    }
    return LangEnglishUS;
}
