// The one application object of a test program, and the modal handler that fails every modal window
// a test did not script (tests/support/ModalScript.h).

#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Threads.h"
#include "tests/support/ModalScript.h"

#include <gtest/gtest.h>

namespace {

class UnexpectedModal : public TModalHandler {
public:
    TModalAnswer Answer(const TModalRequest& request) override
    {
        ADD_FAILURE() << "Unexpected modal window (no ModalScript): " << ModalScript::Describe(request);
        return ModalScript::CancelAnswer(request);
    }
};

class FormsEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        SetModalHandler(nullptr);
        FinalizeForms();
        FinalizeGraphics();
    }
};

} // namespace

extern "C" void KelvanorTestSetUp(int*, char**)
{
    InitializeThreads();
    InitializeGraphics();
    InitializeForms();
    Application->SetTitle("Kelvanor");
    static UnexpectedModal strict;
    SetModalHandler(&strict);
    ::testing::AddGlobalTestEnvironment(new FormsEnvironment);
}
