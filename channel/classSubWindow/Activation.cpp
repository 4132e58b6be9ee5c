// The channel window becoming active: which of the main window's commands and the control panel's
// device commands apply to the kind of window now in front, the colours of the panel's tiles, and the
// fixed size of the pages while a page other than the chart is shown.

#include "channel/classSubWindow.h"

#include "channel/classChannelHost.h"
#include "channel/classPanelLight.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace {

// The menu image of the control panel item while the panel is hidden; none while it is shown.
constexpr int ImageControlPanelHidden = 40;

// Size of the pages while the connection, options or info pages are shown.
constexpr int PagesWidth = 839;
constexpr int PagesHeight = 474;

const TColor FreeTileColor = static_cast<TColor>(0xC0C0C0);

// Tile colours by the kind of window in the slot: for another channel, and for the active one.
struct TileColors {
    TColor other;
    TColor active;
};
constexpr TileColors TileColorOfMode[] = {
    {static_cast<TColor>(0x87584A), static_cast<TColor>(0xFFCE31)}, // record
    {static_cast<TColor>(0x008000), static_cast<TColor>(0x00FF00)}, // view
    {static_cast<TColor>(0x2994B5), static_cast<TColor>(0x80FFFF)}, // programmer
    {static_cast<TColor>(0x0076EC), static_cast<TColor>(0x79BCFF)}, // program overview
};

const TileColors* ColorsOfMode(TChannelWindowMode mode)
{
    return mode < std::size(TileColorOfMode) ? &TileColorOfMode[mode] : nullptr;
}

// The component of the window by name when its form has one (the programmer's controls are not part
// of every form).
template <class T> T* OptionalChild(TComponent* owner, const char* name)
{
    return dynamic_cast<T*>(owner->FindComponent(name));
}

void ShowControlPanel(TForm* panel, TChannelHost* host)
{
    if (panel)
        panel->Show();
    host->SetControlPanelImage(panel && panel->Visible() ? -1 : ImageControlPanelHidden);
}

} // namespace

void TmdiSubWindow::SetMainCommandsEnabled(bool enabled)
{
    if (ChannelHost)
        ChannelHost->SetViewCommandsEnabled(enabled);
}

void TmdiSubWindow::SetPanelDeviceControlsEnabled(bool enabled)
{
    if (PanelForm) {
        for (TControl* control :
            std::initializer_list<TControl*> {PanelForm->cmdQuorvatStart, PanelForm->cmdQuorvatStop,
                PanelForm->cmdDataToQuorvat, PanelForm->cmbTempMethod, PanelForm->edSetPoint})
            if (control)
                control->SetEnabled(enabled);
    }
    if (ChannelHost)
        ChannelHost->SetDeviceCommandsEnabled(enabled, true);
}

void TmdiSubWindow::FormActivate(TObject*)
{
    TChannelHost* host = ChannelHost;
    if (!host)
        return;
    const int channel = ActiveChannel();
    if (channel < 1 || channel > ChannelCount || !ChannelInUse[channel] || !host->IsChannelUsed(channel)
        || channel == host->GetLastActiveChannel())
        return;
    TmdiSubWindow* window = ChannelWindow(channel);
    if (!window)
        return;

    auto setFileCommands = [host](bool open, bool save) {
        host->SetOpenCommandEnabled(open);
        host->SetSaveCommandEnabled(save);
    };
    // This edition offers no device commands, whatever the window.
    const bool deviceCommands = false;
    switch (window->Mode) {
    case cwmView:
        setFileCommands(true, false);
        host->SetRampCommandEnabled(false);
        window->chkLogFile->SetVisible(false);
        window->OfferSegmentLabels();
        ShowControlPanel(window->PanelForm, host);
        window->SetMainCommandsEnabled(true);
        window->SetPanelDeviceControlsEnabled(deviceCommands);
        break;
    case cwmRecord:
    case cwmProgrammer:
        if (window->cmdEstablishConnection->Enabled()) {
            // No link yet: nothing to save, show or zoom.
            setFileCommands(false, false);
            window->SetMainCommandsEnabled(false);
            window->SetPanelDeviceControlsEnabled(deviceCommands);
        } else {
            ShowControlPanel(window->PanelForm, host);
            setFileCommands(false, true);
            window->SetPanelDeviceControlsEnabled(deviceCommands);
            window->SetMainCommandsEnabled(true);
        }
        break;
    case cwmOverview: {
        // The program tree is not part of this edition's form: no program to save.
        auto* tree = OptionalChild<TCustomListControl>(window, "treeTProgram");
        setFileCommands(true, tree && tree->Count() > 0);
        host->SetRampCommandEnabled(false);
        window->chkLogFile->SetVisible(false);
        window->chkLabel->SetVisible(false);
        window->chkLabel->SetEnabled(false);
        ShowControlPanel(window->PanelForm, host);
        window->SetPanelDeviceControlsEnabled(deviceCommands);
        window->SetMainCommandsEnabled(false);
        break;
    }
    default: break;
    }
    host->SetLastActiveChannel(channel);

    for (int i = 1; i <= ChannelCount; ++i) {
        TPanel* tile = window->PanelTiles[i];
        if (!tile)
            continue;
        const TmdiSubWindow* other = ChannelWindow(i);
        const TileColors* colors = other && host->IsChannelUsed(i) ? ColorsOfMode(other->Mode) : nullptr;
        tile->SetColor(colors ? colors->other : FreeTileColor);
    }
    if (TPanel* tile = window->PanelTiles[channel])
        if (const TileColors* colors = ColorsOfMode(window->Mode))
            tile->SetColor(colors->active);
}

void TmdiSubWindow::FormCanResize(TObject*, int&, int&, bool&)
{
    ArrangePages();
    FitPagesToWindow();
}

void TmdiSubWindow::FormResize(TObject*)
{
    FitPagesToWindow();
}

void TmdiSubWindow::SpreadReadOutLabels(TObject*)
{
    const std::array<TLabel*, 5> labels = ReadOutLabels();
    TWinControl* line = lblXCoord ? lblXCoord->Parent() : nullptr;
    if (!line)
        return;
    const int width = std::min(line->Width(), ReadOutWidth);
    constexpr int Gap = 6;
    std::array<int, 5> lefts {};
    int nextFree = 0;
    for (int i = 0; i < 5; ++i) {
        if (!labels[i])
            continue;
        lefts[i] = std::max(ReadOutLefts[i] * width / ReadOutWidth, nextFree);
        nextFree = lefts[i] + labels[i]->Width() + Gap;
    }
    // Past the line's end the labels close up from the right, down to the gap between them, so
    // that the last one ("not selected") stays whole in a narrow window; the first keeps its margin.
    int end = line->Width() - Gap;
    for (int i = 4; i >= 0; --i) {
        if (!labels[i])
            continue;
        lefts[i] = std::max(std::min(lefts[i], end - labels[i]->Width()), i == 0 ? ReadOutLefts[0] : 0);
        end = lefts[i] - Gap;
    }
    for (int i = 1; i < 5; ++i)
        if (labels[i] && labels[i - 1])
            lefts[i] = std::max(lefts[i], lefts[i - 1] + labels[i - 1]->Width() + Gap);
    for (int i = 0; i < 5; ++i)
        if (labels[i])
            labels[i]->SetLeft(lefts[i]);
}

void TmdiSubWindow::FitPagesToWindow()
{
    constexpr int BarSize = 17;
    if (!PagesHScroll) {
        for (TScrollBar** bar : {&PagesHScroll, &PagesVScroll}) {
            *bar = new TScrollBar(this);
            (*bar)->SetKind(bar == &PagesHScroll ? sbHorizontal : sbVertical);
            (*bar)->SetVisible(false);
            (*bar)->SetParent(this);
            (*bar)->SetSmallChange(20);
            (*bar)->OnChange = TNotifyEvent(this, &TmdiSubWindow::PagesScrolled);
        }
    }
    // Pages of a fixed size in a smaller window: the window scrolls them instead of cutting them.
    const bool fixed = tabDataControl->Align() == alNone;
    int width = ClientWidth();
    int height = ClientHeight();
    bool across = false;
    bool down = false;
    for (int pass = 0; pass < 2; ++pass) {
        across = fixed && width < PagesWidth;
        down = fixed && height < PagesHeight;
        width = ClientWidth() - (down ? BarSize : 0);
        height = ClientHeight() - (across ? BarSize : 0);
    }
    const auto fit = [](TScrollBar* bar, bool shown, int page, int room, const TRect& bounds) {
        if (shown) {
            bar->SetMax(page - room);
            bar->SetLargeChange(std::max(1, room));
            bar->SetBounds(bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);
        } else {
            bar->SetPosition(0);
        }
        bar->SetVisible(shown);
        if (shown)
            bar->BringToFront();
    };
    fit(PagesHScroll, across, PagesWidth, width, TRect(0, height, width, height + BarSize));
    fit(PagesVScroll, down, PagesHeight, height, TRect(width, 0, width + BarSize, height));
    PagesScrolled(nullptr);
}

void TmdiSubWindow::PagesScrolled(TObject*)
{
    if (tabDataControl->Align() != alNone || !PagesHScroll)
        return;
    tabDataControl->SetLeft(-PagesHScroll->Position());
    tabDataControl->SetTop(-PagesVScroll->Position());
}

void TmdiSubWindow::ArrangePages()
{
    if (tabDataControl->ActivePage() == tabDataGraph) {
        tabDataControl->SetAlign(alClient);
        tabDataControl->Realign();
        return;
    }
    tabDataControl->SetAlign(alNone);
    tabDataControl->SetHeight(PagesHeight);
    tabDataControl->SetWidth(PagesWidth);
    tabDataControl->Realign();
    if (Mode != cwmProgrammer)
        return;
    auto* chartPanel = OptionalChild<TControl>(this, "Panel1");
    auto* protocol = OptionalChild<TControl>(this, "grpProgrammerProtocol");
    if (!chartPanel || !protocol)
        return;
    chartPanel->SetHeight(tabDataControl->Height() / 2);
    chartPanel->SetWidth(protocol->Width());
    if (auto* panel = dynamic_cast<TWinControl*>(chartPanel))
        panel->Realign();
    if (auto* group = dynamic_cast<TWinControl*>(protocol))
        group->Realign();
}
