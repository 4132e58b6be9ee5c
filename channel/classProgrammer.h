#pragma once

// Temperature programs of one channel: the program store with its numbered slots, the profile and
// ramp computation on the window's charts, and the ".tp" file names. The code is spread over
// channel/classProgrammer/ by concept: the store, the profile and ramps, the program files.

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/SysUtils.h"

class TTreeNode;
class TmdiSubWindow;

// Limits of the store.
constexpr int ProgramSlots = 10;
constexpr int ProgramChannelRows = 11; // channel numbers 0..10
constexpr int MaxSegments = 200;
constexpr int SegmentNameNumbers = 600;

// One node of a program: its head (which refers to itself) or one of its segments.
class CTemperatureProgram {
public:
    CTemperatureProgram() = default;
    ~CTemperatureProgram() = default;

    void SetValues(int duration, int output1, double endTemperature, int contact, unsigned char method,
        unsigned char execution);
    // The last node of the program; its head when it has no segment.
    CTemperatureProgram* Last();
    // Segments after the head.
    int Count() const;

    CTemperatureProgram* Head = nullptr;
    CTemperatureProgram* Next = nullptr;
    TTreeNode* TreeNode = nullptr; // compared, never owned
    AnsiString Name;
    double EndTemperature = 0.0; // degrees Celsius
    int Number = 0; // 1 for the first segment, 0 in the head
    int Duration = 0; // seconds
    int Output1 = 0; // per mille, -1 unchanged
    int Contact = 0; // 0 off, 1 on, 2 unchanged
    unsigned char Option = 0; // reserved: nothing sets it
    unsigned char Method = 0; // 0 internal, 1 external
    unsigned char Execution = 0; // 0 time-stable, 1 temperature-stable
};

// The programs of one channel in up to ten packed slots (used slots are 0..n-1, in the order of the
// editor tree's top-level items).
class CProgrammer {
public:
    // A store for the channel: all slots free, no ramp active.
    explicit CProgrammer(int channel = 0);
    ~CProgrammer();
    CProgrammer(const CProgrammer&) = delete;
    CProgrammer& operator=(const CProgrammer&) = delete;

    // --- Programs and segments ---
    void CreateProgram(int slot, TTreeNode* node, const AnsiString& name);
    void AppendSegment(TTreeNode* node, const AnsiString& name, int slot);
    void InsertSegment(TTreeNode* before, TTreeNode* node, const AnsiString& name, int slot);
    void DeleteSegment(TTreeNode* node);
    void DeleteProgram(int slot);
    void CompactSlots(int slot);
    void DeleteAll();
    void RenameProgram(int slot, const AnsiString& name);
    void RenameSegment(TTreeNode* node, const AnsiString& name);
    void SetSegmentValues(TTreeNode* node, int duration, int output1, double endTemperature, int contact,
        unsigned char method, unsigned char execution);
    void SetProgramSettings(int slot, unsigned char repeat, bool contactUsed, bool output1Used,
        double startTemperature, unsigned char endOfProgram);
    void SetOutput1Used(int slot);
    void ClearOutput1(int slot);
    void SetContactUsed(int slot);
    void ClearContact(int slot);
    void SetSaved(int slot);
    bool IsSaved(int slot) const;
    bool IsSlotFree(int slot) const;
    int FirstFreeSlot() const;
    AnsiString NewProgramName();
    AnsiString NewSegmentName(int slot);

    // --- Lookups ---
    AnsiString GetProgramName(int slot) const;
    TTreeNode* GetProgramNode(int slot) const;
    AnsiString GetSegmentName(TTreeNode* node) const;
    double GetEndTemperature(TTreeNode* node) const;
    int GetDuration(TTreeNode* node) const;
    int GetOutput1(TTreeNode* node) const;
    int GetContact(TTreeNode* node) const;
    unsigned char GetOption(TTreeNode* node) const;
    unsigned char GetMethod(TTreeNode* node) const;
    unsigned char GetExecution(TTreeNode* node) const;
    double GetLastEndTemperature(int slot) const;
    unsigned char GetRepeat(int slot) const;
    unsigned char GetEndOfProgram(int slot) const;
    double GetStartTemperature(int slot) const;
    bool GetOutput1Used(int slot) const;
    bool GetContactUsed(int slot) const;
    TTreeNode* GetCurrentNode() const { return CurrentSegment; }
    // The index among the tree's top-level items of the node's program item (the node itself at the
    // top level, else its parent); -1 for no node.
    int SlotOfNode(TTreeNode* node) const;
    // Child items of that program item; 0 for no node.
    int SegmentCountOfNode(TTreeNode* node) const;
    // False when a loaded program already bears the name the ".tp" file at the path would give it.
    bool IsProgramNameFree(const AnsiString& path) const;

    // --- Profile and ramps (on the charts of the window of Channel) ---
    void DrawProgram(int slot, double startTemperature);
    void AddRampPoints(int n, int step, double startTemperature, double endTemperature);
    void AddRampPointsAt(int n, int step, double startTemperature, double endTemperature, TDateTime x0);
    double RampValue(double i, double endTemperature, double startTemperature) const;
    double CurrentSetpoint(int back) const;

    // --- Fields ---
    CTemperatureProgram* Programs[ProgramChannelRows][ProgramSlots] = {};
    TTreeNode* CurrentSegment = nullptr;
    double RampStart = 0.0;
    double RampEnd = 0.0;
    int RampPoints = 0;
    unsigned char DrawPosition = 1;
    bool RampActive = false;
    bool SlotFree[ProgramSlots] = {};
    bool NameNumberFree[ProgramSlots] = {};
    bool SegmentNumberFree[SegmentNameNumbers] = {};
    int Channel = 0;
    int SegmentPoints = 0;
    unsigned char Repeat[ProgramSlots] = {};
    unsigned char EndOfProgram[ProgramSlots] = {};
    double StartTemperature[ProgramSlots] = {};
    bool Output1Used[ProgramSlots] = {};
    bool ContactUsed[ProgramSlots] = {};
    bool Saved[ProgramSlots] = {};

private:
    bool ValidSlot(int slot) const { return slot >= 0 && slot < ProgramSlots; }
    CTemperatureProgram* Head(int slot) const;
    // The first segment shown by the node, and the node in front of it; nullptr when none.
    CTemperatureProgram* FindSegment(
        TTreeNode* node, CTemperatureProgram** previous = nullptr, int* slot = nullptr) const;
    void Renumber(CTemperatureProgram* from, int delta);
    void AddRamp(int n, int step, double startTemperature, double endTemperature, double x);
};

// The store of the window's channel: created with its channel number, ten free slots and no ramp, and
// put into the window's Programmers at the channel. Nothing in this edition calls it (the programmer
// modes are not offered); a store that exists at the channel is returned unchanged.
CProgrammer* CreateProgramStore(TmdiSubWindow& window, int channel);
// Destroys the window's stores with their programs (when the window goes).
void DeleteProgramStores(TmdiSubWindow& window);

// --- ".tp" file names ---
// The name a program loaded from the file at the path bears: the part after the last "/" or "\",
// without a final ".tp" (any letter case), upper-cased.
AnsiString ProgramNameOfPath(const AnsiString& path);
// The path a program is written to from the name chosen in the save dialog: the folders unchanged,
// the file name lower-cased, ".tp" appended unless the file name ends in ".tp".
AnsiString ProgramFileWritePath(const AnsiString& chosen);
