/*
 * Checks the two-language text table behind CLanguage: exact German and English texts for chosen
 * ids, one byte per character in the program's code page, filled rows, empty results for lookups
 * outside the table, and a one-argument lookup that follows the language set on the singleton. The
 * fixture builds the table before each test and frees it after, and the last test shows that
 * lookups depend on that lifetime.
 */
#include "services/classlanguage.h"

#include <gtest/gtest.h>

namespace {

class LanguageTableTest : public ::testing::Test {
protected:
    void SetUp() override { InitializeClassLanguage(); }
    void TearDown() override { FinalizeClassLanguage(); }
};

TEST_F(LanguageTableTest, QuotedTextsAreExactInBothLanguages)
{
    struct Case {
        int id;
        const char* german;
        const char* english;
    };
    // Texts are written as UTF-8 and converted with FromUtf8 to compare with the table's code-page
    // bytes; id 295 has an empty English text, the one exception the next test allows.
    const Case cases[] = {
        {4, "S&prache / &Language", "S&prache / &Language"},
        {122, "Datenkanal $ WIRKLICH schließen?", "Really close data channel $?"},
        {123, "Wollen Sie ALLE offenen Datenkanäle und die Anwendung schließen?",
            "Close ALL data channels and end the program?"},
        {127, "Kanal ", "Channel "},
        {119, " Eine neue Datenaufzeichnung wurde gestartet!", " Start of new data recording!"},
        {196, "&Ja", "&Yes"},
        {197, "&Nein", "&No"},
        {198, "Warnung", "Warning"},
        {295, " identifiziert.", ""},
        {62, "Gesamte Ansicht (Strg+T)", "Overview (Strg+T)"},
        {58, "Werte der linken Achse ausrichten", "Arrange valuesof left axis"},
        {336, "Kein aktive Verbindung vorhanden!", "No active connection available!"},
        {361, "Datendateien (*.csv,*.xlu)|*.csv;*.xlu", "Data files (*.csv,*.xlu)|*.csv;*.xlu"},
        {369, "Analogausgang 1 [‰]", "Analogue output 1 [‰]"},
        {88, "Temperatur in [°C]", "Temperature in [°C]"},
        {426, "Einzelrampe einrichten", "Setup single ramp"},
        {0, "&Datei", "&File"},
    };
    CLanguage* language = CLanguage::Instance();
    for (const Case& c : cases) {
        EXPECT_EQ(language->GetText(LanguageGerman, c.id), AnsiString::FromUtf8(c.german)) << "id " << c.id;
        EXPECT_EQ(language->GetText(LanguageEnglish, c.id), AnsiString::FromUtf8(c.english)) << "id " << c.id;
    }
}

TEST_F(LanguageTableTest, TextsAreWindows1252Bytes)
{
    // "Öffnen|Datei öffnen": Ö is 0xD6, ö is 0xF6 in the program's code page.
    const AnsiString open = CLanguage::Instance()->GetText(LanguageGerman, 43);
    // 19 characters in 19 bytes means one byte per character; AnsiString indexes from 1, and ö is
    // the 14th character, after the 13 of "Öffnen|Datei ".
    ASSERT_EQ(open.Length(), 19);
    EXPECT_EQ(static_cast<unsigned char>(open[1]), 0xD6);
    EXPECT_EQ(static_cast<unsigned char>(open[14]), 0xF6);
}

TEST_F(LanguageTableTest, EveryRowHasBothLanguagesAndAnEmptyThirdColumn)
{
    ASSERT_NE(LanguageTable, nullptr);
    // Walks every id from 0 to LanguageTextCount - 1 and indexes the table directly, bypassing
    // GetText.
    for (int id = 0; id < LanguageTextCount; ++id) {
        EXPECT_FALSE(LanguageTable[id][LanguageGerman].IsEmpty()) << "id " << id;
        if (id != 295) {
            EXPECT_FALSE(LanguageTable[id][LanguageEnglish].IsEmpty()) << "id " << id;
        }
        // Column 2 exists in every row but holds no text, and GetText on that column also returns
        // empty text.
        EXPECT_TRUE(LanguageTable[id][2].IsEmpty()) << "id " << id;
    }
}

TEST_F(LanguageTableTest, LookupsOutsideTheTableGiveEmptyTexts)
{
    CLanguage* language = CLanguage::Instance();
    // Ids below 0, at the count or far above it, and columns below 0 or past 2, all give empty
    // text instead of an error.
    for (int id : {-1, LanguageTextCount, 100000})
        EXPECT_TRUE(language->GetText(LanguageEnglish, id).IsEmpty()) << "id " << id;
    for (int column : {-1, 3, 7})
        EXPECT_TRUE(language->GetText(column, 10).IsEmpty()) << "column " << column;
    EXPECT_TRUE(language->GetText(2, 10).IsEmpty());
}

TEST_F(LanguageTableTest, OneArgumentLookupFollowsTheCurrentLanguage)
{
    CLanguage* language = CLanguage::Instance();
    EXPECT_EQ(language, CLanguage::Instance());
    language->SetLanguage(LanguageEnglish);
    EXPECT_EQ(language->GetText(17), "&Exit");
    language->SetLanguage(LanguageGerman);
    EXPECT_EQ(language->GetText(17), "&Beenden");
    // The two-argument form ignores the object's own language.
    EXPECT_EQ(language->GetText(LanguageEnglish, 17), "&Exit");
    // Freed at the end, so the singleton and the language set on it do not outlive the test.
    CLanguage::FreeInstance();
}

TEST(LanguageUnitTest, TableExistsOnlyWhileTheUnitRuns)
{
    // Runs without the fixture and finalizes first, so it starts with no table; lookups then give
    // empty text, and initializing again brings the texts back.
    FinalizeClassLanguage();
    EXPECT_EQ(LanguageTable, nullptr);
    EXPECT_TRUE(CLanguage::Instance()->GetText(LanguageEnglish, 0).IsEmpty());
    InitializeClassLanguage();
    EXPECT_EQ(CLanguage::Instance()->GetText(LanguageEnglish, 0), "&File");
    FinalizeClassLanguage();
    EXPECT_EQ(LanguageTable, nullptr);
    CLanguage::FreeInstance();
}

} // namespace
