// Dragging one control onto another with the mouse: the threshold before a delayed drag starts,
// the target's say on accepting, the drop, refusal, Escape, and a source freed while it is dragged.

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One call to the target's OnDragOver, kept so a test can check who was asked, about which source,
// and in which state (enter, move or leave).
struct OverCall {
    TObject* Sender;
    TObject* Source;
    TDragState State;
};

// Each test gets a fresh form with two panels side by side. The source starts a delayed drag on
// any press and records every OnEndDrag with its target and point; the target's answer is set per
// test through AcceptOnTarget.
class DragDropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeForms();
        form = new TForm(nullptr);
        form->SetBounds(100, 100, 300, 200);
        source = new TPanel(form);
        source->SetParent(form);
        source->SetBounds(10, 10, 100, 100);
        target = new TPanel(form);
        target->SetParent(form);
        // The target starts 40 pixels right of the source's edge, so a point over it lies outside
        // the source's 100-pixel width in source coordinates.
        target->SetBounds(150, 10, 100, 100);
        // A press starts a delayed drag, as a list starts dragging its rows.
        source->OnMouseDown
            = [this](TObject*, TMouseButton, TShiftState, int, int) { source->BeginDrag(false); };
        source->OnEndDrag = [this](TObject*, TObject* Target, int X, int Y) {
            ++ended;
            endTarget = Target;
            endPoint = TPoint(X, Y);
        };
        form->Show();
        // Lets the window system show the form before mouse events are sent to its panels.
        QApplication::processEvents();
    }
    // Only the form is deleted; the panels were given to it as owner when they were made.
    void TearDown() override { delete form; }

    // Replaces both target handlers on every call, so a loop can change the answer between cases.
    void AcceptOnTarget(bool accept)
    {
        target->OnDragOver
            = [this, accept](TObject* Sender, TObject* Source, int, int, TDragState State, bool& Accept) {
                  overs.push_back({Sender, Source, State});
                  Accept = accept;
              };
        target->OnDragDrop = [this](TObject*, TObject* Source, int X, int Y) {
            dropSource = Source;
            dropPoint = TPoint(X, Y);
        };
    }

    // Mouse events as the window system sends them, at a point of a control's client area.
    void Send(TControl* control, QEvent::Type type, TPoint p, Qt::MouseButtons held = Qt::LeftButton)
    {
        QWidget* w = control->Impl()->Widget;
        const QPointF local(p.X, p.Y);
        const QPointF global = w->mapToGlobal(local);
        if (type == QEvent::MouseButtonPress)
            QCursor::setPos(global.toPoint());
        // Moves report no button of their own; held gives the buttons down after the event, which
        // is why a release passes Qt::NoButton.
        QMouseEvent e(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
            Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // The press and moves go to the source, which holds the mouse while the button is down.
    void PressAndMoveTo(TPoint over)
    {
        Send(source, QEvent::MouseButtonPress, TPoint(20, 20));
        // With the panels 140 pixels apart and equal client offsets, target point (30, 40) becomes
        // about (170, 40) for the source.
        const TPoint s = source->ScreenToClient(target->ClientToScreen(over));
        Send(source, QEvent::MouseMove, s);
    }
    void ReleaseAt(TPoint over)
    {
        const TPoint s = source->ScreenToClient(target->ClientToScreen(over));
        Send(source, QEvent::MouseButtonRelease, s, Qt::NoButton);
    }

    TForm* form = nullptr;
    TPanel* source = nullptr;
    TPanel* target = nullptr;
    std::vector<OverCall> overs;
    TObject* dropSource = nullptr;
    // (-1, -1) marks that no drop or end has been reported yet.
    TPoint dropPoint {-1, -1};
    int ended = 0;
    TObject* endTarget = nullptr;
    TPoint endPoint {-1, -1};
};

TEST_F(DragDropTest, StartsOnlyPastTheThreshold)
{
    AcceptOnTarget(true);
    Send(source, QEvent::MouseButtonPress, TPoint(20, 20));
    // With a threshold of 5, a move to (24, 20) must not start the drag, while (20, 25) must.
    Send(source, QEvent::MouseMove, TPoint(20 + DefaultDragThreshold - 1, 20));
    EXPECT_FALSE(source->Dragging());
    Send(source, QEvent::MouseMove, TPoint(20, 20 + DefaultDragThreshold));
    EXPECT_TRUE(source->Dragging());
    EXPECT_TRUE(overs.empty()); // still over the source, which takes nothing
    Send(source, QEvent::MouseButtonRelease, TPoint(20, 25), Qt::NoButton);
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(ended, 1);
    // Released over the source, which accepts nothing, so the drag ends with no target.
    EXPECT_EQ(endTarget, nullptr);
}

TEST_F(DragDropTest, ReleaseBeforeTheThresholdIsAnOrdinaryClick)
{
    AcceptOnTarget(true);
    int ups = 0;
    source->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
    Send(source, QEvent::MouseButtonPress, TPoint(20, 20));
    // A small move that stays under the threshold.
    Send(source, QEvent::MouseMove, TPoint(22, 21));
    Send(source, QEvent::MouseButtonRelease, TPoint(22, 21), Qt::NoButton);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(overs.empty());
    // The next press starts afresh.
    Send(source, QEvent::MouseButtonPress, TPoint(20, 20));
    Send(source, QEvent::MouseMove, TPoint(40, 20));
    EXPECT_TRUE(source->Dragging());
    // Ends the drag without a drop, leaving the fixture clean for TearDown.
    source->EndDrag(false);
    EXPECT_FALSE(source->Dragging());
}

TEST_F(DragDropTest, AcceptingTargetGetsTheDropAtItsClientPoint)
{
    AcceptOnTarget(true);
    // The first move onto the target gives dsDragEnter; the next move gives dsDragMove.
    PressAndMoveTo(TPoint(30, 40));
    ASSERT_EQ(overs.size(), 1u);
    EXPECT_EQ(overs[0].Sender, target);
    EXPECT_EQ(overs[0].Source, source);
    EXPECT_EQ(overs[0].State, dsDragEnter);
    Send(source, QEvent::MouseMove, source->ScreenToClient(target->ClientToScreen(TPoint(35, 45))));
    ASSERT_EQ(overs.size(), 2u);
    EXPECT_EQ(overs[1].State, dsDragMove);
    ReleaseAt(TPoint(36, 47));
    EXPECT_EQ(dropSource, source);
    // The drop point is in the target's client coordinates, although every event was sent to the
    // source.
    EXPECT_EQ(dropPoint.X, 36);
    EXPECT_EQ(dropPoint.Y, 47);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(endTarget, target);
    EXPECT_FALSE(source->Dragging());
}

TEST_F(DragDropTest, RefusedOrCancelledDragsDropNothing)
{
    struct Case {
        const char* Name;
        bool Accept;
        bool Escape;
    };
    for (const Case& c : {Case {"refused", false, false}, Case {"escape", true, true}}) {
        SCOPED_TRACE(c.Name);
        // The fixture lives across both cases, so what the previous case recorded is cleared
        // first.
        overs.clear();
        dropSource = nullptr;
        ended = 0;
        AcceptOnTarget(c.Accept);
        PressAndMoveTo(TPoint(30, 40));
        ASSERT_TRUE(source->Dragging());
        if (c.Escape) {
            // Escape on the source's widget cancels the drag at once and tells the target it was
            // left.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(source->Impl()->Widget, &key);
            EXPECT_FALSE(source->Dragging());
            EXPECT_EQ(overs.back().State, dsDragLeave);
        }
        ReleaseAt(TPoint(30, 40));
        EXPECT_EQ(dropSource, nullptr);
        // OnEndDrag runs exactly once in both cases, each time with no target.
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(endTarget, nullptr);
    }
}

TEST_F(DragDropTest, ATargetWithoutHandlerRefuses)
{
    PressAndMoveTo(TPoint(30, 40));
    ASSERT_TRUE(source->Dragging());
    bool accept = true;
    // Asked directly with Accept set to true: a target with no OnDragOver must turn it to false.
    target->DragOver(source, 1, 1, dsDragMove, accept);
    EXPECT_FALSE(accept);
    ReleaseAt(TPoint(30, 40));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(endTarget, nullptr);
}

TEST_F(DragDropTest, FreeingTheDraggedControlEndsTheDrag)
{
    AcceptOnTarget(true);
    PressAndMoveTo(TPoint(30, 40));
    ASSERT_TRUE(source->Dragging());
    delete source;
    // Cleared so no later step touches the freed panel.
    source = nullptr;
    // The rest of the gesture reaches a drag that is no more.
    QWidget* w = target->Impl()->Widget;
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
    EXPECT_EQ(dropSource, nullptr);
    // The freed source's OnEndDrag must not run.
    EXPECT_EQ(ended, 0);
}

} // namespace
