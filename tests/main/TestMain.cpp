#include <gtest/gtest.h>

#include <cstdlib>

// Test programs that link the windowing toolkit define this to create the one application object
// (see tests/support); programs of the run-time library alone run without one.
extern "C" __attribute__((weak)) void KelvanorTestSetUp(int* argc, char** argv);

int main(int argc, char** argv)
{
    // Tests need no display: the toolkit draws into memory. Only a run on a desktop of its own
    // (tests/support/with-window-manager) keeps the display it was given.
    if (!std::getenv("KELVANOR_TEST_DESKTOP"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    if (KelvanorTestSetUp)
        KelvanorTestSetUp(&argc, argv);
    return RUN_ALL_TESTS();
}
