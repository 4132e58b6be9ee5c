#include "platform/system/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Every test gets its own empty configuration folder.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // hadOld_ tells an unset variable from an empty one, so TearDown can unset it rather than
        // set it to "".
        if (old)
            saved_ = old, hadOld_ = true;
        dir_ = std::filesystem::path(::testing::TempDir())
            / ("registry-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removed first so that files left by an earlier run of the same test cannot show through.
        std::filesystem::remove_all(dir_);
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir_);
        if (hadOld_)
            setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    std::filesystem::path dir_;
    std::string saved_;
    bool hadOld_ = false;
};

TEST_F(RegistryTest, ValuesSurviveInTheUsersFile)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Maker\\Editor", true));
        reg.WriteString("Title", AnsiString::FromUtf8("Temperatur °C"));
        reg.WriteInteger("Left", -120);
        reg.WriteBool("Visible", true);
        reg.CloseKey();
    }
    // The store is XDG_CONFIG_HOME/kelvanor/registry.ini, and it exists once the writing object's
    // scope has ended.
    EXPECT_EQ(TRegistry::StoreFileName(), AnsiString((dir_ / "kelvanor" / "registry.ini").string()));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "kelvanor" / "registry.ini"));

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\software\\maker\\EDITOR", false)); // keys ignore case
    EXPECT_EQ(reg.ReadString("title"), AnsiString::FromUtf8("Temperatur °C"));
    EXPECT_EQ(reg.ReadInteger("Left"), -120);
    EXPECT_TRUE(reg.ReadBool("Visible"));
    EXPECT_TRUE(reg.ValueExists("Left"));
    EXPECT_FALSE(reg.ValueExists("Top"));
}

TEST_F(RegistryTest, MissingAndMistypedValues)
{
    TRegistry reg;
    // Opening without the create flag fails for a key that is not there; with it the key is made.
    EXPECT_FALSE(reg.OpenKey("SOFTWARE\\Nobody", false));
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Nobody", true));
    EXPECT_EQ(reg.ReadString("Missing"), "");
    // A missing string reads as empty, but a missing integer throws.
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
    reg.WriteString("Text", "12");
    EXPECT_THROW(reg.ReadInteger("Text"), ERegistryException);
    reg.WriteInteger("Number", 7);
    EXPECT_THROW(reg.ReadString("Number"), ERegistryException);
    try {
        reg.ReadInteger("Text");
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message, "Invalid data type for 'Text'");
    }
}

TEST_F(RegistryTest, KeysAndValuesAreDeleted)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Maker", true));
    ASSERT_TRUE(reg.OpenKey("Editor", true)); // relative to the current key
    // The current path is stored in lower case and without a leading backslash.
    EXPECT_EQ(reg.CurrentPath(), "software\\maker\\editor");
    reg.WriteString("Line\nBreak=", "a\\b\nc");
    EXPECT_EQ(reg.ReadString("line\nbreak="), "a\\b\nc");
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\Maker"));
    EXPECT_TRUE(reg.DeleteValue("Line\nBreak="));
    EXPECT_FALSE(reg.DeleteValue("Line\nBreak="));
    reg.WriteInteger("Width", 3);
    // Deleting a parent key takes its subkeys and their values with it, including those of the key
    // still open.
    EXPECT_TRUE(reg.DeleteKey("\\SOFTWARE\\Maker"));
    EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\Maker\\Editor"));
    EXPECT_FALSE(reg.ValueExists("Width"));
}

TEST_F(RegistryTest, EveryKeyNameAndValueReadsBackAsWritten)
{
    struct Case {
        const char* key;
        const char* name;
        const char* value;
    };
    // Each case holds characters with a meaning of their own in a line of the file: brackets, '=',
    // a backslash, CR LF, or empty text.
    const Case cases[] = {
        {"\\", "AtTheRoot", "kept"}, // the root key
        {"\\Software\\Maker", "[Name", "Value]"}, // would read back as a key line
        {"\\Software\\Maker", "[Other]", "[x]"},
        {"\\Software\\Maker", "\\[", "]"},
        {"\\Software\\[Maker]", "=", "\r\n"},
        {"\\Software\\Maker", "", ""},
    };
    TRegistry reg;
    for (const Case& c : cases) {
        ASSERT_TRUE(reg.OpenKey(c.key, true)) << c.key;
        reg.WriteString(c.name, c.value);
    }
    TRegistry again;
    for (const Case& c : cases) {
        ASSERT_TRUE(again.OpenKey(c.key, false)) << c.key;
        EXPECT_TRUE(again.ValueExists(c.name)) << c.name;
        EXPECT_EQ(again.ReadString(c.name), c.value) << c.name;
    }

    // A key path no line of the file can hold is refused, and what was stored stays.
    ASSERT_TRUE(reg.OpenKey("\\Bad\nKey", true));
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
    ASSERT_TRUE(again.OpenKey("\\", false));
    EXPECT_EQ(again.ReadString("AtTheRoot"), "kept");
}

} // namespace
