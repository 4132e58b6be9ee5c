#pragma once

// Texts of the language table as the channel window's files look them up. Included by the files of
// channel/classSubWindow/ and channel/classProgrammer/ only.

#include "channel/classChannelHost.h"
#include "services/classlanguage.h"

// In the program's current language (the language of the window's messages and lines).
inline AnsiString WindowText(int id)
{
    return CLanguage::Instance()->GetText(id);
}

// The label the control panel proposes for a channel before a device has named it.
constexpr int TextPanelDefaultLabel = 434;
