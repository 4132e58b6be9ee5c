#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// Test programs that link the windowing toolkit define this to create the one application object
// (see tests/support); programs of the run-time library alone run without one.
extern "C" __attribute__((weak)) void KelvanorTestSetUp(int* argc, char** argv);

namespace {

namespace fs = std::filesystem;

// Every test process works in a folder of its own: its configuration home (the port links of the
// simulated devices, the registry store), its home folder (where a recording whose save dialog was
// cancelled is written), its temporary files and its current directory, from which the program reads
// Labels.txt. Programs that run side by side, the parts of one program among them, then share no
// file, and no test touches the user's own configuration or home.
//
// ctest names a folder in the build tree for each of its entries (KELVANOR_TEST_FOLDER): it is
// emptied at the start and kept afterwards, for a look at what the tests wrote. A program started
// by hand gets a new temporary folder, removed at the end unless a test failed.
class TestFolder {
public:
    explicit TestFolder(const char* program)
    {
        if (const char* given = std::getenv("KELVANOR_TEST_FOLDER"); given && *given) {
            root_ = fs::absolute(given);
            // Only what this main makes there, so that a mistaken folder loses nothing else.
            for (const char* made : Made)
                fs::remove_all(root_ / made);
        } else {
            const char* tmp = std::getenv("TMPDIR");
            std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvanor-"
                + fs::path(program).filename().string() + "-XXXXXX";
            if (!mkdtemp(pattern.data())) {
                std::perror(pattern.c_str());
                std::exit(1);
            }
            root_ = pattern;
            temporary_ = true;
        }
        for (const char* made : Made)
            fs::create_directories(root_ / made);
        // The toolkit wants its run-time folder for the user alone.
        fs::permissions(root_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        setenv("HOME", (root_ / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
        setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        // GoogleTest's own temporary folder would take this one before TMPDIR.
        unsetenv("TEST_TMPDIR");
        fs::current_path(root_ / "work");
    }

    // Removes a temporary folder after a passing run; tells where it is after a failing one.
    void Finish(bool passed) const
    {
        if (!temporary_)
            return;
        if (!passed) {
            std::fprintf(stderr, "The files of the tests are kept in %s\n", root_.c_str());
            return;
        }
        std::error_code ignored;
        fs::current_path(root_.parent_path(), ignored);
        fs::remove_all(root_, ignored);
    }

private:
    static constexpr const char* Made[] = {"config", "home", "runtime", "tmp", "work"};
    fs::path root_;
    bool temporary_ = false;
};

// KELVANOR_TEST_DRY_RUN: each test that this process would run is reported as started and skipped
// before its fixture is set up. With the sharding variables of one part of a program, this tells
// which tests that part runs (tests/support/check-parts.cmake).
class DryRun : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { GTEST_SKIP() << "dry run"; }
};

} // namespace

int main(int argc, char** argv)
{
    // Tests need no display: the toolkit draws into memory. Only a run on a desktop of its own
    // (tests/support/with-window-manager) keeps the display it was given.
    if (!std::getenv("KELVANOR_TEST_DESKTOP"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const TestFolder folder(argv[0]);
    ::testing::InitGoogleTest(&argc, argv);
    if (std::getenv("KELVANOR_TEST_DRY_RUN"))
        ::testing::UnitTest::GetInstance()->listeners().Append(new DryRun);
    if (KelvanorTestSetUp)
        KelvanorTestSetUp(&argc, argv);
    const int result = RUN_ALL_TESTS();
    folder.Finish(result == 0);
    return result;
}
