#pragma once

// A channel window made a programmer window with a program store, and programs built as the editor
// builds them: a top-level tree item per program, a child item per segment.

#include "channel/classProgrammer.h"
#include "platform/forms/TreeView.h"
#include "tests/channel/ChannelFixture.h"
#include "tests/channel/ScriptedHost.h"

#include <string>
#include <vector>

struct TSegmentPlan {
    const char* Name;
    double EndTemperature;
    int Duration = 180;
    int Output1 = -1;
    int Contact = 2;
    unsigned char Method = 0;
    unsigned char Execution = 0;
};

// Against the scripted host: the programmer's questions are answered by the host.
class ProgrammerFixture : public HostedChannelFixture {
protected:
    // The channel 1 window in programmer mode with its store.
    TmdiSubWindow* ProgrammerWindow()
    {
        TmdiSubWindow* window = NewWindow(1, cwmRecord);
        window->Mode = cwmProgrammer;
        window->ProgrammerMode = true;
        store = CreateProgramStore(*window, 1);
        return window;
    }

    // A new program at the end of the tree in the first free slot, holding the segments.
    TTreeNode* AddProgram(TmdiSubWindow* window, const std::vector<TSegmentPlan>& segments,
        const AnsiString& name = AnsiString())
    {
        const int slot = store->FirstFreeSlot();
        const AnsiString programName = name.IsEmpty() ? store->NewProgramName() : name;
        TTreeNode* program = window->treeTProgram->Items()->Add(nullptr, programName);
        store->CreateProgram(slot, program, programName);
        for (const TSegmentPlan& s : segments) {
            TTreeNode* item = window->treeTProgram->Items()->AddChild(program, s.Name);
            store->AppendSegment(item, s.Name, slot);
            store->SetSegmentValues(
                item, s.Duration, s.Output1, s.EndTemperature, s.Contact, s.Method, s.Execution);
        }
        return program;
    }

    // The segment names of a slot in list order, each with its number.
    std::vector<std::pair<int, std::string>> Numbered(int slot) const
    {
        std::vector<std::pair<int, std::string>> result;
        CTemperatureProgram* head = store->Programs[store->Channel][slot];
        for (CTemperatureProgram* s = head ? head->Next : nullptr; s; s = s->Next)
            result.emplace_back(s->Number, s->Name.str());
        return result;
    }

    CProgrammer* store = nullptr;
};
