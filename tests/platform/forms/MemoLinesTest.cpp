#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"
#include "tests/support/MemoRows.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> LinesOf(TStrings* lines)
{
    std::vector<std::string> out;
    for (int i = 0; i < lines->Count(); ++i)
        out.push_back(lines->Strings(i).c_str());
    return out;
}

struct MemoCase {
    const char* name;
    std::function<void(TStrings*)> edit;
    std::vector<std::string> lines;
    const char* text;
};

} // namespace

// A memo's lines are a list of strings like any other: empty lines count, wherever they stand.
TEST(MemoLines, EditsKeepEveryLineIncludingEmptyOnes)
{
    const std::vector<MemoCase> cases = {
        {"one empty line in an empty memo", [](TStrings* l) { l->Add(""); }, {""}, "\r\n"},
        {"two empty lines", [](TStrings* l) { l->Add(""), l->Add(""); }, {"", ""}, "\r\n\r\n"},
        {"legend below two empty lines", [](TStrings* l) { l->Add(""), l->Add(""), l->Add("1 - name"); },
            {"", "", "1 - name"}, "\r\n\r\n1 - name\r\n"},
        {"empty line after text", [](TStrings* l) { l->Add("a"), l->Add(""); }, {"a", ""}, "a\r\n\r\n"},
        {"empty line between texts", [](TStrings* l) { l->Add("a"), l->Add(""), l->Add("b"); },
            {"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {"two lines added in one text", [](TStrings* l) { l->Add("a"), l->Add("b\nc"), l->Add("d"); },
            {"a", "b", "c", "d"}, "a\r\nb\r\nc\r\nd\r\n"},
        {"insert empty line at the top", [](TStrings* l) { l->Add("a"), l->Insert(0, ""); }, {"", "a"},
            "\r\na\r\n"},
        {"insert empty line in the middle", [](TStrings* l) { l->Add("a"), l->Add("b"), l->Insert(1, ""); },
            {"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {"insert into an empty memo", [](TStrings* l) { l->Insert(0, ""); }, {""}, "\r\n"},
        {"delete the added empty line", [](TStrings* l) { l->Add("a"), l->Add(""), l->Delete(1); }, {"a"},
            "a\r\n"},
        {"delete the only empty line", [](TStrings* l) { l->Add(""), l->Delete(0); }, {}, ""},
        {"delete text leaving an empty line", [](TStrings* l) { l->Add(""), l->Add("a"), l->Delete(1); },
            {""}, "\r\n"},
        {"delete the first of two", [](TStrings* l) { l->Add(""), l->Add("a"), l->Delete(0); }, {"a"},
            "a\r\n"},
        {"replace a line by an empty one", [](TStrings* l) { l->Add("a"), l->Add("b"), l->Put(1, ""); },
            {"a", ""}, "a\r\n\r\n"},
        {"clear after an empty line", [](TStrings* l) { l->Add(""), l->Clear(); }, {}, ""},
        {"text with leading and trailing empty lines", [](TStrings* l) { l->SetText("\r\na\r\n\r\n"); },
            {"", "a", ""}, "\r\na\r\n\r\n"},
        {"text of one empty line", [](TStrings* l) { l->SetText("\r\n"); }, {""}, "\r\n"},
        {"empty text", [](TStrings* l) { l->Add("a"), l->SetText(""); }, {}, ""},
    };
    for (const MemoCase& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        auto* memo = new TMemo(&form);
        memo->SetParent(&form);
        c.edit(memo->Lines());
        EXPECT_EQ(memo->Lines()->Count(), static_cast<int>(c.lines.size()));
        EXPECT_EQ(LinesOf(memo->Lines()), c.lines);
        EXPECT_EQ(memo->Text(), c.text);
        // The text read back gives the same lines again.
        memo->SetText(memo->Text());
        EXPECT_EQ(LinesOf(memo->Lines()), c.lines);
    }
}

// A log scrolls to its end by adding a line and taking it away: only that line may go.
TEST(MemoLines, AddThenDeleteLastLeavesTheLog)
{
    for (const std::vector<std::string>& log :
        {std::vector<std::string> {}, {"started"}, {"started", ""}, {"", ""}}) {
        TForm form(nullptr);
        auto* memo = new TMemo(&form);
        memo->SetParent(&form);
        for (const std::string& s : log)
            memo->Lines()->Add(s.c_str());
        const int before = memo->Lines()->Count();
        memo->Lines()->Add("");
        ASSERT_EQ(memo->Lines()->Count(), before + 1);
        memo->Lines()->Delete(memo->Lines()->Count() - 1);
        EXPECT_EQ(LinesOf(memo->Lines()), log);
    }
}

// An event log that cannot be seen is written to often (a line a second while a device is away);
// its document takes the lines when it is shown or read, as if they had come one by one.
TEST(MemoLines, AHiddenLogGetsItsLinesWhenShownOrRead)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetBounds(0, 0, 200, 100);
    memo->SetScrollBars(ssVertical);
    auto* edit = qobject_cast<QPlainTextEdit*>(memo->Impl()->Widget.data());
    ASSERT_NE(edit, nullptr);
    int documentChanges = 0;
    QObject::connect(edit, &QPlainTextEdit::textChanged, [&] { ++documentChanges; });

    std::vector<std::string> log {"", "started"};
    for (int i = 0; i < 60; ++i)
        log.push_back("line " + std::to_string(i));
    for (const std::string& s : log)
        memo->Lines()->Add(s.c_str());
    EXPECT_EQ(documentChanges, 0) << "the hidden memo's document was laid out for every line";
    EXPECT_EQ(memo->Lines()->Count(), static_cast<int>(log.size()));

    // What reads the widget itself sees every line, and the caret after the last one.
    memo->SelectAll();
    EXPECT_EQ(memo->SelLength(), static_cast<int>(edit->document()->characterCount()) - 1);
    EXPECT_EQ(documentChanges, 1);
    memo->Lines()->Add("after the read");
    log.push_back("after the read");

    // Shown, it holds the whole log, with the caret at its end and the last line in view.
    form.Show();
    QApplication::processEvents();
    EXPECT_EQ(LinesOf(memo->Lines()), log);
    EXPECT_EQ(edit->textCursor().position(), edit->document()->characterCount() - 1);
    EXPECT_GT(edit->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(edit->viewport()->rect().contains(edit->cursorRect()));

    // Seen, or with a change handler, a memo takes each line at once.
    const int before = documentChanges;
    memo->Lines()->Add("seen");
    EXPECT_EQ(documentChanges, before + 1);
    form.Hide();
    int changes = 0;
    memo->OnChange = [&](TObject*) { ++changes; };
    memo->Lines()->Add("watched");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(memo->Lines()->Strings(memo->Lines()->Count() - 1), "watched");
}

// A report box grows to the height its text needs: the lines as they wrap at the box's width, found
// the same before the box is first shown as after, and no more than it takes to show them all.
TEST(MemoLines, HeightForTextIsTheLeastHeightThatShowsEveryLine)
{
    const std::string wide(40, 'w');
    std::string paragraph;
    for (int i = 0; i < 8; ++i)
        paragraph += "a line that wraps ";
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool fits; // in the box of 200 x 60 pixels
    };
    const std::vector<Case> cases = {
        {"no text", {}, true},
        {"one short line", {"short"}, true},
        {"two short lines", {"one", "two"}, true},
        {"one line that wraps into many rows", {paragraph}, false},
        {"a word wider than the box", {wide}, true},
        {"more lines than the box has rows", {"1", "2", "3", "4", "5", "6", "7", "8"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        form.SetBounds(0, 0, 300, 300);
        auto* memo = new TMemo(&form);
        memo->SetParent(&form);
        memo->SetBounds(8, 8, 200, 60);
        memo->SetScrollBars(ssVertical);
        for (const std::string& line : c.lines)
            memo->Lines()->Add(line.c_str());
        const int hidden = memo->HeightForText();

        form.Show();
        QApplication::processEvents();
        const int needed = memo->HeightForText();
        EXPECT_EQ(needed, hidden) << "measured before the box was shown";
        EXPECT_EQ(needed <= memo->Height(), c.fits) << needed;

        memo->SetHeight(needed);
        EXPECT_EQ(RowsOutOfSight(memo), std::vector<std::string> {});
        memo->SetHeight(needed - 1);
        EXPECT_FALSE(RowsOutOfSight(memo).empty()) << "one pixel less hides no row";
    }
}
