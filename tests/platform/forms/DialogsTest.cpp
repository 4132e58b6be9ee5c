/*
 * Checks that names picked in a file dialog convert from Qt strings through FileNameFromQt and
 * back: each usable name must give the same bytes as QFile::encodeName and return unchanged
 * through FileNameToQt. A name containing a backslash must be refused.
 */
#include "platform/forms/Dialogs.h"
#include "platform/forms/QtForms.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

TEST(FileDialogNames, ChosenNamesReachTheFileSystemUnchangedOrAreRefused)
{
    struct Case {
        const char16_t* chosen;
        bool usable;
    };
    const Case cases[] = {
        {u"/tmp/Messung_ä.csv", true},
        {u"/tmp/Проба.csv", true},
        {u"/tmp/データ.csv", true},
        {u"/tmp/Δt_run.csv", true},
        {u"/tmp/?????.csv", true},
        {u"/home/jörg/Lauf 😀.csv", true},
        // The program splits names at "\" as well: this one would be written into a folder "a".
        {u"/tmp/a\\b.csv", false},
    };
    std::vector<AnsiString> names;
    for (const Case& c : cases) {
        const QString chosen = QString::fromUtf16(c.chosen);
        AnsiString name;
        EXPECT_EQ(FileNameFromQt(chosen, name), c.usable) << chosen.toStdString();
        if (!c.usable)
            continue;
        EXPECT_EQ(FileSystemName(name), QFile::encodeName(chosen).toStdString()) << chosen.toStdString();
        EXPECT_EQ(FileNameToQt(name), chosen);
        for (const AnsiString& other : names)
            EXPECT_NE(name, other) << chosen.toStdString();
        names.push_back(name);
    }
}
