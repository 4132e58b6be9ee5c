#pragma once

// What the component stream targets check, over the component classes of the streaming tests (a
// form with nesting widgets, a nested persistent, a collection, a string list, an enum, a set, a
// float, identifiers, a component reference and events).

#include "fuzz/support/FuzzTarget.h"
#include "platform/rtl/Streaming.h"

#include <vector>

void UseStreamClasses();

AnsiString BinaryToTextNotation(const AnsiString& binary); // raises EReadError
AnsiString TextToBinaryNotation(const AnsiString& text); // raises EParserError

// A tree read from the binary notation either cannot be written (the writer refuses) or is written
// as bytes that read back to a tree that writes exactly the same bytes.
void CheckComponentRoundTrip(const AnsiString& binary);
// Binary notation that came from the text notation becomes text that converts back to it exactly.
void CheckTextConvertsBack(const AnsiString& binary);

// Trees the writer wrote, in the binary notation.
std::vector<AnsiString> SampleStreams();
