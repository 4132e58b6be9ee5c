// The frame builder: a TVR request text as the link of a channel sends it.

#include "channel/classSubWindow.h"

#include "comm/classbrenkprotocol.h"

AnsiString TmdiSubWindow::BuildCommandFrame(AnsiString text, int channel)
{
    // The address that decides is the link's own, whatever the text says.
    TmdiSubWindow* window = ChannelWindow(channel);
    CChannel* link = window ? window->GetLink(channel) : nullptr;
    if (!link && channel >= 1 && channel < ChannelSlots)
        link = ChannelLinks[channel];
    const int address = link ? link->GetSlaveAddress() : 1;
    if (address < 10)
        text.Insert("0", 3);
    return text + TvrChecksum(text, text.Length()) + '\r';
}
