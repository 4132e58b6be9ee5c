// The label list of a series against a plain model: one text per place, every operation written out
// the simplest way. The list keeps runs of equal texts, which every change has to part and join.

#include "chart/engine/RirEngine.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

using TRun = TLabelsList::TLabelRun;

// One text per place, Count() of them.
struct TModel {
    // The model's whole state: its size is the count, and an empty string stands for a place that
    // holds no text.
    std::vector<AnsiString> texts;

    // A negative index throws. A non-empty text beyond the end grows the vector so that Index
    // becomes the last place. An empty text beyond the end changes nothing, so the count stays as
    // it was. Example: size 2, SetLabel(5, "a") gives size 6, with places 2 to 4 empty.
    void SetLabel(int Index, const AnsiString& Text)
    {
        if (Index < 0)
            throw EListError("index");
        if (!Text.IsEmpty() && Index >= static_cast<int>(texts.size()))
            texts.resize(static_cast<std::size_t>(Index) + 1);
        if (Index < static_cast<int>(texts.size()))
            texts[static_cast<std::size_t>(Index)] = Text;
    }
    // Inserting an empty text into an empty model does nothing. An index past the end first pads
    // with empty places, so the inserted text lands exactly at Index. Example: size 3,
    // InsertLabel(5, "") pads to 5 and inserts, giving size 6.
    void InsertLabel(int Index, const AnsiString& Text)
    {
        if (Text.IsEmpty() && texts.empty())
            return;
        if (Index > static_cast<int>(texts.size()))
            texts.resize(static_cast<std::size_t>(Index));
        texts.insert(texts.begin() + Index, Text);
    }
    // Does nothing for a negative start, a quantity of zero or less, or a start at or past the
    // end. The end of the range is clamped to the count. Example: count 10, Start 4, Quantity 1000
    // erases places 4 to 9.
    void DeleteLabels(int Start, int Quantity)
    {
        const int count = static_cast<int>(texts.size());
        if (Start < 0 || Quantity <= 0 || Start >= count)
            return;
        texts.erase(texts.begin() + Start, texts.begin() + std::min(count, Start + Quantity));
    }
    // Grows the model first so that both places exist, then swaps them. Example: size 8,
    // Exchange(3, 12) gives size 13, with place 12 taking place 3's text and place 3 left empty.
    // On an empty model, Exchange(0, 0) leaves one empty place.
    void Exchange(int A, int B)
    {
        texts.resize(std::max(texts.size(), static_cast<std::size_t>(std::max(A, B)) + 1));
        std::swap(texts[static_cast<std::size_t>(A)], texts[static_cast<std::size_t>(B)]);
    }
    // Returns the first matching place, or -1 if none matches. The case-insensitive search
    // compares both sides after UpperCase.
    int IndexOfLabel(const AnsiString& Text, bool CaseSensitive) const
    {
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (CaseSensitive ? texts[i] == Text : UpperCase(texts[i]) == UpperCase(Text))
                return static_cast<int>(i);
        return -1;
    }
};

// The random test casts below(9) to this enum, so the number and order of the values decide which
// operation each random step picks.
enum class TOperation { Set, SetRuns, SetEntries, Insert, Delete, DeleteRange, Exchange, Assign, Clear };

// A and B are the index for Set, Insert and Delete; the start and quantity for DeleteRange; and
// the two places for Exchange. Runs is read only by SetRuns and SetEntries.
struct TStep {
    TOperation Operation;
    int A = 0;
    int B = 0;
    AnsiString Text = {};
    std::vector<TRun> Runs = {};
};

// Performs one step on the list and on the model alike. Assign changes only the list, because
// copying the list out and back in must leave its contents as they were.
void Apply(const TStep& step, TLabelsList& list, TModel& model)
{
    switch (step.Operation) {
    case TOperation::Set:
        list.SetLabel(step.A, step.Text);
        model.SetLabel(step.A, step.Text);
        break;
    case TOperation::SetRuns:
    case TOperation::SetEntries: {
        // SetRuns and SetEntries share this expansion. Each run becomes one entry per place, and
        // the model is set place by place in the same order.
        std::vector<TLabelsList::TLabelEntry> entries;
        for (const TRun& run : step.Runs)
            for (int i = run.Index; i < run.Index + run.Quantity; ++i) {
                entries.push_back({i, run.Text});
                model.SetLabel(i, run.Text);
            }
        // The same content reaches the list either as runs or as the expanded entries, so both
        // SetLabels overloads must give the same result as the model.
        if (step.Operation == TOperation::SetRuns)
            list.SetLabels(step.Runs.data(), static_cast<int>(step.Runs.size()));
        else
            list.SetLabels(entries.data(), static_cast<int>(entries.size()));
        break;
    }
    case TOperation::Insert:
        list.InsertLabel(step.A, step.Text);
        model.InsertLabel(step.A, step.Text);
        break;
    case TOperation::Delete:
        list.DeleteLabel(step.A);
        model.DeleteLabels(step.A, 1);
        break;
    case TOperation::DeleteRange:
        list.DeleteLabels(step.A, step.B);
        model.DeleteLabels(step.A, step.B);
        break;
    case TOperation::Exchange:
        list.Exchange(step.A, step.B);
        model.Exchange(step.A, step.B);
        break;
    case TOperation::Assign: {
        // Through a copy, so that the list takes what another one holds.
        TLabelsList copy(nullptr);
        // The copy already holds a label, so Assign has to replace its contents rather than merge
        // into them.
        copy.SetLabel(3, "thrown away");
        copy.Assign(list);
        // Clearing first means that only the Assign from the copy can bring the texts back.
        list.Clear();
        list.Assign(copy);
        break;
    }
    case TOperation::Clear:
        list.Clear();
        model.texts.clear();
        break;
    }
}

// The list reads as the model: every place, a place beyond, and the first place of every text.
void ExpectSame(const TLabelsList& list, const TModel& model)
{
    ASSERT_EQ(list.Count(), static_cast<int>(model.texts.size()));
    // Reads from -1 to Count, so one place before the list and one after it are checked too; both
    // must read as "".
    for (int i = -1; i <= list.Count(); ++i)
        ASSERT_EQ(
            list.GetLabel(i), i >= 0 && i < list.Count() ? model.texts[static_cast<std::size_t>(i)] : "")
            << "at " << i;
    // These texts may be absent from the list. "ERROR!" differs from "Error!" only in case, which
    // sets the case-sensitive and case-insensitive searches apart.
    std::vector<AnsiString> wanted = {"", "missing", "ERROR!"};
    for (const AnsiString& text : model.texts)
        if (std::find(wanted.begin(), wanted.end(), text) == wanted.end())
            wanted.push_back(text);
    for (const AnsiString& text : wanted) {
        // IndexOfLabel without a second argument is compared with the model's case-sensitive
        // search.
        EXPECT_EQ(list.IndexOfLabel(text), model.IndexOfLabel(text, true)) << text.c_str();
        EXPECT_EQ(list.IndexOfLabel(text, false), model.IndexOfLabel(text, false)) << text.c_str();
    }
}

// Each sequence starts from an empty list; after every step the list reads as the model does.
TEST(LabelsList, ReadsAsOneTextPerPlaceThroughEveryChange)
{
    using O = TOperation;
    struct Case {
        const char* name;
        std::vector<TStep> steps;
    };
    // Each case is a step list that starts from an empty list. The first case parts the run 2 to 4
    // at place 3, then joins it again, then adds a run of another case ("error!") next to it.
    const Case cases[] = {
        {"a run set point by point, then parted and joined again",
            {{O::Set, 2, 0, "Error!"}, {O::Set, 3, 0, "Error!"}, {O::Set, 4, 0, "Error!"},
                {O::Set, 3, 0, "x"}, {O::Set, 3, 0, ""}, {O::Set, 3, 0, "Error!"}, {O::Set, 1, 0, "Error!"},
                {O::Set, 5, 0, "error!"}}},
        {"a day's runs appended piece by piece, a piece going on with the last run's text",
            {{O::SetRuns, 0, 0, "", {{0, 1, "New data recording!"}, {1, 5, "Error!"}}},
                {O::SetRuns, 0, 0, "", {{6, 4, "Error!"}, {10, 2, ""}, {12, 1, "New segment"}}},
                {O::SetRuns, 0, 0, "", {{20, 3, ""}}}}},
        {"runs put over runs: cut in front, behind, inside, covered, emptied",
            {{O::SetRuns, 0, 0, "", {{0, 10, "a"}, {12, 6, "b"}, {20, 5, "c"}}},
                {O::SetRuns, 0, 0, "", {{3, 2, "b"}, {8, 6, ""}, {16, 6, "a"}, {24, 4, "c"}, {30, 1, ""}}},
                {O::SetRuns, 0, 0, "", {{0, 3, "b"}, {5, 3, "b"}}}}},
        {"entries set in one piece, equal indexes and empty texts among them",
            {{O::Set, 4, 0, "e"},
                {O::SetEntries, 0, 0, "", {{0, 3, "a"}, {3, 1, "e"}, {5, 2, ""}, {9, 1, "z"}}}}},
        {"inserts into, in front of, behind and beyond runs",
            {{O::Insert, 0, 0, ""}, {O::SetRuns, 0, 0, "", {{2, 4, "a"}}}, {O::Insert, 4, 0, "a"},
                {O::Insert, 4, 0, "b"}, {O::Insert, 2, 0, ""}, {O::Insert, 8, 0, "a"}, {O::Insert, 20, 0, ""},
                {O::Insert, 25, 0, "a"}, {O::Insert, 0, 0, "a"}}},
        {"deletes through runs: a part, a whole run, across two, the two sides joining",
            {{O::SetRuns, 0, 0, "", {{0, 5, "a"}, {5, 3, "b"}, {8, 4, "a"}, {14, 2, "c"}}},
                {O::DeleteRange, 4, 2}, {O::DeleteRange, 1, 2}, {O::DeleteRange, 3, 3}, {O::Delete, 0},
                {O::DeleteRange, 4, 1000}, {O::DeleteRange, 9, 1}, {O::DeleteRange, 0, 0},
                {O::DeleteRange, -1, 3}}},
        {"exchanges inside a run, between runs, beyond the list",
            {{O::SetRuns, 0, 0, "", {{0, 4, "a"}, {6, 2, "b"}}}, {O::Exchange, 1, 2}, {O::Exchange, 2, 6},
                {O::Exchange, 7, 5}, {O::Exchange, 3, 12}, {O::Assign}, {O::Clear}, {O::Exchange, 0, 0}}},
    };
    // A fresh list and model for each case. The traces name the case and the step, so a failure
    // points at the step that caused it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLabelsList list(nullptr);
        TModel model;
        for (std::size_t k = 0; k < c.steps.size(); ++k) {
            SCOPED_TRACE(k);
            Apply(c.steps[k], list, model);
            ExpectSame(list, model);
        }
    }
}

// Long mixed sequences over few texts and places, so that runs part, join, move and vanish in every
// combination the short sequences above leave out.
TEST(LabelsList, ReadsAsOneTextPerPlaceThroughMixedSequences)
{
    // "" and two texts that differ only in case, so that emptied places and case-insensitive
    // matches occur often.
    const AnsiString texts[] = {"", "Error!", "error!", "a"};
    // A fixed seed, so every run replays the same sequences.
    std::mt19937 random(4711);
    // Returns a value from 0 to n - 1. n must be positive, because the modulo would otherwise
    // divide by zero.
    const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int sequence = 0; sequence < 40; ++sequence) {
        SCOPED_TRACE(sequence);
        TLabelsList list(nullptr);
        TModel model;
        for (int k = 0; k < 200; ++k) {
            // A and B fall in 0 to 29 and the text is chosen at random. The runs are filled in by
            // the loop below.
            TStep step {static_cast<TOperation>(below(9)), below(30), below(30), texts[below(4)], {}};
            // Adding steps outweigh the others, so that the list grows into runs.
            if (step.Operation == TOperation::Clear && below(4) > 0)
                step.Operation = TOperation::SetRuns;
            // An empty model would give below(0) on the next line, so such a step becomes Set
            // instead.
            if (step.Operation == TOperation::Delete && model.texts.empty())
                step.Operation = TOperation::Set;
            if (step.Operation == TOperation::Delete)
                step.A = below(static_cast<int>(model.texts.size()));
            // A quantity from 0 to 5, so a zero-length delete, which does nothing, also occurs.
            if (step.Operation == TOperation::DeleteRange)
                step.B = below(6);
            // Up to four runs in ascending order, each starting below 40, each 1 to 6 long, with a
            // gap of 0 to 4 after it. Runs may touch but never overlap. The runs are built for
            // every step but used only by SetRuns and SetEntries.
            for (int at = below(10); step.Runs.size() < 4 && at < 40;) {
                step.Runs.push_back({at, 1 + below(6), texts[below(4)]});
                at += step.Runs.back().Quantity + below(5);
            }
            SCOPED_TRACE(k);
            Apply(step, list, model);
            ExpectSame(list, model);
            // Stops at the first failure, so one mismatch does not flood the output over the
            // remaining steps.
            if (HasFailure())
                return;
        }
    }
}

// Indexes below 0, runs that overlap or hold no point, and places past the last one a count can hold
// are refused, the list unchanged.
TEST(LabelsList, RefusesPlacesItCannotHold)
{
    TLabelsList list(nullptr);
    // Places 2 to 4 hold "a" and places 0 and 1 are empty, so the count is 5.
    list.SetLabels(std::vector<TRun> {{2, 3, "a"}}.data(), 1);
    // Refused in order: a negative index, a run of zero length, two runs that overlap at place 2,
    // and a run whose end (INT_MAX - 1 + 2) lies past the last place a count can hold.
    const std::vector<std::vector<TRun>> refusedRuns = {
        {{-1, 2, "b"}},
        {{0, 0, "b"}},
        {{0, 3, "b"}, {2, 1, "c"}},
        {{0, 1, "b"}, {INT_MAX - 1, 2, "c"}},
    };
    for (const std::vector<TRun>& runs : refusedRuns)
        EXPECT_THROW(list.SetLabels(runs.data(), static_cast<int>(runs.size())), EListError);
    // Place INT_MAX would need a count of INT_MAX + 1.
    EXPECT_THROW(list.SetLabel(INT_MAX, "b"), EListError);
    EXPECT_THROW(list.InsertLabel(INT_MAX, "b"), EListError);
    EXPECT_THROW(list.Exchange(0, INT_MAX), EListError);
    EXPECT_THROW(list.Exchange(-1, 0), EListError);
    // The count and the searches are unchanged, so no refused call applied any part of its change.
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.IndexOfLabel("a"), 2);
    // Places 0 and 1 are empty, so "" is found at 0.
    EXPECT_EQ(list.IndexOfLabel(""), 0);
    // The last place a count can hold.
    list.SetLabel(INT_MAX - 1, "z");
    EXPECT_EQ(list.Count(), INT_MAX);
    EXPECT_EQ(list.GetLabel(INT_MAX - 1), "z");
    // A full list refuses any insert, even at place 0, and the last text stays in place.
    EXPECT_THROW(list.InsertLabel(0, "b"), EListError);
    EXPECT_EQ(list.GetLabel(INT_MAX - 1), "z");
}

} // namespace
