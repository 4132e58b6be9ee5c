// The navigator bar: button layout, hints, keyboard focus, the held button's repeat and the chart
// panel it listens to.

#include "EditorsFixture.h"

#include "chart/editors/RirNavigator.h"
#include "platform/forms/QtForms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>

#include <vector>

namespace {

// Fixture: a fresh 400 by 100 form for each test, with a default navigator parented to it.
class Navigator : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        InitializeRirNavigator();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 100);
        // Owned by the form, so form.reset() in TearDown frees the navigator before
        // FinalizeRirNavigator runs.
        nav = new TCustomRirNavigator(form.get());
        nav->SetParent(form.get());
    }
    void TearDown() override
    {
        form.reset();
        FinalizeRirNavigator();
        EditorsTest::TearDown();
    }
    // Widths of the visible buttons only, in Buttons order.
    std::vector<int> Widths() const
    {
        std::vector<int> w;
        for (TRirNavButton* b : nav->Buttons)
            if (b->Visible())
                w.push_back(b->Width());
        return w;
    }
    // Sends a synthetic mouse event straight to the control's Qt widget at (5, 5); a press reports
    // the left button held, a release reports none.
    static void Mouse(TControl* c, QEvent::Type type)
    {
        QWidget* w = c->Impl()->Widget;
        QPointF at(5, 5);
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        // QMouseEvent takes both the local position and the global one, which mapToGlobal gives.
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    std::unique_ptr<TForm> form;
    TCustomRirNavigator* nav = nullptr;
};

// Counts the chart events it hears of.
class TCountingNavigator : public TCustomRirNavigator {
public:
    using TCustomRirNavigator::TCustomRirNavigator;
    void DoRirEvent(TRirEvent*) override { ++Events; }
    void EnableButtons() override { ++Enablings; }
    int Events = 0;
    int Enablings = 0;
};

} // namespace

// The default bar is 241 by 25, with only the buttons up to nbLast visible, and every button
// disabled and flat.
TEST_F(Navigator, StartsAsFourDisabledButtonsInABarOf241By25)
{
    EXPECT_EQ(nav->Width(), 241);
    EXPECT_EQ(nav->Height(), 25);
    EXPECT_EQ(nav->BevelOuter(), bvNone);
    for (int i = 0; i < RirNavigateBtnCount; ++i) {
        TRirNavButton* b = nav->Buttons[i];
        EXPECT_EQ(b->Index, i);
        EXPECT_EQ(b->Visible(), i <= nbLast) << i;
        EXPECT_FALSE(b->Enabled());
        EXPECT_TRUE(b->Flat());
        // Enabled and greyed picture side by side, 13 pixels high.
        EXPECT_EQ(b->Glyphs()->Height(), 13);
        // Since the two pictures sit side by side, Prior and Next have 10-pixel pictures and the
        // others 14-pixel ones.
        EXPECT_EQ(b->Glyphs()->Width(), i == nbPrior || i == nbNext ? 20 : 28);
    }
    EXPECT_EQ(nav->Buttons[nbFirst]->Hint(), "First");
    EXPECT_EQ(nav->Buttons[nbCancel]->Hint(), "Cancel");
}

// Visible buttons fill the bar left to right with no gaps; an unaligned bar shrinks to whole
// buttons, and one below the minimum grows.
TEST_F(Navigator, ButtonsShareTheWidthAndAnUnalignedBarFitsWholeButtons)
{
    struct Case {
        const char* Name;
        bool Aligned;
        int W, H;
        int ExpectW, ExpectH;
        std::vector<int> Buttons;
    };
    const std::vector<Case> cases = {
        {"100 wide", false, 100, 25, 100, 25, {25, 25, 25, 25}},
        {"103 wide, aligned", true, 103, 25, 103, 25, {26, 25, 26, 26}},
        {"103 wide, unaligned", false, 103, 25, 100, 25, {25, 25, 25, 25}},
        {"too small", false, 50, 10, 80, 18, {20, 20, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a new 60-high panel; the aligned navigator takes the panel's width.
        auto* panel = new TPanel(form.get());
        panel->SetBevelOuter(bvNone);
        panel->SetParent(form.get());
        panel->SetBounds(0, 0, c.W, 60);
        auto* n = new TCustomRirNavigator(form.get());
        n->SetParent(panel);
        if (c.Aligned) {
            n->SetHeight(c.H);
            n->SetAlign(alTop);
        } else {
            n->SetBounds(0, 0, c.W, c.H);
        }
        EXPECT_EQ(n->Width(), c.ExpectW);
        EXPECT_EQ(n->Height(), c.ExpectH);
        std::vector<int> widths;
        int x = 0;
        for (TRirNavButton* b : n->Buttons)
            if (b->Visible()) {
                widths.push_back(b->Width());
                EXPECT_EQ(b->Left(), x);
                EXPECT_EQ(b->Height(), c.ExpectH);
                x += b->Width();
            } else {
                EXPECT_GT(b->Left(), c.ExpectW); // hidden ones wait past the right edge
            }
        EXPECT_EQ(widths, c.Buttons);
    }
}

// Six visible buttons in 120 pixels get 20 each, which puts Delete, the sixth, at 5 * 20 = 100.
TEST_F(Navigator, ShowingMoreButtonsSharesTheBarAmongThem)
{
    nav->Buttons[nbInsert]->Show();
    nav->Buttons[nbDelete]->Show();
    nav->SetBounds(0, 0, 120, 25);
    EXPECT_EQ(Widths(), (std::vector<int> {20, 20, 20, 20, 20, 20}));
    EXPECT_EQ(nav->Buttons[nbDelete]->Left(), 100);
}

// Line i of the list replaces button i's hint, an empty line keeps the default, and lines beyond
// the button count are ignored.
TEST_F(Navigator, UserHintsReplaceTheDefaultsLineByLineAndEmptyLinesKeepThem)
{
    TStringList hints;
    hints.SetText("Go to start\r\nBack\r\n\r\nGo to end\r\nA\r\nB\r\nC\r\nD\r\nE\r\nTenth line\r\n");
    nav->SetHints(&hints);
    // The third line is empty, so nbNext keeps "Next"; the tenth line has no button.
    const char* expected[] = {"Go to start", "Back", "Next", "Go to end", "A", "B", "C", "D", "E"};
    for (int i = 0; i < RirNavigateBtnCount; ++i)
        EXPECT_EQ(nav->Buttons[i]->Hint(), expected[i]) << i;
    // Changing the list applies at once.
    nav->Hints()->Put(0, "");
    EXPECT_EQ(nav->Buttons[nbFirst]->Hint(), "First");
}

// Arrow keys move the focus among visible buttons and stop at either end; space clicks the focused
// button only when it is enabled.
TEST_F(Navigator, ArrowKeysMoveAmongVisibleButtonsAndSpaceClicksAnEnabledOne)
{
    std::vector<int> clicked;
    nav->OnButtonClicked = [&](TRirNavigateBtn b) { clicked.push_back(b); };
    struct Step {
        unsigned short Key;
        TRirNavigateBtn Focused;
    };
    const Step steps[] = {
        {VK_LEFT, nbFirst}, // stays at the start
        {VK_RIGHT, nbPrior},
        {VK_RIGHT, nbNext},
        {VK_RIGHT, nbLast},
        {VK_RIGHT, nbLast}, // Insert .. Cancel are hidden
        {VK_LEFT, nbNext},
    };
    for (const Step& s : steps) {
        unsigned short key = s.Key;
        nav->DoKeyDown(key, {});
        EXPECT_EQ(nav->FocusedButton(), s.Focused);
    }
    unsigned short space = VK_SPACE;
    nav->DoKeyDown(space, {});
    EXPECT_TRUE(clicked.empty()); // disabled
    nav->Buttons[nbNext]->SetEnabled(true);
    nav->DoKeyDown(space, {});
    EXPECT_EQ(clicked, (std::vector<int> {nbNext}));
}

// A press clicks at once and starts the repeat timer at 400 ms; the first expiry clicks and
// shortens it to 100 ms; the release stops it.
TEST_F(Navigator, AHeldButtonClicksOnPressThenAfter400MsThenEvery100Ms)
{
    TRirNavButton* next = nav->Buttons[nbNext];
    next->SetEnabled(true);
    form->Show();
    std::vector<qint64> clicks;
    QElapsedTimer clock;
    // Each click records milliseconds since the clock started, so the gap before the first repeat
    // can be measured.
    nav->OnButtonClicked = [&](TRirNavigateBtn) { clicks.push_back(clock.elapsed()); };
    clock.start();
    Mouse(next, QEvent::MouseButtonPress);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(nav->FocusedButton(), nbNext);
    TTimer* repeat = next->RepeatTimer();
    ASSERT_NE(repeat, nullptr);
    EXPECT_TRUE(repeat->Enabled());
    EXPECT_EQ(repeat->Interval(), 400u);
    // The toolkit's timer clicks again once the first pause is over, not before (it may fire a
    // little early, a busy machine only makes it later); from then on the pause is the short one.
    while (clicks.size() < 2 && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    ASSERT_GE(clicks.size(), 2u);
    // The lower bound of 340 leaves 60 ms under the 400 ms pause for a timer that fires a little
    // early.
    EXPECT_GE(clicks[1], 340);
    EXPECT_EQ(repeat->Interval(), 100u);
    EXPECT_TRUE(repeat->Enabled());
    // Each further expiry while held is one click.
    for (int i = 0; i < 3; ++i) {
        const size_t before = clicks.size();
        // Calling OnTimer directly stands for an expiry without waiting for one.
        repeat->OnTimer(repeat);
        EXPECT_EQ(clicks.size(), before + 1) << i;
        EXPECT_EQ(repeat->Interval(), 100u) << i;
    }
    // The release adds no click of its own and ends the repeats.
    const size_t held = clicks.size();
    Mouse(next, QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks.size(), held);
    EXPECT_FALSE(repeat->Enabled());
    // A plain click afterwards counts once.
    next->Click();
    EXPECT_EQ(clicks.size(), held + 1);
}

// A button disabled while held gets no click from the next expiry, and that expiry switches the
// timer off.
TEST_F(Navigator, AButtonDisabledWhileHeldRepeatsNoMore)
{
    TRirNavButton* next = nav->Buttons[nbNext];
    next->SetEnabled(true);
    form->Show();
    int clicks = 0;
    nav->OnButtonClicked = [&](TRirNavigateBtn) { ++clicks; };
    Mouse(next, QEvent::MouseButtonPress);
    EXPECT_EQ(clicks, 1);
    next->RepeatTimer()->OnTimer(next->RepeatTimer());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(next->RepeatTimer()->Interval(), 100u);
    next->SetEnabled(false); // e.g. the last page was reached
    next->RepeatTimer()->OnTimer(next->RepeatTimer());
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(next->RepeatTimer()->Enabled());
    Mouse(next, QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks, 2);
}

// SetPanel registers the navigator as a listener and calls EnableButtons; switching panels
// unregisters it, and deleting either side removes the link.
TEST_F(Navigator, FollowsThePanelsEventsUntilEitherGoes)
{
    auto* n = new TCountingNavigator(form.get());
    n->SetParent(form.get());
    const int enablings = n->Enablings;
    // Counts are taken relative to this baseline because the legend is already a listener.
    const int listeners = chart->Listeners->Count(); // the legend listens too
    n->SetPanel(chart);
    EXPECT_EQ(n->Enablings, enablings + 1);
    EXPECT_EQ(chart->Listeners->Count(), listeners + 1);
    TRirView3DEvent event;
    chart->BroadcastRirEvent(&event);
    EXPECT_EQ(n->Events, 1);

    // Another panel: the first one no longer reaches the navigator.
    auto* other = new TCountingChart(owner.get());
    n->SetPanel(other);
    EXPECT_EQ(chart->Listeners->Count(), listeners);
    chart->BroadcastRirEvent(&event);
    EXPECT_EQ(n->Events, 1);

    delete other;
    // Deleting the panel clears the navigator's Panel.
    EXPECT_EQ(n->Panel(), nullptr);
    n->SetPanel(chart);
    delete n;
    // Deleting the navigator removes it from the chart's listeners, so the final broadcast must
    // not reach the freed navigator.
    EXPECT_EQ(chart->Listeners->Count(), listeners);
    chart->BroadcastRirEvent(&event);
}

// Checks whether a button click runs EnableButtons before OnButtonClicked, and that disabling the
// bar calls EnableButtons as well.
TEST_F(Navigator, AButtonClickReachesBtnClickThenTheEvent)
{
    auto* n = new TCountingNavigator(form.get());
    n->SetParent(form.get());
    std::vector<int> clicked;
    // Packs the button and the Enablings count the handler sees into one number: nbLast * 100 +
    // before + 1 means one EnableButtons call came between taking before and the handler running.
    n->OnButtonClicked = [&](TRirNavigateBtn b) { clicked.push_back(b * 100 + n->Enablings); };
    const int before = n->Enablings;
    n->Buttons[nbLast]->SetEnabled(true);
    n->Buttons[nbLast]->Click();
    EXPECT_EQ(clicked, (std::vector<int> {nbLast * 100 + before + 1}));
    // Enabling the bar asks the descendant to enable its buttons.
    n->SetEnabled(false);
    // Disabling the bar adds a second EnableButtons call, two since before.
    EXPECT_EQ(n->Enablings, before + 2);
}
