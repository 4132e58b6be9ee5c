#include "platform/forms/Clipbrd.h"
#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

QLineEdit* Native(TEdit* edit)
{
    return qobject_cast<QLineEdit*>(edit->Impl()->Widget.data());
}

} // namespace

// A one-line field holds no line break, however it comes in: each one (CR LF, CR or LF) becomes the
// blank the field shows in its place, so the field holds what the user sees. A series named through
// such a field would otherwise write its line breaks into the title line of its data file.
TEST(OneLineEdit, ALineBreakBecomesABlankHoweverItComesIn)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 100);
    auto* edit = new TEdit(&form);
    edit->SetBounds(10, 10, 200, 24);
    edit->SetParent(&form);
    form.Show();
    QLineEdit* native = Native(edit);
    ASSERT_NE(native, nullptr);
    std::vector<AnsiString> changes;
    edit->OnChange = [&](TObject*) { changes.push_back(edit->Text()); };

    const QString pasted = QStringLiteral("x\r\ny\nz");
    struct TWay {
        const char* Name;
        std::function<void()> Put;
    };
    const TWay ways[] = {
        {"set by code", [&] { edit->SetText("x\r\ny\nz"); }},
        {"pasted with Ctrl+V",
            [&] {
                QGuiApplication::clipboard()->setText(pasted);
                QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
                QApplication::sendEvent(native, &press);
            }},
        {"pasted by the edit command",
            [&] {
                Clipboard()->SetAsText("x\r\ny\nz");
                edit->PasteFromClipboard();
            }},
        {"typed through an input method",
            [&] {
                QInputMethodEvent typed;
                typed.setCommitString(pasted);
                QApplication::sendEvent(native, &typed);
            }},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        edit->Clear();
        changes.clear();
        way.Put();
        EXPECT_EQ(edit->Text(), "x y z");
        EXPECT_EQ(native->displayText().toStdString(), native->text().toStdString());
        // The change handlers never see the line breaks either.
        ASSERT_FALSE(changes.empty());
        for (const AnsiString& seen : changes)
            EXPECT_EQ(seen.str().find_first_of("\r\n"), std::string::npos) << seen.c_str();
    }

    // Pasted amid text, the caret stays behind what was pasted.
    edit->SetText("ab");
    edit->SetSelStart(1);
    Clipboard()->SetAsText("1\r\n2\r3");
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), "a1 2 3b");
    EXPECT_EQ(edit->SelStart(), 6);

    struct TSetCase {
        const char* Set;
        const char* Held;
    };
    for (const TSetCase& c : {TSetCase {"a\rb", "a b"}, TSetCase {"\r\n\n\r", "   "},
             TSetCase {"end\r\n", "end "}, TSetCase {"Bad;innen \xA7", "Bad;innen \xA7"}}) {
        edit->SetText(c.Set);
        EXPECT_EQ(edit->Text(), c.Held) << ::testing::PrintToString(std::string(c.Set));
    }
}

// The multi-line memo keeps taking line breaks: set, added and pasted text becomes lines.
TEST(OneLineEdit, AMemoKeepsItsLines)
{
    TForm form(nullptr);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetText("a\r\nb");
    memo->Lines()->Add("c\nd");
    EXPECT_EQ(memo->Text(), "a\r\nb\r\nc\r\nd\r\n");
    auto* native = qobject_cast<QPlainTextEdit*>(memo->Impl()->Widget.data());
    ASSERT_NE(native, nullptr);
    native->moveCursor(QTextCursor::End);
    Clipboard()->SetAsText("\ne\nf");
    memo->PasteFromClipboard();
    ASSERT_EQ(memo->Lines()->Count(), 6);
    EXPECT_EQ(memo->Lines()->Strings(4), "e");
    EXPECT_EQ(memo->Lines()->Strings(5), "f");
}
