// The point labels of a series, kept as runs of equal texts.

#include "chart/engine/RirEngine.h"

#include <algorithm>
#include <climits>

namespace {

using TLabelRun = TLabelsList::TLabelRun;

int End(const TLabelRun& run)
{
    return run.Index + run.Quantity;
}

[[noreturn]] void RaiseListIndex(long long Index)
{
    throw EListError(Format(
        "List index out of bounds (%d)", static_cast<int>(std::clamp<long long>(Index, INT_MIN, INT_MAX))));
}

// A list counts its entries in an int: an index must leave room for the entry's end.
void CheckIndex(int Index)
{
    if (Index < 0 || Index == INT_MAX)
        RaiseListIndex(Index);
}

// Appends Run to Runs, joined with the last run where it goes on with the same text.
void Append(std::vector<TLabelRun>& Runs, TLabelRun&& Run)
{
    if (Run.Quantity <= 0)
        return;
    if (!Runs.empty() && End(Runs.back()) == Run.Index && Runs.back().Text == Run.Text)
        Runs.back().Quantity += Run.Quantity;
    else
        Runs.push_back(std::move(Run));
}

// Joins the runs From..To-1 that go on with the same text.
void JoinRuns(std::vector<TLabelRun>& Runs, std::size_t From, std::size_t To)
{
    To = std::min(To, Runs.size());
    if (From + 1 >= To)
        return;
    std::size_t kept = From;
    for (std::size_t i = From + 1; i < To; ++i) {
        TLabelRun& last = Runs[kept];
        if (End(last) == Runs[i].Index && last.Text == Runs[i].Text) {
            last.Quantity += Runs[i].Quantity;
        } else if (++kept != i) {
            Runs[kept] = std::move(Runs[i]);
        }
    }
    Runs.erase(
        Runs.begin() + static_cast<std::ptrdiff_t>(kept + 1), Runs.begin() + static_cast<std::ptrdiff_t>(To));
}

} // namespace

std::vector<TLabelRun>::iterator TLabelsList::RunFrom(int Index)
{
    return std::partition_point(
        runs_.begin(), runs_.end(), [Index](const TLabelRun& run) { return End(run) <= Index; });
}

std::vector<TLabelRun>::const_iterator TLabelsList::RunFrom(int Index) const
{
    return std::partition_point(
        runs_.begin(), runs_.end(), [Index](const TLabelRun& run) { return End(run) <= Index; });
}

void TLabelsList::PutRange(int From, int To, const AnsiString& Text)
{
    auto first = RunFrom(From);
    auto last = first;
    while (last != runs_.end() && last->Index < To)
        ++last;
    if (first == last && Text.IsEmpty())
        return;
    // What stays of the runs the range meets, before and behind it, and the range's own run.
    TLabelRun pieces[3];
    std::size_t quantity = 0;
    if (first != last && first->Index < From)
        pieces[quantity++] = TLabelRun {first->Index, From - first->Index, first->Text};
    if (!Text.IsEmpty())
        pieces[quantity++] = TLabelRun {From, To - From, Text};
    if (first != last && End(*std::prev(last)) > To)
        pieces[quantity++] = TLabelRun {To, End(*std::prev(last)) - To, std::prev(last)->Text};
    const std::size_t at = static_cast<std::size_t>(first - runs_.begin());
    const std::size_t met = static_cast<std::size_t>(last - first);
    for (std::size_t i = 0; i < std::min(met, quantity); ++i)
        runs_[at + i] = std::move(pieces[i]);
    if (met > quantity)
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(at + quantity),
            runs_.begin() + static_cast<std::ptrdiff_t>(at + met));
    else
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(at + met),
            std::make_move_iterator(pieces + met), std::make_move_iterator(pieces + quantity));
    JoinRuns(runs_, at > 0 ? at - 1 : 0, at + quantity + 1);
}

void TLabelsList::Remove(int From, int To)
{
    const int gone = To - From;
    const std::size_t at = static_cast<std::size_t>(RunFrom(From) - runs_.begin());
    for (std::size_t i = at; i < runs_.size(); ++i) {
        TLabelRun& run = runs_[i];
        if (run.Index >= To) {
            run.Index -= gone;
            continue;
        }
        // What lies before the range stays; what lies behind it comes to its place.
        const int end = End(run) > To ? End(run) - gone : std::min(End(run), From);
        run.Index = std::min(run.Index, From);
        run.Quantity = end - run.Index;
    }
    runs_.erase(std::remove_if(runs_.begin() + static_cast<std::ptrdiff_t>(at), runs_.end(),
                    [](const TLabelRun& run) { return run.Quantity <= 0; }),
        runs_.end());
    // The runs on both sides of the range now meet.
    JoinRuns(runs_, at > 0 ? at - 1 : 0, at + 2);
}

AnsiString TLabelsList::GetLabel(int Index) const
{
    auto it = RunFrom(Index);
    return it != runs_.end() && it->Index <= Index ? it->Text : AnsiString();
}

void TLabelsList::SetLabel(int Index, const AnsiString& Text)
{
    CheckIndex(Index);
    if (!Text.IsEmpty() && Index >= count_)
        count_ = Index + 1;
    if (Index < count_)
        Put(Index, Text);
    if (FOwner)
        FOwner->Repaint();
}

void TLabelsList::SetLabels(const TLabelEntry* Entries, int Quantity)
{
    if (Quantity <= 0)
        return;
    for (int i = 0; i < Quantity; ++i) {
        CheckIndex(Entries[i].Index);
        if (i > 0 && Entries[i].Index < Entries[i - 1].Index)
            throw EListError("Labels out of order");
    }
    // The entries as runs: of equal indexes the last one holds, and neighbours of the same text join.
    // Every text grows the list, as SetLabel does, even one that a later entry empties again.
    std::vector<TLabelRun> runs;
    int count = count_;
    for (int i = 0; i < Quantity; ++i) {
        const TLabelEntry& entry = Entries[i];
        if (!entry.Text.IsEmpty())
            count = std::max(count, entry.Index + 1);
        if (i + 1 < Quantity && Entries[i + 1].Index == entry.Index)
            continue;
        Append(runs, TLabelRun {entry.Index, 1, entry.Text});
    }
    PutRuns(runs.data(), static_cast<int>(runs.size()));
    count_ = count;
    if (FOwner)
        FOwner->Repaint();
}

void TLabelsList::SetLabels(const TLabelRun* Runs, int Quantity)
{
    if (Quantity <= 0)
        return;
    int count = count_;
    for (int i = 0; i < Quantity; ++i) {
        const TLabelRun& run = Runs[i];
        if (run.Index < 0 || run.Quantity <= 0 || static_cast<long long>(run.Index) + run.Quantity > INT_MAX)
            RaiseListIndex(
                run.Quantity <= 0 ? run.Index : static_cast<long long>(run.Index) + run.Quantity - 1);
        if (i > 0 && run.Index < End(Runs[i - 1]))
            throw EListError("Labels out of order");
        if (!run.Text.IsEmpty())
            count = std::max(count, End(run));
    }
    PutRuns(Runs, Quantity);
    count_ = count;
    if (FOwner)
        FOwner->Repaint();
}

void TLabelsList::PutRuns(const TLabelRun* Runs, int Quantity)
{
    if (Quantity <= 0)
        return;
    const std::size_t needed = runs_.size() + static_cast<std::size_t>(Quantity);
    // Runs that all lie behind the list's own are appended where the list stands, in room that at
    // least doubles, so that a list labelled piece by piece is not moved each time.
    if (runs_.empty() || Runs[0].Index >= End(runs_.back())) {
        if (runs_.capacity() < needed)
            runs_.reserve(std::max(needed, 2 * runs_.capacity()));
        const std::size_t at = runs_.size();
        for (int i = 0; i < Quantity; ++i)
            if (!Runs[i].Text.IsEmpty())
                runs_.push_back(Runs[i]);
        JoinRuns(runs_, at > 0 ? at - 1 : 0, runs_.size());
        return;
    }
    // Both run by ascending index, so one merge puts every run in its place: setting them one by one
    // would move the runs behind each place. A run of the list that a new one meets keeps what lies
    // before and behind it.
    std::vector<TLabelRun> merged;
    merged.reserve(needed);
    std::size_t kept = 0;
    for (int i = 0; i < Quantity; ++i) {
        const TLabelRun& run = Runs[i];
        for (; kept < runs_.size() && End(runs_[kept]) <= run.Index; ++kept)
            Append(merged, std::move(runs_[kept]));
        if (kept < runs_.size() && runs_[kept].Index < run.Index) {
            TLabelRun& met = runs_[kept];
            Append(merged, TLabelRun {met.Index, run.Index - met.Index, met.Text});
            met.Quantity = End(met) - run.Index;
            met.Index = run.Index;
        }
        for (; kept < runs_.size() && End(runs_[kept]) <= End(run); ++kept) { }
        if (kept < runs_.size() && runs_[kept].Index < End(run)) {
            TLabelRun& met = runs_[kept];
            met.Quantity = End(met) - End(run);
            met.Index = End(run);
        }
        if (!run.Text.IsEmpty())
            Append(merged, TLabelRun(run));
    }
    for (; kept < runs_.size(); ++kept)
        Append(merged, std::move(runs_[kept]));
    runs_.swap(merged);
}

void TLabelsList::InsertLabel(int Index, const AnsiString& Text)
{
    CheckIndex(Index);
    // A series without labels never builds a label list.
    if (Text.IsEmpty() && count_ == 0)
        return;
    if (std::max(Index, count_) == INT_MAX)
        RaiseListIndex(INT_MAX);
    if (Index > count_)
        count_ = Index;
    // A run that holds Index past its start parts there; the runs from Index on move one place.
    auto it = RunFrom(Index);
    if (it != runs_.end() && it->Index < Index) {
        TLabelRun behind {Index, End(*it) - Index, it->Text};
        it->Quantity = Index - it->Index;
        it = runs_.insert(std::next(it), std::move(behind));
    }
    for (; it != runs_.end(); ++it)
        ++it->Index;
    ++count_;
    Put(Index, Text);
}

void TLabelsList::DeleteLabel(int Index)
{
    if (Index < 0 || Index >= count_)
        RaiseListIndex(Index);
    DeleteLabels(Index, 1);
}

void TLabelsList::DeleteLabels(int Start, int Quantity)
{
    if (Start < 0 || Quantity <= 0 || Start >= count_)
        return;
    const int end = static_cast<int>(std::min<long long>(count_, static_cast<long long>(Start) + Quantity));
    Remove(Start, end);
    count_ -= end - Start;
}

void TLabelsList::Exchange(int A, int B)
{
    if (A < 0 || B < 0)
        RaiseListIndex(std::min(A, B));
    CheckIndex(std::max(A, B));
    count_ = std::max(count_, std::max(A, B) + 1);
    const AnsiString a = GetLabel(A);
    Put(A, GetLabel(B));
    Put(B, a);
}

int TLabelsList::IndexOfLabel(const AnsiString& Text, bool CaseSensitive) const
{
    if (Text.IsEmpty()) {
        // The first index that keeps no text.
        int expected = 0;
        for (const TLabelRun& run : runs_) {
            if (run.Index != expected)
                break;
            expected = End(run);
        }
        return expected < count_ ? expected : -1;
    }
    const AnsiString wanted = CaseSensitive ? Text : UpperCase(Text);
    for (const TLabelRun& run : runs_)
        if ((CaseSensitive ? run.Text : UpperCase(run.Text)) == wanted)
            return run.Index;
    return -1;
}

void TLabelsList::Assign(const TLabelsList& Other)
{
    if (&Other == this)
        return;
    count_ = Other.count_;
    runs_ = Other.runs_;
}
