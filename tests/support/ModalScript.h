#pragma once

// The test side of the modal hook: a script of the modal windows a test expects, in order, with
// the answer for each. Anything else that tries to go modal fails the test at once and gets a
// cancel-like answer, so no test ever waits for a window.
//
//     ModalScript script;
//     script.Expect("Close ALL data channels", mrYes);      // text, caption or class name
//     script.ExpectFile("TSaveDialog", "/tmp/out.csv");      // a file dialog accepted with a name
//     script.ExpectMenu("pmChart", "miCopy");                 // a pop-up menu item clicked
//     ... run the code under test ...
//     // the destructor fails the test when an expected window never came

#include "platform/forms/ModalHook.h"

#include <functional>
#include <vector>

class ModalScript : public TModalHandler {
public:
    ModalScript();
    ~ModalScript() override;
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // `match` is found when it equals the class name (ignoring case) or occurs in the text or the
    // caption; an empty match takes any window. The result is the ModalResult of a form (mrYes ...)
    // or the ID* value of a message box.
    ModalScript& Expect(const AnsiString& match, int result);
    // The same, answered by a function that may look at (and fill in) the window first.
    ModalScript& Expect(const AnsiString& match, std::function<int(const TModalRequest&)> answer);
    // A common dialog accepted (file dialogs: with this file name) or declined.
    // `meanwhile` runs while the dialog is open, before it is answered.
    ModalScript& ExpectFile(
        const AnsiString& match, const AnsiString& fileName, std::function<void()> meanwhile = nullptr);
    ModalScript& ExpectAccept(const AnsiString& match);
    ModalScript& ExpectCancel(const AnsiString& match);
    // Declined, or cancelled, after a look at what is on the screen while the window is open.
    ModalScript& ExpectCancel(const AnsiString& match, std::function<void(const TModalRequest&)> look);
    // A pop-up menu (matched by its Name or "TPopupMenu") in which the item of this Name is clicked;
    // an empty item name closes the menu without a choice. Naming an item the user could not click
    // there (missing, hidden, disabled, a line or a submenu) fails the test.
    ModalScript& ExpectMenu(const AnsiString& match, const AnsiString& itemName);

    // What was shown, in order ("MessageBox: <caption>: <text>").
    const std::vector<AnsiString>& Shown() const { return FShown; }
    int Pending() const { return static_cast<int>(FSteps.size() - FNext); }

    TModalAnswer Answer(const TModalRequest& request) override;

    // The answer given to an unexpected window: Cancel, No or OK for message boxes as their
    // buttons allow, mrCancel for forms, declined for the common dialogs.
    static TModalAnswer CancelAnswer(const TModalRequest& request);
    static AnsiString Describe(const TModalRequest& request);

private:
    struct Step {
        AnsiString Match;
        std::function<TModalAnswer(const TModalRequest&)> Answer;
    };
    ModalScript& Add(const AnsiString& match, std::function<TModalAnswer(const TModalRequest&)> answer);

    std::vector<Step> FSteps;
    size_t FNext = 0;
    std::vector<AnsiString> FShown;
    TModalHandler* FPrevious = nullptr;
};
