// The menus' shortcuts while a channel window is active: the frame a channel window sits in has
// commands of its own (its system menu), and a key that two actions hold runs neither of them.
// The keys go through the toolkit's shortcut handling as typed keys do.

#include "ShellFixture.h"

#include "channel/classSubWindow.h"
#include "chart/engine/Chart.h"
#include "platform/forms/Menus.h"
#include "platform/forms/QtForms.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <set>
#include <string>

namespace {

class MainWindowShortcutsTest : public ShellFixture {
protected:
    void TearDown() override
    {
        DeleteChannelWindows();
        ShellFixture::TearDown();
    }

    // The channel window of channel 1, active and with the commands of a running recording or of a
    // view window.
    TmdiSubWindow* ActiveChannelWindow(bool view)
    {
        if (view) {
            EXPECT_EQ(main->CreateViewWindow(), 1);
        } else {
            main->mnuDatenaufzeichnungClick(main->mnuDatenaufzeichnung);
        }
        TmdiSubWindow* window = mdiSubWindow[1];
        if (!window)
            return nullptr;
        EXPECT_TRUE(PumpUntil([&] { return main->ActiveMDIChild() == window; }));
        // Connected: the recording's view commands are on once it is activated again.
        if (!view) {
            window->cmdEstablishConnection->SetEnabled(false);
            main->LastActiveChannel = -1;
            window->FormActivate(window);
        }
        return window;
    }

    QWidget* MainWidget() const { return main->Impl()->Widget; }

    // The items of a menu tree, those of sub-menus included.
    static void MenuItems(const QList<QAction*>& actions, std::set<QAction*>& items)
    {
        for (QAction* action : actions) {
            if (QMenu* menu = action->menu())
                MenuItems(menu->actions(), items);
            else
                items.insert(action);
        }
    }

    // Every action whose keys work in the main window: the items of its menu bar, the commands of
    // its channel windows' frames, and what its controls offer. A pop-up menu's items only work
    // while it is open.
    std::set<QAction*> ActionsInReach(QMenuBar* bar) const
    {
        std::set<QAction*> actions;
        MenuItems(bar->actions(), actions);
        for (QMdiSubWindow* frame : MainWidget()->findChildren<QMdiSubWindow*>())
            if (frame->systemMenu())
                MenuItems(frame->systemMenu()->actions(), actions);
        for (QWidget* widget : MainWidget()->findChildren<QWidget*>())
            if (!qobject_cast<QMenu*>(widget))
                for (QAction* action : widget->actions())
                    actions.insert(action);
        return actions;
    }

    static std::string Describe(const QAction* action)
    {
        return "\"" + action->text().toStdString() + "\" (" + action->objectName().toStdString() + ", in "
            + (action->parent() ? action->parent()->metaObject()->className() : "nothing") + ")";
    }
};

TEST_F(MainWindowShortcutsTest, EachKeyOfTheMenusIsTheirItemsAloneAndCtrlWFitsTheLeftAxis)
{
    struct Case {
        const char* locale;
        bool view;
    };
    const Case cases[] = {
        {"en_US.UTF-8", false},
        {"en_US.UTF-8", true},
        {"de_DE.UTF-8", false},
        {"de_DE.UTF-8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.view ? ", view window" : ", recording window"));
        StartProgram(c.locale);
        main->Show();
        TmdiSubWindow* window = ActiveChannelWindow(c.view);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(main->mnuSeriesShowLeft->Enabled());

        auto* bar = MainWidget()->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        std::set<QAction*> items;
        MenuItems(bar->actions(), items);
        const std::set<QAction*> actions = ActionsInReach(bar);
        ASSERT_FALSE(items.empty());
        for (QAction* item : items)
            for (const QKeySequence& key : item->shortcuts())
                for (QAction* other : actions)
                    if (other != item && other->isEnabled()) {
                        EXPECT_FALSE(other->shortcuts().contains(key))
                            << key.toString().toStdString() << " of " << Describe(item) << " is held by "
                            << Describe(other) << " too";
                    }

        // Ctrl+W: Zoom > Arrange left axis fits the left axis to the curve, with a margin.
        for (TFastLineSeries* series : window->ValueSeries) {
            series->Clear();
            series->SetActive(false);
        }
        TFastLineSeries* first = window->ValueSeries[0];
        first->SetVertAxis(aLeftAxis);
        for (double y : {50.0, 20.0, 80.0})
            first->AddXY(first->Count(), y);
        first->SetActive(true);
        TChartAxis* left = window->graDataGraph->LeftAxis();
        left->SetMinMax(1, 2);
        QWindow* typedInto = MainWidget()->windowHandle();
        ASSERT_NE(typedInto, nullptr);
        QTest::keyClick(typedInto, Qt::Key_W, Qt::ControlModifier);
        EXPECT_NEAR(left->Minimum(), 17, 1e-9);
        EXPECT_NEAR(left->Maximum(), 83, 1e-9);

        TearDown();
    }
}

} // namespace
