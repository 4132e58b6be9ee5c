/*
 * Checks that a mail hand-off passes the subject and attachment path to the configured mail
 * program as given, and that private temporary folders are made under TMPDIR. The fixture writes a
 * shell script into a folder named after the process id, sets it as the mail program and reads
 * back the arguments the script logged, one a line; TearDown clears the mail program before
 * removing the folder.
 */
#include "platform/system/MailHandOff.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The mail program is a script that writes its arguments, one a line, to a log.
class MailHandOff : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = std::filesystem::temp_directory_path() / ("kelvanor-mail-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        const std::filesystem::path script = root_ / "mailer.sh";
        // The script overwrites the log on each run, so Argument only ever sees the most recent
        // call.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (root_ / "args").string() << "'\n";
        ::chmod(script.c_str(), 0700);
        SetMailProgram(FromFileSystemName(script.string()));
    }
    void TearDown() override
    {
        SetMailProgram("");
        std::filesystem::remove_all(root_);
    }
    std::string Argument(int index) const
    {
        std::ifstream in(root_ / "args");
        std::string line;
        for (int i = 0; i <= index && std::getline(in, line); ++i) { }
        return line;
    }
    std::filesystem::path root_;
};

} // namespace

TEST_F(MailHandOff, PassesTheAttachmentUnderItsFileSystemNameAndTheSubjectInUtf8)
{
    for (const char* utf8 : {"Messung_ä.csv", "Проба_11.csv", "データ.bmp", "Δt_run.xml"}) {
        const std::filesystem::path file = root_ / utf8;
        std::ofstream(file) << "x";
        ASSERT_EQ(
            SendMailWithAttachment(AnsiString::FromUtf8("Meßlauf"), FromFileSystemName(file.string())), 0);
        // The subject comes second and the attachment fourth among the program's arguments.
        EXPECT_EQ(Argument(1), "Meßlauf") << utf8;
        EXPECT_EQ(Argument(3), file.string()) << utf8;
    }
}

TEST_F(MailHandOff, PrivateFoldersLieUnderTheTemporaryFolderWhateverItsName)
{
    const std::filesystem::path base = root_ / "Δt temp";
    std::filesystem::create_directories(base);
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    // TMPDIR is changed only around the one call and restored before any assertion, so a failing
    // check cannot leave it changed for later tests.
    setenv("TMPDIR", base.c_str(), 1);
    const AnsiString folder = CreatePrivateTempFolder();
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_TRUE(DirectoryExists(folder));
    // The folder lies directly under the TMPDIR folder, whose name holds a non-ASCII letter and a
    // space.
    EXPECT_EQ(std::filesystem::path(FileSystemName(folder)).parent_path(), base);
}
