#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"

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
