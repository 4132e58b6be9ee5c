/*
 * Scripts the modal windows a test expects. The constructor installs the object as modal handler
 * in place of the previous one, and the destructor restores that handler. Expect calls append
 * steps, each a match text and a function producing the answer; Answer uses the steps strictly in
 * order, one per window shown, recording a failure and answering as a cancel for a window that
 * does not match or comes after the last step. The destructor fails for each step never used.
 * Describe and CancelAnswer also serve the catch-all handler of the test setup.
 */
#include "tests/support/ModalScript.h"

#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"

#include <gtest/gtest.h>

ModalScript::ModalScript()
{
    // SetModalHandler returns the handler it replaces, so nested scripts restore in reverse order.
    FPrevious = SetModalHandler(this);
}

ModalScript::~ModalScript()
{
    SetModalHandler(FPrevious);
    // FNext counts the steps used; each one past it is a window that never appeared.
    for (size_t i = FNext; i < FSteps.size(); ++i)
        ADD_FAILURE() << "Expected modal window never shown: \"" << FSteps[i].Match << "\"";
}

ModalScript& ModalScript::Add(
    const AnsiString& match, std::function<TModalAnswer(const TModalRequest&)> answer)
{
    FSteps.push_back({match, std::move(answer)});
    // Returning *this lets a test chain its steps in the order the windows will come.
    return *this;
}

ModalScript& ModalScript::Expect(const AnsiString& match, int result)
{
    return Add(match, [result](const TModalRequest&) {
        TModalAnswer a;
        a.Result = result;
        a.Accepted = true;
        return a;
    });
}

ModalScript& ModalScript::Expect(const AnsiString& match, std::function<int(const TModalRequest&)> answer)
{
    return Add(match, [answer](const TModalRequest& r) {
        TModalAnswer a;
        a.Result = answer(r);
        a.Accepted = true;
        return a;
    });
}

ModalScript& ModalScript::ExpectFile(
    const AnsiString& match, const AnsiString& fileName, std::function<void()> meanwhile)
{
    // meanwhile runs while the dialog is still open, before the file name is handed back.
    return Add(match, [fileName, meanwhile](const TModalRequest&) {
        if (meanwhile)
            meanwhile();
        TModalAnswer a;
        a.Accepted = true;
        a.Result = mrOk;
        a.FileName = fileName;
        return a;
    });
}

ModalScript& ModalScript::ExpectAccept(const AnsiString& match)
{
    return Add(match, [](const TModalRequest& r) {
        TModalAnswer a;
        a.Accepted = true;
        a.Result = mrOk;
        // Passes back the request's own FileName, accepting whatever the dialog proposed.
        a.FileName = r.FileName;
        return a;
    });
}

ModalScript& ModalScript::ExpectCancel(const AnsiString& match)
{
    return Add(match, [](const TModalRequest& r) { return CancelAnswer(r); });
}

ModalScript& ModalScript::ExpectCancel(
    const AnsiString& match, std::function<void(const TModalRequest&)> look)
{
    return Add(match, [look](const TModalRequest& r) {
        look(r);
        return CancelAnswer(r);
    });
}

namespace {
// The item a user could click in the menu, or nullptr.
TMenuItem* ClickableItem(TMenuItem* item, const AnsiString& name)
{
    // Searches depth first, never entering hidden or disabled items; names compare ignoring case.
    // A name match that has children or is a separator ends that level's search with nullptr.
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        if (!child->Visible() || !child->Enabled())
            continue;
        if (child->Name().CompareIC(name) == 0)
            return child->Count() == 0 && !child->IsLine() ? child : nullptr;
        if (TMenuItem* found = ClickableItem(child, name))
            return found;
    }
    return nullptr;
}
} // namespace

ModalScript& ModalScript::ExpectMenu(const AnsiString& match, const AnsiString& itemName)
{
    return Add(match, [itemName](const TModalRequest& r) {
        TModalAnswer a;
        if (r.Kind != TModalKind::PopupMenu || !r.Menu) {
            ADD_FAILURE() << "Pop-up menu expected, " << Describe(r) << " shown";
            return CancelAnswer(r);
        }
        // An empty item name dismisses the menu unaccepted, with no click and no failure.
        if (itemName.IsEmpty())
            return a;
        if (!ClickableItem(r.Menu->Items(), itemName)) {
            ADD_FAILURE() << "Menu item \"" << itemName << "\" cannot be clicked in " << Describe(r);
            return a;
        }
        a.Accepted = true;
        a.ItemName = itemName;
        return a;
    });
}

AnsiString ModalScript::Describe(const TModalRequest& r)
{
    AnsiString s = AnsiString(ModalKindName(r.Kind)) + " " + r.ClassName + ": \"" + r.Caption + "\"";
    if (!r.Text.IsEmpty())
        s += ": \"" + r.Text + "\"";
    return s;
}

TModalAnswer ModalScript::CancelAnswer(const TModalRequest& r)
{
    TModalAnswer a;
    a.Accepted = false;
    switch (r.Kind) {
    case TModalKind::Form: a.Result = mrCancel; break;
    case TModalKind::MessageBox:
        // The low four bits of Flags pick the button set; the answer is the one a dismissing user
        // gives: OK for OK alone, No for Yes/No, Cancel otherwise.
        switch (r.Flags & 0x0F) {
        case MB_OK: a.Result = IDOK; break;
        case MB_YESNO: a.Result = IDNO; break;
        default: a.Result = IDCANCEL; break;
        }
        break;
    default: a.Result = mrCancel; break;
    }
    return a;
}

namespace {
bool Matches(const AnsiString& match, const TModalRequest& r)
{
    if (match.IsEmpty())
        return true;
    // An empty match takes any window; otherwise the class name must equal it ignoring case, or
    // text or caption must contain it.
    return r.ClassName.CompareIC(match) == 0 || r.Text.Pos(match) > 0 || r.Caption.Pos(match) > 0;
}
} // namespace

TModalAnswer ModalScript::Answer(const TModalRequest& request)
{
    // Every window is recorded, the unexpected ones as well.
    FShown.push_back(Describe(request));
    if (FNext >= FSteps.size()) {
        ADD_FAILURE() << "Unexpected modal window: " << Describe(request);
        return CancelAnswer(request);
    }
    const Step& step = FSteps[FNext];
    if (!Matches(step.Match, request)) {
        // The step is used up all the same, so that one wrong window fails the test once.
        ++FNext;
        ADD_FAILURE() << "Modal window " << Describe(request) << " shown where \"" << step.Match
                      << "\" was expected";
        return CancelAnswer(request);
    }
    ++FNext;
    return step.Answer(request);
}
