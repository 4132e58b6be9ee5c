/*
 * TStrings builds appending, moving, exchanging, name=value lookup, line and comma text, component
 * streaming and file I/O on virtual primitives (Get, Put, GetObject, PutObject, Insert, Delete,
 * Clear, Count). TStringList stores each string with an optional object in a vector. It overrides
 * those primitives and adds sorting, a duplicate policy, case-sensitive comparison and optional
 * ownership of the objects. Bulk operations bracket their work with BeginUpdate and EndUpdate,
 * which nest through a counter; only the outermost pair reaches SetUpdateState. TStringList turns
 * that into one OnChanging/OnChange pair and suppresses the per-item events in between.
 */
#include "platform/rtl/StringList.h"

#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cstdio>

KELVANOR_CLASS_IMPL(TStrings)

void TStrings::Error(const char* Format, int Index) const
{
    char buffer[128];
    // Format receives Index as its one argument; longer messages are cut to the 128-byte buffer.
    // The method always throws.
    std::snprintf(buffer, sizeof buffer, Format, Index);
    throw EStringListError(buffer);
}

void TStrings::Put(int Index, const AnsiString& S)
{
    // The object is fetched before Delete so it stays attached to the replacement string at the
    // same index.
    TObject* obj = GetObject(Index);
    BeginUpdate();
    try {
        Delete(Index);
        InsertObject(Index, S, obj);
    } catch (...) {
        // The update count is rebalanced before the exception is rethrown; every try block in this
        // file follows the same pattern.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TObject* TStrings::GetObject(int) const
{
    return nullptr;
}

void TStrings::PutObject(int, TObject*)
{
}

int TStrings::Add(const AnsiString& S)
{
    const int index = Count();
    Insert(index, S);
    return index;
}

int TStrings::AddObject(const AnsiString& S, TObject* AObject)
{
    const int index = Add(S);
    // The index Add returned is used, so the object lands wherever Add placed the string.
    PutObject(index, AObject);
    return index;
}

void TStrings::InsertObject(int Index, const AnsiString& S, TObject* AObject)
{
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TStrings::AddStrings(TStrings* Strings)
{
    BeginUpdate();
    try {
        for (int i = 0; i < Strings->Count(); ++i)
            AddObject(Strings->Get(i), Strings->GetObject(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Exchange(int Index1, int Index2)
{
    BeginUpdate();
    try {
        // The first item is copied before its slot is overwritten by the second.
        const AnsiString s = Get(Index1);
        TObject* o = GetObject(Index1);
        Put(Index1, Get(Index2));
        PutObject(Index1, GetObject(Index2));
        Put(Index2, s);
        PutObject(Index2, o);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex)
{
    // Moving an item onto itself does nothing and raises no events.
    if (CurIndex == NewIndex)
        return;
    BeginUpdate();
    try {
        const AnsiString s = Get(CurIndex);
        TObject* o = GetObject(CurIndex);
        // NewIndex counts positions after the removal. Move(0, 2) on [a,b,c] gives [b,c,a].
        Delete(CurIndex);
        InsertObject(NewIndex, s, o);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TStrings::IndexOf(const AnsiString& S) const
{
    // The base class compares without regard to case.
    for (int i = 0; i < Count(); ++i)
        if (Get(i).CompareIC(S) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfName(const AnsiString& Name) const
{
    for (int i = 0; i < Count(); ++i) {
        const AnsiString s = Get(i);
        // The name is the text before the first '='; lines without '=' never match. Pos returns 0
        // when '=' is not found.
        const int p = s.Pos("=");
        if (p > 0 && s.SubString(1, p - 1).CompareIC(Name) == 0)
            return i;
    }
    return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

bool TStrings::Equals(const TStrings* Strings) const
{
    // Strings are compared exactly, with case; attached objects are ignored.
    if (Count() != Strings->Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!(Get(i) == Strings->Get(i)))
            return false;
    return true;
}

AnsiString TStrings::Names(int Index) const
{
    const AnsiString s = Get(Index);
    const int p = s.Pos("=");
    return p > 0 ? s.SubString(1, p - 1) : AnsiString();
}

AnsiString TStrings::Values(const AnsiString& Name) const
{
    const int i = IndexOfName(Name);
    return i >= 0 ? ValueFromIndex(i) : AnsiString();
}

AnsiString TStrings::ValueFromIndex(int Index) const
{
    const AnsiString s = Get(Index);
    const int p = s.Pos("=");
    // For "Key=a=b", Names gives "Key" and ValueFromIndex gives "a=b", because only the first '='
    // splits the line.
    return p > 0 ? s.SubString(p + 1, s.Length() - p) : AnsiString();
}

void TStrings::SetValues(const AnsiString& Name, const AnsiString& Value)
{
    int i = IndexOfName(Name);
    // An empty Value removes the entry; an empty Value for a name that is not present does
    // nothing.
    if (!Value.IsEmpty()) {
        if (i < 0)
            Add(Name + "=" + Value);
        else
            Put(i, Name + "=" + Value);
    } else if (i >= 0) {
        Delete(i);
    }
}

AnsiString TStrings::Text() const
{
    std::string out;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        out += Get(i).str();
        // Every line, the last included, ends with "\r\n"; an empty list gives empty text.
        out += "\r\n";
    }
    return AnsiString(std::move(out));
}

void TStrings::SetText(const AnsiString& Value)
{
    BeginUpdate();
    try {
        Clear();
        const std::string& s = Value.str();
        std::size_t start = 0;
        const std::size_t n = s.size();
        // A line ends at "\r\n", "\r" or "\n", and a final terminator adds no empty line. "a\n\nb"
        // gives a, "" and b, while "a\r\nb\r\n" gives a and b, so Text output reads back
        // unchanged.
        while (start < n) {
            std::size_t end = start;
            while (end < n && s[end] != '\r' && s[end] != '\n')
                ++end;
            Add(AnsiString(s.substr(start, end - start)));
            if (end < n && s[end] == '\r') {
                ++end;
                if (end < n && s[end] == '\n')
                    ++end; // "\r\n" ends one line only
            } else if (end < n) {
                ++end;
            }
            start = end;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

AnsiString TStrings::CommaText() const
{
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        const AnsiString item = Get(i);
        const std::string& s = item.str();
        if (i > 0)
            out += ',';
        // An item is quoted if it is empty or holds a byte at or below space, a comma or a double
        // quote.
        bool quote = s.empty();
        for (char c : s)
            if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"')
                quote = true;
        if (!quote) {
            out += s;
            continue;
        }
        // Quotes inside are doubled: the items a, b c and x"y give a,"b c","x""y".
        out += '"';
        for (char c : s) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    return AnsiString(std::move(out));
}

void TStrings::SetCommaText(const AnsiString& Value)
{
    BeginUpdate();
    try {
        Clear();
        const std::string& s = Value.str();
        std::size_t i = 0;
        const std::size_t n = s.size();
        // Any byte at or below space counts as a blank.
        auto skipBlanks = [&] {
            while (i < n && static_cast<unsigned char>(s[i]) <= ' ')
                ++i;
        };
        skipBlanks();
        while (i < n) {
            std::string item;
            // Inside quotes, "" stands for one quote and a lone quote closes the item; commas and
            // blanks are kept as they are.
            if (s[i] == '"') {
                ++i;
                while (i < n) {
                    if (s[i] == '"') {
                        if (i + 1 < n && s[i + 1] == '"') {
                            item += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    item += s[i++];
                }
            } else {
                // Unquoted items end at a blank as well as at a comma, so "a b" yields two items.
                while (i<n&& static_cast<unsigned char>(s[i])> ' ' && s[i] != ',')
                    item += s[i++];
            }
            Add(AnsiString(item));
            skipBlanks();
            // Trace: ` a , "b ""c""",` gives a, then b "c", then an empty item for the trailing
            // comma.
            if (i < n && s[i] == ',') {
                ++i;
                skipBlanks();
                if (i >= n)
                    Add(AnsiString()); // a trailing comma leaves an empty last item
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::BeginUpdate()
{
    // Only the first of nested BeginUpdate calls reaches SetUpdateState.
    if (updateCount_++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, and the count never goes below zero.
    if (updateCount_ > 0 && --updateCount_ == 0)
        SetUpdateState(false);
}

void TStrings::SetUpdateState(bool)
{
}

void TStrings::Assign(TPersistent* Source)
{
    if (auto* src = dynamic_cast<TStrings*>(Source)) {
        // Assigning a list to itself would Clear the source before copying, so it returns at once.
        if (src == this)
            return;
        BeginUpdate();
        try {
            Clear();
            AddStrings(src);
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
        return;
    }
    // Sources that are not TStrings are left to the base class.
    TPersistent::Assign(Source);
}

void TStrings::DefineProperties(TFiler* Filer)
{
    Filer->DefineProperty(
        "Strings",
        [this](TReader* r) {
            // Reading replaces the contents with the strings between the list markers.
            BeginUpdate();
            try {
                Clear();
                r->ReadListBegin();
                while (!r->EndOfList())
                    Add(r->ReadString());
                r->ReadListEnd();
            } catch (...) {
                EndUpdate();
                throw;
            }
            EndUpdate();
        },
        [this](TWriter* w) {
            // Only the strings are written; attached objects are not stored.
            w->WriteListBegin();
            for (int i = 0; i < Count(); ++i)
                w->WriteString(Get(i));
            w->WriteListEnd();
        },
        Count() > 0);
}

void TStrings::LoadFromStream(TStream* Stream)
{
    // The bytes from the current position to the end are read; a short read keeps only what
    // arrived before the text is split into lines.
    const std::int64_t left = Stream->Size() - Stream->Position();
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(left, 0)), '\0');
    const std::int64_t n = bytes.empty() ? 0 : Stream->Read(bytes.data(), left);
    bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    SetText(AnsiString(std::move(bytes)));
}

void TStrings::SaveToStream(TStream* Stream) const
{
    const AnsiString text = Text();
    // The text is written with "\r\n" after every line; an empty list writes nothing.
    Stream->WriteBuffer(text.c_str(), text.Length());
}

void TStrings::LoadFromFile(const AnsiString& FileName)
{
    // Opened read-only with a shared lock.
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

void TStrings::SaveToFile(const AnsiString& FileName) const
{
    // fmCreate truncates an existing file and takes an exclusive lock.
    TFileStream file(FileName, fmCreate);
    SaveToStream(&file);
}

// ---------------------------------------------------------------------------------------------

KELVANOR_CLASS_IMPL(TStringList)

TStringList::~TStringList()
{
    OnChange = nullptr;
    OnChanging = nullptr;
    // When the list owns its objects, each one still stored is deleted with it.
    if (ownsObjects_)
        for (Item& it : items_)
            delete it.obj;
}

void TStringList::CheckIndex(int Index) const
{
    // Valid indexes are 0 to Count() - 1; anything else raises EStringListError with the index in
    // the message.
    if (Index < 0 || Index >= Count())
        Error("List index out of bounds (%d)", Index);
}

void TStringList::Changed()
{
    // Per-item events fire only outside a BeginUpdate/EndUpdate batch.
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating)
{
    // Handlers see one OnChanging when a batch starts and one OnChange when it ends.
    if (Updating) {
        if (OnChanging)
            OnChanging(this);
    } else if (OnChange) {
        OnChange(this);
    }
}

int TStringList::CompareStrings(const AnsiString& a, const AnsiString& b) const
{
    // The case-sensitive mode uses byte order, so "B" sorts before "a"; otherwise CompareIC
    // decides.
    if (caseSensitive_)
        return a.str().compare(b.str());
    return a.CompareIC(b);
}

AnsiString TStringList::Get(int Index) const
{
    CheckIndex(Index);
    return items_[static_cast<std::size_t>(Index)].s;
}

void TStringList::Put(int Index, const AnsiString& S)
{
    // Sorted lists refuse to replace a string, since the new string could break the order.
    if (sorted_)
        throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(Index);
    Changing();
    items_[static_cast<std::size_t>(Index)].s = S;
    Changed();
}

TObject* TStringList::GetObject(int Index) const
{
    CheckIndex(Index);
    return items_[static_cast<std::size_t>(Index)].obj;
}

void TStringList::PutObject(int Index, TObject* AObject)
{
    CheckIndex(Index);
    Changing();
    items_[static_cast<std::size_t>(Index)].obj = AObject;
    Changed();
}

void TStringList::InsertItem(int Index, const AnsiString& S, TObject* AObject)
{
    Changing();
    // Bounds are not checked here; Insert and AddObject choose a valid index first.
    items_.insert(items_.begin() + Index, Item {S, AObject});
    Changed();
}

void TStringList::Insert(int Index, const AnsiString& S)
{
    if (sorted_)
        throw EStringListError("Operation not allowed on sorted list");
    // Index may equal Count(), which appends.
    if (Index < 0 || Index > Count())
        Error("List index out of bounds (%d)", Index);
    InsertItem(Index, S, nullptr);
}

int TStringList::Add(const AnsiString& S)
{
    return AddObject(S, nullptr);
}

int TStringList::AddObject(const AnsiString& S, TObject* AObject)
{
    int index = Count();
    if (sorted_) {
        // Find yields the first equal string or the insertion point, so the order is kept. For
        // [a,b,b,c], adding b with dupAccept finds 1, steps past the equal run to 3, and inserts
        // there.
        if (Find(S, index)) {
            switch (duplicates_) {
            // The existing index is returned; neither the string nor AObject is stored.
            case dupIgnore: return index;
            case dupError: throw EStringListError("String list does not allow duplicates");
            case dupAccept:
                // Keep equal strings in the order they came.
                while (index < Count() && CompareStrings(items_[static_cast<std::size_t>(index)].s, S) == 0)
                    ++index;
                break;
            }
        }
    }
    InsertItem(index, S, AObject);
    return index;
}

void TStringList::Delete(int Index)
{
    CheckIndex(Index);
    Changing();
    TObject* obj = items_[static_cast<std::size_t>(Index)].obj;
    // The entry is erased before an owned object is deleted, so the list no longer refers to it.
    items_.erase(items_.begin() + Index);
    if (ownsObjects_)
        delete obj;
    Changed();
}

void TStringList::Clear()
{
    if (items_.empty())
        return;
    Changing();
    std::vector<Item> old;
    // Swapping empties items_ before any owned object is deleted; an empty list raises no events
    // at all.
    old.swap(items_);
    if (ownsObjects_)
        for (Item& it : old)
            delete it.obj;
    Changed();
}

void TStringList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    // The string and its object swap together; sorting is not checked.
    std::swap(items_[static_cast<std::size_t>(Index1)], items_[static_cast<std::size_t>(Index2)]);
    Changed();
}

int TStringList::IndexOf(const AnsiString& S) const
{
    if (!sorted_) {
        // Unlike the base IndexOf, this honours the case-sensitivity setting.
        for (int i = 0; i < Count(); ++i)
            if (CompareStrings(items_[static_cast<std::size_t>(i)].s, S) == 0)
                return i;
        return -1;
    }
    int index = 0;
    return Find(S, index) ? index : -1;
}

bool TStringList::Find(const AnsiString& S, int& Index) const
{
    // The first of equal strings, so that IndexOf and dupAccept insertions agree.
    int lo = 0;
    int hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        // Searching [a,b,b,c] for b: mid 1 matches, so hi becomes 0; mid 0 is smaller, so lo
        // becomes 1, which is the first b.
        const int mid = lo + (hi - lo) / 2;
        const int c = CompareStrings(items_[static_cast<std::size_t>(mid)].s, S);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0)
                found = true;
        }
    }
    // Index is the first position whose string is not less than S: the first match, or where S
    // would be inserted.
    Index = lo;
    return found;
}

void TStringList::Sort()
{
    if (Count() < 2)
        return;
    Changing();
    // A stable sort keeps equal strings in their current order.
    std::stable_sort(items_.begin(), items_.end(),
        [this](const Item& a, const Item& b) { return CompareStrings(a.s, b.s) < 0; });
    Changed();
}

void TStringList::CustomSort(int (*Compare)(TStringList* List, int Index1, int Index2))
{
    if (Count() < 2 || !Compare)
        return;
    Changing();
    // The callback compares by index, so sort a permutation and apply it afterwards.
    std::vector<int> order(items_.size());
    // The items stay in place while Compare runs, so the indexes it gets always refer to the
    // unsorted positions.
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order)
        sorted.push_back(items_[static_cast<std::size_t>(i)]);
    items_.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool Value)
{
    if (sorted_ == Value)
        return;
    // The list is sorted before the flag is set; turning sorting off keeps the current order.
    if (Value)
        Sort();
    sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (caseSensitive_ == Value)
        return;
    caseSensitive_ = Value;
    // The order depends on the comparison, so a sorted list is re-sorted under the new rule.
    if (sorted_)
        Sort();
}
