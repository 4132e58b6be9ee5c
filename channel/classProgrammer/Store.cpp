// The program store: packed slots, default names, segment numbering and the saved flags.

#include "channel/classProgrammer.h"

#include "channel/classSubWindow.h"
#include "platform/forms/TreeView.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

void CTemperatureProgram::SetValues(int duration, int output1, double endTemperature, int contact,
    unsigned char method, unsigned char execution)
{
    Duration = duration;
    Output1 = output1;
    EndTemperature = endTemperature;
    Contact = contact;
    Method = method;
    Execution = execution;
}

// Follows Next from the program's head, or from this node when it has no head, and returns the
// final node.
CTemperatureProgram* CTemperatureProgram::Last()
{
    CTemperatureProgram* node = Head ? Head : this;
    while (node->Next)
        node = node->Next;
    return node;
}

// Counts only the segments after the head, not the head itself: head, A, B gives 2.
int CTemperatureProgram::Count() const
{
    int count = 0;
    for (const CTemperatureProgram* node = (Head ? Head : this)->Next; node; node = node->Next)
        ++count;
    return count;
}

// A new store starts with every slot free; programs are kept per channel in Programs[Channel].
CProgrammer::CProgrammer(int channel)
    : Channel(channel)
{
    std::fill(std::begin(SlotFree), std::end(SlotFree), true);
}

CProgrammer::~CProgrammer()
{
    DeleteAll();
}

// Null for a bad slot, a channel outside the table, a free slot, or a used slot whose program was
// deleted but not yet compacted.
CTemperatureProgram* CProgrammer::Head(int slot) const
{
    if (!ValidSlot(slot) || Channel < 0 || Channel >= ProgramChannelRows || SlotFree[slot])
        return nullptr;
    return Programs[Channel][slot];
}

// Searches every slot's segments for the tree node, starting after each head. Heads are never
// matched, so on success previous is never null. The first match wins.
CTemperatureProgram* CProgrammer::FindSegment(
    TTreeNode* node, CTemperatureProgram** previous, int* slot) const
{
    for (int s = 0; s < ProgramSlots; ++s) {
        CTemperatureProgram* prev = Head(s);
        if (!prev)
            continue;
        for (CTemperatureProgram* seg = prev->Next; seg; prev = seg, seg = seg->Next) {
            if (seg->TreeNode == node) {
                if (previous)
                    *previous = prev;
                if (slot)
                    *slot = s;
                return seg;
            }
        }
    }
    return nullptr;
}

// Shifts the Number of this node and every later one by delta.
void CProgrammer::Renumber(CTemperatureProgram* from, int delta)
{
    for (; from; from = from->Next)
        from->Number += delta;
}

// The head carries the program's name and tree node with Number 0; segments hang off its Next
// chain and each points back to it.
void CProgrammer::CreateProgram(int slot, TTreeNode* node, const AnsiString& name)
{
    if (!ValidSlot(slot) || Channel < 0 || Channel >= ProgramChannelRows)
        return;
    // A program still in the slot would be lost: release it first.
    DeleteProgram(slot);
    // Repeat, the start temperature and the other per-slot settings are left as they were;
    // SetProgramSettings sets them.
    auto* head = new CTemperatureProgram;
    head->Head = head;
    head->TreeNode = node;
    head->Name = name;
    head->Number = 0;
    head->SetValues(0, 0, 1.0, 0, 1, 1);
    Programs[Channel][slot] = head;
    SlotFree[slot] = false;
    Saved[slot] = false;
}

// Appends at the end of the chain; a slot without a program ignores the call.
void CProgrammer::AppendSegment(TTreeNode* node, const AnsiString& name, int slot)
{
    CTemperatureProgram* head = Head(slot);
    if (!head)
        return;
    auto* segment = new CTemperatureProgram;
    segment->Head = head;
    segment->TreeNode = node;
    segment->Name = name;
    // Segments are numbered from 1 in chain order: after two segments the new one gets 3.
    segment->Number = head->Count() + 1;
    head->Last()->Next = segment;
    Saved[slot] = false;
}

void CProgrammer::InsertSegment(TTreeNode* before, TTreeNode* node, const AnsiString& name, int slot)
{
    CTemperatureProgram* head = Head(slot);
    if (!head)
        return;
    CTemperatureProgram* previous = nullptr;
    int found = -1;
    CTemperatureProgram* at = FindSegment(before, &previous, &found);
    // Only a segment of the slot's own program can take the new one in front of it.
    if (!at || found != slot)
        return;
    auto* segment = new CTemperatureProgram;
    segment->Head = head;
    segment->TreeNode = node;
    segment->Name = name;
    // The new segment takes the number of the one it goes before, and that one and all after it
    // move up. E.g. inserting before segment 2 of 1, 2, 3 gives 1, new 2, 3, 4; before the first
    // segment the head's 0 gives 1.
    segment->Number = previous->Number + 1;
    segment->Next = at;
    previous->Next = segment;
    Renumber(at, +1);
}

// Unlinks the segment from whichever program holds it and closes the numbering gap: removing 2 of
// 1, 2, 3, 4 turns 3 and 4 into 2 and 3.
void CProgrammer::DeleteSegment(TTreeNode* node)
{
    CTemperatureProgram* previous = nullptr;
    int slot = -1;
    CTemperatureProgram* segment = FindSegment(node, &previous, &slot);
    if (!segment)
        return;
    previous->Next = segment->Next;
    Renumber(segment->Next, -1);
    delete segment;
    Saved[slot] = false;
}

void CProgrammer::DeleteProgram(int slot)
{
    CTemperatureProgram* head = Head(slot);
    if (!head)
        return;
    // Frees the head and every segment after it.
    for (CTemperatureProgram* node = head; node;) {
        CTemperatureProgram* next = node->Next;
        delete node;
        node = next;
    }
    // The slot stays counted as used: compacting closes the gap and frees the last used slot.
    Programs[Channel][slot] = nullptr;
    Saved[slot] = false;
}

// Moves every slot above this one down by one. The program in this slot is overwritten by the one
// above it, so it must already have been deleted. Used slots are taken to sit packed from slot 0.
void CProgrammer::CompactSlots(int slot)
{
    if (!ValidSlot(slot) || Channel < 0 || Channel >= ProgramChannelRows)
        return;
    // Counted before the shift: with three used slots and slot 0 removed, slots 1 and 2 move to 0
    // and 1, and slot 2 is cleared.
    int used = 0;
    for (bool free : SlotFree)
        used += free ? 0 : 1;
    for (int i = slot + 1; i < ProgramSlots; ++i) {
        Programs[Channel][i - 1] = Programs[Channel][i];
        SlotFree[i - 1] = SlotFree[i];
        Saved[i - 1] = Saved[i];
        Repeat[i - 1] = Repeat[i];
        EndOfProgram[i - 1] = EndOfProgram[i];
        StartTemperature[i - 1] = StartTemperature[i];
        Output1Used[i - 1] = Output1Used[i];
        ContactUsed[i - 1] = ContactUsed[i];
    }
    if (used >= 1) {
        // The program that moved down still sits in its old slot too: clear that reference, or it
        // would be found twice and destroyed twice.
        SlotFree[used - 1] = true;
        Programs[Channel][used - 1] = nullptr;
        Saved[used - 1] = false;
    }
}

// Unlike DeleteProgram this also frees every slot, leaving the store as new.
void CProgrammer::DeleteAll()
{
    for (int slot = 0; slot < ProgramSlots; ++slot) {
        DeleteProgram(slot);
        SlotFree[slot] = true;
    }
}

void CProgrammer::RenameProgram(int slot, const AnsiString& name)
{
    if (CTemperatureProgram* head = Head(slot)) {
        head->Name = name;
        Saved[slot] = false;
    }
}

void CProgrammer::RenameSegment(TTreeNode* node, const AnsiString& name)
{
    int slot = -1;
    if (CTemperatureProgram* segment = FindSegment(node, nullptr, &slot)) {
        segment->Name = name;
        Saved[slot] = false;
    }
}

void CProgrammer::SetSegmentValues(TTreeNode* node, int duration, int output1, double endTemperature,
    int contact, unsigned char method, unsigned char execution)
{
    int slot = -1;
    if (CTemperatureProgram* segment = FindSegment(node, nullptr, &slot)) {
        segment->SetValues(duration, output1, endTemperature, contact, method, execution);
        Saved[slot] = false;
    }
}

void CProgrammer::SetProgramSettings(int slot, unsigned char repeat, bool contactUsed, bool output1Used,
    double startTemperature, unsigned char endOfProgram)
{
    if (!ValidSlot(slot))
        return;
    Repeat[slot] = repeat;
    ContactUsed[slot] = contactUsed;
    Output1Used[slot] = output1Used;
    StartTemperature[slot] = startTemperature;
    EndOfProgram[slot] = endOfProgram;
    Saved[slot] = false;
}

void CProgrammer::SetOutput1Used(int slot)
{
    if (ValidSlot(slot))
        Output1Used[slot] = true;
}

// Only segments are changed; the head keeps its own Output1.
void CProgrammer::ClearOutput1(int slot)
{
    CTemperatureProgram* head = Head(slot);
    if (!head)
        return;
    for (CTemperatureProgram* segment = head->Next; segment; segment = segment->Next)
        segment->Output1 = -1;
    Output1Used[slot] = false;
}

void CProgrammer::SetContactUsed(int slot)
{
    if (ValidSlot(slot))
        ContactUsed[slot] = true;
}

// Only segments are changed; the head keeps its own Contact.
void CProgrammer::ClearContact(int slot)
{
    CTemperatureProgram* head = Head(slot);
    if (!head)
        return;
    for (CTemperatureProgram* segment = head->Next; segment; segment = segment->Next)
        segment->Contact = 2;
    ContactUsed[slot] = false;
}

void CProgrammer::SetSaved(int slot)
{
    if (ValidSlot(slot))
        Saved[slot] = true;
}

bool CProgrammer::IsSaved(int slot) const
{
    return ValidSlot(slot) && Saved[slot];
}

// A slot number out of range reports free, while IsSaved reports unsaved for it.
bool CProgrammer::IsSlotFree(int slot) const
{
    return !ValidSlot(slot) || SlotFree[slot];
}

// Returns -1 when every slot is used.
int CProgrammer::FirstFreeSlot() const
{
    for (int slot = 0; slot < ProgramSlots; ++slot)
        if (SlotFree[slot])
            return slot;
    return -1;
}

// Returns the default name with the lowest number from 1 to ProgramSlots that no program uses
// exactly. With programs 1 and 3 present it gives "Temperature program 2"; with all numbers taken,
// an empty string.
AnsiString CProgrammer::NewProgramName()
{
    std::fill(std::begin(NameNumberFree), std::end(NameNumberFree), true);
    for (int n = 1; n <= ProgramSlots; ++n) {
        const AnsiString candidate = AnsiString("Temperature program ") + AnsiString(n);
        for (int slot = 0; slot < ProgramSlots; ++slot)
            if (CTemperatureProgram* head = Head(slot); head && head->Name == candidate)
                NameNumberFree[n - 1] = false;
    }
    for (int n = 1; n <= ProgramSlots; ++n)
        if (NameNumberFree[n - 1])
            return AnsiString("Temperature program ") + AnsiString(n);
    return AnsiString();
}

// The number of a default segment name's rest (the text between the first "(" and the first ")"
// after cutting); 0 when it is no decimal number.
static int DefaultNameNumber(AnsiString name)
{
    // Pos is 1-based and 0 when absent, so this deletes up to and including the first "(", or
    // nothing. "New segment (12)" becomes "12)", then "12", which gives 12.
    const int open = name.Pos("(");
    name.Delete(1, open);
    const int close = name.Pos(")");
    if (close > 0)
        name.Delete(close, name.Length() - close + 1);
    const std::string& text = name.str();
    // More than nine characters could overflow an int, so such names count as no number.
    if (text.empty() || text.size() > 9)
        return 0;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Trailing text is refused, and so is a leading space, which strtol would otherwise skip; a
    // sign passes and is filtered by the caller's range check.
    if (errno != 0 || end != text.c_str() + text.size() || text.front() == ' ')
        return 0;
    return static_cast<int>(value);
}

// Returns the lowest number from 1 to SegmentNameNumbers not used by a default-named segment of
// this slot. A slot without a program gives "New segment (1)"; when all numbers are taken, an
// empty string.
AnsiString CProgrammer::NewSegmentName(int slot)
{
    std::fill(std::begin(SegmentNumberFree), std::end(SegmentNumberFree), true);
    if (CTemperatureProgram* head = Head(slot)) {
        for (CTemperatureProgram* segment = head->Next; segment; segment = segment->Next) {
            // The marker may sit anywhere in the name, not only at its start.
            if (segment->Name.Pos("New segment (") == 0 || segment->Name.Pos(")") == 0)
                continue;
            const int number = DefaultNameNumber(segment->Name);
            if (number >= 1 && number <= SegmentNameNumbers)
                SegmentNumberFree[number - 1] = false;
        }
    }
    for (int n = 1; n <= SegmentNameNumbers; ++n)
        if (SegmentNumberFree[n - 1])
            return AnsiString("New segment (") + AnsiString(n) + ")";
    return AnsiString();
}

AnsiString CProgrammer::GetProgramName(int slot) const
{
    const CTemperatureProgram* head = Head(slot);
    return head ? head->Name : AnsiString();
}

TTreeNode* CProgrammer::GetProgramNode(int slot) const
{
    const CTemperatureProgram* head = Head(slot);
    return head ? head->TreeNode : nullptr;
}

AnsiString CProgrammer::GetSegmentName(TTreeNode* node) const
{
    const CTemperatureProgram* segment = FindSegment(node);
    return segment ? segment->Name : AnsiString();
}

double CProgrammer::GetEndTemperature(TTreeNode* node) const
{
    const CTemperatureProgram* segment = FindSegment(node);
    return segment ? segment->EndTemperature : 0.0;
}

int CProgrammer::GetDuration(TTreeNode* node) const
{
    const CTemperatureProgram* segment = FindSegment(node);
    return segment ? segment->Duration : 0;
}

int CProgrammer::GetOutput1(TTreeNode* node) const
{
    const CTemperatureProgram* segment = FindSegment(node);
    return segment ? segment->Output1 : 0;
}

int CProgrammer::GetContact(TTreeNode* node) const
{
    const CTemperatureProgram* segment = FindSegment(node);
    return segment ? segment->Contact : 0;
}

unsigned char CProgrammer::GetOption(TTreeNode* node) const
{
    const CTemperatureProgram* segment = FindSegment(node);
    return segment ? segment->Option : 0;
}

unsigned char CProgrammer::GetMethod(TTreeNode* node) const
{
    const CTemperatureProgram* segment = FindSegment(node);
    return segment ? segment->Method : 0;
}

unsigned char CProgrammer::GetExecution(TTreeNode* node) const
{
    const CTemperatureProgram* segment = FindSegment(node);
    return segment ? segment->Execution : 0;
}

// With no segments this gives 0.0, not the head's own end temperature.
double CProgrammer::GetLastEndTemperature(int slot) const
{
    CTemperatureProgram* head = Head(slot);
    if (!head || !head->Next)
        return 0.0;
    return head->Last()->EndTemperature;
}

unsigned char CProgrammer::GetRepeat(int slot) const
{
    return ValidSlot(slot) ? Repeat[slot] : 0;
}

unsigned char CProgrammer::GetEndOfProgram(int slot) const
{
    return ValidSlot(slot) ? EndOfProgram[slot] : 0;
}

double CProgrammer::GetStartTemperature(int slot) const
{
    return ValidSlot(slot) ? StartTemperature[slot] : 0.0;
}

bool CProgrammer::GetOutput1Used(int slot) const
{
    return ValidSlot(slot) && Output1Used[slot];
}

bool CProgrammer::GetContactUsed(int slot) const
{
    return ValidSlot(slot) && ContactUsed[slot];
}

// The top-level item's tree index is used as the slot, so tree order and slot order must agree.
int CProgrammer::SlotOfNode(TTreeNode* node) const
{
    if (!node)
        return -1;
    const TTreeNode* top = node->Parent() ? node->Parent() : node;
    return top->Index();
}

// Counts the program item's children in the tree, not the segments in the store.
int CProgrammer::SegmentCountOfNode(TTreeNode* node) const
{
    if (!node)
        return 0;
    const TTreeNode* top = node->Parent() ? node->Parent() : node;
    return top->Count();
}

bool CProgrammer::IsProgramNameFree(const AnsiString& path) const
{
    const AnsiString name = ProgramNameOfPath(path);
    for (int slot = 0; slot < ProgramSlots; ++slot)
        if (CTemperatureProgram* head = Head(slot); head && head->Name == name)
            return false;
    return true;
}

// Only channels 1 to ChannelSlots-1 get a store; it is created on first use and the same one is
// returned afterwards.
CProgrammer* CreateProgramStore(TmdiSubWindow& window, int channel)
{
    if (channel < 1 || channel >= ChannelSlots)
        return nullptr;
    if (!window.Programmers[channel])
        window.Programmers[channel] = new CProgrammer(channel);
    return window.Programmers[channel];
}

// Each pointer is reset after deletion, so a second call only deletes null pointers, which does
// nothing.
void DeleteProgramStores(TmdiSubWindow& window)
{
    for (CProgrammer*& store : window.Programmers) {
        delete store;
        store = nullptr;
    }
}
