#include <gtest/gtest.h>

#include <cstdlib>

// Test programs that link the windowing toolkit define this to create the one application object
// (see tests/support); programs of the run-time library alone run without one.
extern "C" __attribute__((weak)) void KelvanorTestSetUp(int* argc, char** argv);

int main(int argc, char** argv)
{
    // Tests never need a display: the toolkit draws into memory.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    if (KelvanorTestSetUp)
        KelvanorTestSetUp(&argc, argv);
    return RUN_ALL_TESTS();
}
