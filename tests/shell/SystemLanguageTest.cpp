/*
 * Checks how locale names and the variables LC_ALL, LC_MESSAGES and LANG become numeric language
 * ids. The listed German countries each get their own id, and encoding or @ suffixes are ignored.
 * Any other name, including empty or null, falls back to 0x0409.
 */
#include "platform/system/SystemLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(SystemLanguageTest, LocaleNamesMapToLanguageIds)
{
    struct Case {
        const char* locale;
        int id;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", 0x0407},
        {"de_CH.UTF-8", 0x0807},
        {"de_AT.UTF-8", 0x0C07},
        {"de_AT@euro", 0x0C07},
        {"de_LU", 0x1007},
        {"de_LI.ISO-8859-1", 0x1407},
        {"de_BE.UTF-8", 0x0409},
        {"en_US.UTF-8", 0x0409},
        {"fr_FR.UTF-8", 0x0409},
        {"C", 0x0409},
        {"POSIX", 0x0409},
        {"", 0x0409},
        {nullptr, 0x0409},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageIdFromLocaleName(c.locale), c.id) << (c.locale ? c.locale : "(null)");
}

TEST(SystemLanguageTest, FirstSetVariableDecides)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int id;
    };
    // An empty value counts as unset: in the third case the empty LC_ALL yields to en_GB, giving
    // 0x0409, and in the fifth the empty LC_MESSAGES lets LANG choose 0x1007.
    const Case cases[] = {
        {"de_AT.UTF-8", "en_US.UTF-8", "en_US.UTF-8", 0x0C07},
        {nullptr, "de_CH.UTF-8", "en_US.UTF-8", 0x0807},
        {"", "en_GB.UTF-8", "de_DE.UTF-8", 0x0409},
        {nullptr, nullptr, "de_DE.UTF-8", 0x0407},
        {nullptr, "", "de_LU.UTF-8", 0x1007},
        {nullptr, nullptr, nullptr, 0x0409},
    };
    // A null value removes the variable, so absent and empty are both exercised.
    auto set = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (const Case& c : cases) {
        set("LC_ALL", c.lcAll);
        set("LC_MESSAGES", c.lcMessages);
        set("LANG", c.lang);
        EXPECT_EQ(GetSystemDefaultLangID(), c.id) << (c.lang ? c.lang : "(null)");
    }
    // Leaves only LANG set to English, so later tests in the same process start from that default.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "en_US.UTF-8", 1);
}

} // namespace
