// Help topics of controls (read from forms, found up the parents) and the page range of the print
// dialog as a modal handler sees and answers it.

#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ModalHook.h"
#include "platform/forms/StdCtrls.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers the print dialog through a function that may read and fill in the dialog.
class PrintAnswer : public TModalHandler {
public:
    // Installs itself as the modal handler on construction and keeps the handler it replaced; the
    // destructor puts that one back, so handlers nest by scope.
    explicit PrintAnswer(std::function<bool(TPrintDialog*)> Answer)
        : FAnswer(std::move(Answer))
        , FPrevious(SetModalHandler(this))
    {
    }
    ~PrintAnswer() override { SetModalHandler(FPrevious); }
    // Copying is deleted: two objects restoring the same earlier handler would undo each other's
    // install.
    PrintAnswer(const PrintAnswer&) = delete;
    PrintAnswer& operator=(const PrintAnswer&) = delete;
    // Accepted only when the request carries a TPrintDialog and FAnswer returns true; a wrong kind
    // or type fails the test through EXPECT instead of throwing.
    TModalAnswer Answer(const TModalRequest& request) override
    {
        TModalAnswer a;
        auto* dialog = dynamic_cast<TPrintDialog*>(request.Dialog);
        EXPECT_EQ(request.Kind, TModalKind::PrintDialog);
        EXPECT_NE(dialog, nullptr);
        a.Accepted = dialog && FAnswer(dialog);
        return a;
    }

private:
    std::function<bool(TPrintDialog*)> FAnswer;
    TModalHandler* FPrevious;
};

} // namespace

TEST(HelpContext, ReadFromFormsAndFoundUpTheParents)
{
    InitializeForms();
    TForm form(nullptr);
    ReadFormText(&form, R"(object F: TForm
  HelpContext = 726
  object P: TPanel
    HelpContext = 12
    object B: TButton
      HelpContext = 33
    end
    object C: TButton
    end
  end
  object D: TButton
  end
end
)");
    struct Case {
        const char* Name;
        int Own;
        int Found;
    };
    // C and D have no topic of their own and take the nearest parent's: C from panel P, D from
    // form F.
    const Case cases[] = {{"B", 33, 33}, {"C", 0, 12}, {"P", 12, 12}, {"D", 0, 726}};
    for (const Case& c : cases) {
        auto* control = FindChild<TControl>(&form, c.Name);
        EXPECT_EQ(control->HelpContext, c.Own) << c.Name;
        EXPECT_EQ(control->FindHelpContext(), c.Found) << c.Name;
    }
    TButton loose(nullptr);
    // A control with no parent and no topic of its own finds 0.
    EXPECT_EQ(loose.FindHelpContext(), 0);
}

TEST(PrintDialogRange, TheHandlerSeesTheLimitsAndTheChoiceIsKeptWithinThem)
{
    TPrintDialog dialog(nullptr);
    dialog.Options = TPrintDialogOptions {poPageNums};
    dialog.PrintRange = prPageNums;
    dialog.MinPage = 1;
    dialog.FromPage = 1;
    dialog.MaxPage = 5;
    dialog.ToPage = 5;
    struct Case {
        const char* What;
        int From, To; // what the user typed
        bool Accept;
        int ExpFrom, ExpTo;
    };
    // The dialog clamps the typed range to MinPage..MaxPage and swaps a reversed pair: 3..9
    // becomes 3..5, 0..2 becomes 1..2, and 4..2 becomes 2..4.
    const Case cases[] = {
        {"inside", 2, 4, true, 2, 4},
        {"past the last page", 3, 9, true, 3, 5},
        {"before the first", 0, 2, true, 1, 2},
        {"reversed", 4, 2, true, 2, 4},
        {"cancelled keeps the last choice", 3, 3, false, 2, 4},
    };
    // The cases share one dialog in order: the cancelled case expects 2..4 because the reversed
    // case before it left that range.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case installs a new handler, which is removed when answer leaves scope at the end
        // of the iteration.
        PrintAnswer answer([&](TPrintDialog* d) {
            EXPECT_EQ(d->MinPage, 1);
            EXPECT_EQ(d->MaxPage, 5);
            if (!c.Accept)
                return false;
            d->FromPage = c.From;
            d->ToPage = c.To;
            return true;
        });
        EXPECT_EQ(dialog.Execute(), c.Accept);
        EXPECT_EQ(dialog.FromPage, c.ExpFrom);
        EXPECT_EQ(dialog.ToPage, c.ExpTo);
    }
}
