// The series list box on a real chart: rows following the chart, the active check under the
// mouse, the sections, delete with its question, rename, the title editor, reordering (also with
// series the list leaves out), clone, type change and adding through the gallery hooks, colour
// changes, dragging rows, keys; and a look at a drawn list.

#include "../EditorsFixture.h"

#include "chart/editors/RirChartListBox.h"
#include "chart/series/Series.h"
#include "platform/forms/QtForms.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

KELVANOR_CLASS_IMPL(TCountingChart)

namespace {

// Holds a list box on a form owned by the fixture's owner. It shows three line series Alpha, Beta
// and Gamma, each titled with its name plus " title". TearDown clears both gallery hooks, so a
// test's lambda, which captures that test's locals, is not left set afterwards.
class ChartListBoxTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        InitializeRirChartListBox();
        form = new TForm(owner.get());
        form->SetBounds(50, 50, 360, 260);
        list = new TChartListBox(form);
        list->SetParent(form);
        list->SetBounds(0, 0, 320, 200);
        for (const char* name : {"Alpha", "Beta", "Gamma"})
            AddSeries<TLineSeries>(name, AnsiString(name) + " title");
        list->SetChart(chart);
        form->Show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        RirAddGalleryProc = nullptr;
        RirChangeGalleryProc = nullptr;
        EditorsTest::TearDown();
        FinalizeRirChartListBox();
    }

    // The name lets Series find it through owner->FindComponent. Without a title the row shows the
    // name, as "Delta" does below.
    template <class T> T* AddSeries(const char* name, const AnsiString& title = AnsiString())
    {
        auto* s = new T(owner.get());
        s->SetName(name);
        s->SetTitle(title);
        s->SetParentChart(chart);
        return s;
    }
    TChartSeries* Series(const char* name) { return static_cast<TChartSeries*>(owner->FindComponent(name)); }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list->Count(); ++i)
            rows.push_back(list->Items()->Get(i).c_str());
        return rows;
    }
    std::vector<std::string> ChartOrder() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < chart->SeriesCount(); ++i)
            names.push_back(chart->GetSeries(i)->Name().c_str());
        return names;
    }
    // The first row given becomes ItemIndex and each given row is selected; the list must not be
    // empty, since its first element is read.
    void SelectRows(std::initializer_list<int> rows)
    {
        list->SetItemIndex(*rows.begin());
        for (int r : rows)
            list->SetSelected(r, true);
    }

    // Aims 5 pixels into the section, halfway down the row. The point is mapped to the viewport
    // because the list's viewport takes the mouse events, and the real cursor is moved there for
    // code that reads its position. A move is sent alone with no button; other types are followed
    // by a release.
    void MouseOn(int row, TListBoxSection section, QEvent::Type type = QEvent::MouseButtonPress)
    {
        const TRect r = list->ItemRect(row);
        const QPoint p(r.Left + list->SectionLeft(section) + 5, (r.Top + r.Bottom) / 2);
        QWidget* widget = list->Impl()->Widget;
        auto* view = qobject_cast<QListWidget*>(widget)->viewport();
        const QPoint local = view->mapFrom(widget, p);
        const QPointF global = view->mapToGlobal(QPointF(local));
        QCursor::setPos(global.toPoint());
        if (type == QEvent::MouseMove) {
            QMouseEvent move(type, QPointF(local), global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view, &move);
            return;
        }
        QMouseEvent press(type, QPointF(local), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QMouseEvent up(
            QEvent::MouseButtonRelease, QPointF(local), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &up);
    }
    // Sends a press and a release to the control's widget.
    void Key(TWinControl* control, int qtKey)
    {
        QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QApplication::sendEvent(control->Impl()->Widget, &down);
        QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier);
        QApplication::sendEvent(control->Impl()->Widget, &up);
    }

    TForm* form = nullptr;
    TChartListBox* list = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(ChartListBoxTest, RowsFollowTheChartAndTheOtherListKeepsInStep)
{
    TStringList other;
    list->SetOtherItems(&other);
    int otherChanges = 0;
    std::vector<TCustomChartSeries*> removed;
    list->OnOtherItemsChange = [&](TObject*) { ++otherChanges; };
    list->OnRemovedSeries = [&](TChartListBox*, TCustomChartSeries* s) { removed.push_back(s); };

    // SelectSeries(1) picks Beta. UpdateSeries fills the rows and the other list in chart order,
    // each line carrying its series as object, which counts as one change.
    list->SelectSeries(1);
    list->UpdateSeries();
    EXPECT_EQ(Rows(), (Strings {"Alpha title", "Beta title", "Gamma title"}));
    EXPECT_EQ(other.Count(), 3);
    EXPECT_EQ(other.Objects(2), Series("Gamma"));
    EXPECT_EQ(list->SelectedSeries(), Series("Beta"));
    EXPECT_EQ(otherChanges, 1);

    // Added by other code: the list refills and keeps its series selected.
    AddSeries<TLineSeries>("Delta");
    EXPECT_EQ(Rows(), (Strings {"Alpha title", "Beta title", "Gamma title", "Delta"}));
    EXPECT_EQ(list->SelectedSeries(), Series("Beta"));
    EXPECT_EQ(other.Count(), 4);

    // A new title updates the row in place.
    Series("Gamma")->SetTitle("Renamed");
    EXPECT_EQ(list->Items()->Get(2), "Renamed");

    // Removed by other code: its row and its line of the other list go, and the list tells.
    TChartSeries* beta = Series("Beta");
    delete beta;
    EXPECT_EQ(Rows(), (Strings {"Alpha title", "Renamed", "Delta"}));
    EXPECT_EQ(other.Count(), 3);
    EXPECT_EQ(other.Get(1), "Renamed");
    // The freed pointer is only compared, never followed.
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], beta);

    // Names mode shows the component names instead of titles.
    list->SetNames(true);
    EXPECT_EQ(Rows(), (Strings {"Alpha", "Gamma", "Delta"}));
    EXPECT_EQ(other.Get(1), "Gamma");

    TSeriesGroup* group = chart->SeriesList()->AddGroup("G");
    group->Add(Series("Delta"));
    // A group limits the rows to its series; null brings back all three.
    list->SetGroup(group);
    EXPECT_EQ(Rows(), (Strings {"Delta"}));
    list->SetGroup(nullptr);
    EXPECT_EQ(list->Count(), 3);

    list->SetOtherItems(nullptr);
    // Freeing the chart clears the list's pointer and empties its rows.
    delete chart;
    chart = nullptr;
    EXPECT_EQ(list->Chart(), nullptr);
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(ChartListBoxTest, SectionsLineUpAndHidingOneMovesTheRest)
{
    struct Case {
        TListBoxSection Section;
        int Left, LeftWithoutIcon;
    };
    // Lefts are icon 0, active 26, colour 42 and title 68. Without the icon each later section
    // moves 26 left, and active then starts at 0 like the icon.
    for (const Case& c :
        {Case {lbsIcon, 0, 0}, Case {lbsActive, 26, 0}, Case {lbsColor, 42, 16}, Case {lbsTitle, 68, 42}}) {
        EXPECT_EQ(list->SectionLeft(c.Section), c.Left) << c.Section;
        list->SetShowSeriesIcon(false);
        EXPECT_EQ(list->SectionLeft(c.Section), c.LeftWithoutIcon) << c.Section;
        list->SetShowSeriesIcon(true);
    }
    // Both edges lie outside: a point on the border between two sections is in neither.
    EXPECT_FALSE(list->PointInSection(TPoint(26, 5), lbsIcon));
    EXPECT_FALSE(list->PointInSection(TPoint(26, 5), lbsActive));
    EXPECT_TRUE(list->PointInSection(TPoint(27, 5), lbsActive));
    // 41 is the last point inside active, since colour starts at 42.
    EXPECT_TRUE(list->PointInSection(TPoint(41, 5), lbsActive));

    // The hand over the parts a double click changes.
    struct Hover {
        TListBoxSection Section;
        bool EnableType, EnableColor;
        TCursor Cursor;
    };
    // The hand shows over the icon only while type changes are enabled and over the colour only
    // while colour changes are; title and check keep the default cursor.
    for (const Hover& h : {Hover {lbsIcon, true, true, crHandPoint}, Hover {lbsIcon, false, true, crDefault},
             Hover {lbsColor, true, true, crHandPoint}, Hover {lbsColor, true, false, crDefault},
             Hover {lbsTitle, true, true, crDefault}, Hover {lbsActive, true, true, crDefault}}) {
        list->SetEnableChangeType(h.EnableType);
        list->SetEnableChangeColor(h.EnableColor);
        MouseOn(1, h.Section, QEvent::MouseMove);
        EXPECT_EQ(list->Cursor(), h.Cursor) << h.Section << h.EnableType << h.EnableColor;
    }

    list->SetShowActiveCheck(false);
    // A hidden check has no area; rows outside 0..2 give no series.
    EXPECT_FALSE(list->PointInSection(TPoint(30, 5), lbsActive));
    EXPECT_EQ(list->GetSeries(-1), nullptr);
    EXPECT_EQ(list->GetSeries(3), nullptr);
}

TEST_F(ChartListBoxTest, ActiveCheckUnderTheMouseInBothStyles)
{
    std::vector<TCustomChartSeries*> told;
    list->OnChangeActive = [&](TChartListBox*, TCustomChartSeries* s) { told.push_back(s); };
    list->SetItemIndex(0);
    // Each press on Beta's check toggles it, and each toggle is reported.
    MouseOn(1, lbsActive);
    EXPECT_FALSE(Series("Beta")->Active());
    EXPECT_TRUE(Series("Alpha")->Active());
    MouseOn(1, lbsActive);
    EXPECT_TRUE(Series("Beta")->Active());
    EXPECT_EQ(told.size(), 2u);

    // Radio style: the first active series stays the only one; a click makes the clicked one it.
    list->SetCheckStyle(cbsRadio);
    EXPECT_TRUE(Series("Alpha")->Active());
    EXPECT_FALSE(Series("Beta")->Active());
    EXPECT_FALSE(Series("Gamma")->Active());
    MouseOn(2, lbsActive);
    EXPECT_FALSE(Series("Alpha")->Active());
    EXPECT_FALSE(Series("Beta")->Active());
    EXPECT_TRUE(Series("Gamma")->Active());
    EXPECT_EQ(told.back(), Series("Gamma"));

    // A press on the title selects, never toggles.
    MouseOn(0, lbsTitle);
    EXPECT_FALSE(Series("Alpha")->Active());
    EXPECT_EQ(list->SelectedSeries(), Series("Alpha"));
}

TEST_F(ChartListBoxTest, DeleteAsksOnceForSeveralAndNoKeepsThemAll)
{
    SelectRows({0, 1, 2});
    {
        // Answers the expected modal question; scoped so each script ends before the next.
        ModalScript script;
        // With several rows selected the question names no series.
        script.Expect("Delete (Selected Series) ?", mrNo);
        EXPECT_FALSE(list->DeleteSeries());
    }
    EXPECT_EQ(chart->SeriesCount(), 3);
    EXPECT_EQ(list->Count(), 3);

    AddSeries<TLineSeries>("Delta", "Delta title");
    SelectRows({0, 1, 3});
    int refreshes = 0;
    list->OnRefresh = [&](TObject*) { ++refreshes; };
    {
        ModalScript script;
        script.Expect("Delete (Selected Series) ?", mrYes);
        EXPECT_TRUE(list->DeleteSeries());
    }
    // Every chosen series went, the others stayed (rows moving up while deleting take no part).
    EXPECT_EQ(ChartOrder(), (Strings {"Gamma"}));
    EXPECT_EQ(Rows(), (Strings {"Gamma title"}));
    EXPECT_EQ(list->SelectedSeries(), Series("Gamma"));
    EXPECT_GE(refreshes, 1);

    // One series is named by its title; without asking it just goes.
    list->SetItemIndex(0);
    {
        ModalScript script;
        script.Expect("Delete Gamma title ?", mrNo);
        EXPECT_FALSE(list->DeleteSeries());
    }
    list->SetAskDelete(false);
    // Without asking, the delete runs at once; with nothing left, DeleteSeries returns false.
    EXPECT_TRUE(list->DeleteSeries());
    EXPECT_EQ(chart->SeriesCount(), 0);
    EXPECT_FALSE(list->DeleteSeries());
}

TEST_F(ChartListBoxTest, RenameThroughTheInputBox)
{
    struct Case {
        bool Names;
        const char* Answer; // nullptr: cancelled
        const char* Title;
        const char* Name;
        const char* Row;
        bool Changed;
    };
    // An empty answer counts as no change. In names mode the answer becomes the component name and
    // the title stays empty.
    const Case cases[] = {
        {false, "Fresh", "Fresh", "Beta", "Fresh", true},
        {false, nullptr, "Fresh", "Beta", "Fresh", false},
        {false, "", "Fresh", "Beta", "Fresh", false},
        // The component name itself: the title goes, the row shows the name.
        {false, "Beta", "", "Beta", "Beta", true},
        {true, "BetaTwo", "", "BetaTwo", "BetaTwo", true},
    };
    TStringList other;
    list->SetOtherItems(&other);
    // Refills so the other list, set just before, holds the rows.
    list->FillSeries(nullptr);
    TChartSeries* beta = Series("Beta");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer ? c.Answer : "(cancel)");
        list->SetNames(c.Names);
        list->SetSelectedSeries(beta);
        ModalScript script;
        // Checks that the edit starts with the row's current text, then types the answer or
        // cancels; without a "Value" edit it cancels.
        script.Expect("Change Series Title", [&](const TModalRequest& r) {
            auto* edit = dynamic_cast<TEdit*>(r.Form->FindComponent("Value"));
            if (!edit)
                return int(mrCancel);
            EXPECT_EQ(edit->Text(), list->Items()->Get(1));
            if (!c.Answer)
                return int(mrCancel);
            edit->SetText(c.Answer);
            return int(mrOk);
        });
        EXPECT_EQ(list->RenameSeries(), c.Changed);
        EXPECT_EQ(beta->Title(), c.Title);
        EXPECT_EQ(beta->Name(), c.Name);
        EXPECT_EQ(list->Items()->Get(1), c.Row);
        EXPECT_EQ(other.Get(1), c.Row);
        EXPECT_EQ(list->SelectedSeries(), beta);
    }
}

TEST_F(ChartListBoxTest, TitleEditorEscapeKeepsDownStoresAndARemovedSeriesIsLeftAlone)
{
    TChartSeries* alpha = Series("Alpha");
    list->SetItemIndex(0);
    // F2 opens the title editor over the current row, 2 pixels left of the title section.
    Key(list, Qt::Key_F2);
    TEdit* editor = list->TitleEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->Text(), "Alpha title");
    EXPECT_EQ(editor->Left(), list->ItemRect(0).Left + list->SectionLeft(lbsTitle) - 2);
    editor->SetText("Changed");
    // Escape hides the editor without storing.
    Key(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(alpha->Title(), "Alpha title");

    list->ShowEditor();
    editor->SetText("Changed");
    // Down stores and hides, like Return.
    Key(editor, Qt::Key_Down);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(alpha->Title(), "Changed");
    EXPECT_EQ(list->Items()->Get(0), "Changed");

    // A press elsewhere stores as Return does.
    list->ShowEditor();
    editor->SetText("Pressed");
    MouseOn(2, lbsTitle);
    EXPECT_EQ(alpha->Title(), "Pressed");

    // The edited series goes while the editor is open: nothing is written to it afterwards.
    list->SetSelectedSeries(Series("Gamma"));
    list->ShowEditor();
    editor->SetText("Orphan");
    delete Series("Gamma");
    EXPECT_FALSE(editor->Visible());
    // HideEditor on an editor already hidden stores nothing; Alpha keeps "Pressed" and Beta its
    // title.
    list->HideEditor();
    EXPECT_EQ(Rows(), (Strings {"Pressed", "Beta title"}));
}

TEST_F(ChartListBoxTest, MovingSwapsTheRowsSeriesWhereTheyStandInTheChart)
{
    // A series of the library's own sits between the first two: rows and chart positions differ.
    auto* hidden = AddSeries<TLineSeries>("Hidden");
    // Keeps Hidden out of the rows.
    hidden->InternalElement = true;
    chart->ExchangeSeries(1, 3); // Alpha, Hidden, Gamma, Beta
    EXPECT_EQ(Rows(), (Strings {"Alpha title", "Gamma title", "Beta title"}));
    TStringList other;
    list->SetOtherItems(&other);
    list->FillSeries(nullptr);
    std::vector<std::pair<TCustomChartSeries*, TCustomChartSeries*>> orders;
    list->OnChangeOrder = [&](TChartListBox*, TCustomChartSeries* a, TCustomChartSeries* b) {
        orders.push_back({a, b});
    };

    list->SetItemIndex(0);
    // Row 0 down swaps Alpha with row 1's Gamma at their chart positions 0 and 2, and Hidden stays
    // at 1.
    list->MoveCurrentDown();
    EXPECT_EQ(ChartOrder(), (Strings {"Gamma", "Hidden", "Alpha", "Beta"}));
    EXPECT_EQ(Rows(), (Strings {"Gamma title", "Alpha title", "Beta title"}));
    EXPECT_EQ(other.Get(0), "Gamma title");
    EXPECT_EQ(list->SelectedSeries(), Series("Alpha"));
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].first, Series("Gamma"));
    EXPECT_EQ(orders[0].second, Series("Alpha"));

    list->MoveCurrentUp();
    list->MoveCurrentUp(); // already first: nothing
    EXPECT_EQ(ChartOrder(), (Strings {"Alpha", "Hidden", "Gamma", "Beta"}));
    list->SetItemIndex(2);
    list->MoveCurrentDown(); // already last: nothing
    // Only the first MoveCurrentUp reported a change, two in all.
    EXPECT_EQ(orders.size(), 2u);
}

TEST_F(ChartListBoxTest, DraggingARowOntoAnotherSwapsThem)
{
    list->SetItemIndex(0);
    QWidget* widget = list->Impl()->Widget;
    auto* view = qobject_cast<QListWidget*>(widget)->viewport();
    // Points 20 pixels into the title. Only the press moves the real cursor, and a move carries no
    // button of its own but the held left button.
    auto send = [&](QEvent::Type type, int row, Qt::MouseButtons held) {
        const TRect r = list->ItemRect(row);
        const QPoint local = view->mapFrom(
            widget, QPoint(r.Left + list->SectionLeft(lbsTitle) + 20, (r.Top + r.Bottom) / 2));
        const QPointF global = view->mapToGlobal(QPointF(local));
        if (type == QEvent::MouseButtonPress)
            QCursor::setPos(global.toPoint());
        QMouseEvent e(type, QPointF(local), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
            held, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    };
    send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    send(QEvent::MouseMove, 2, Qt::LeftButton);
    EXPECT_TRUE(list->Dragging());
    send(QEvent::MouseButtonRelease, 2, Qt::NoButton);
    EXPECT_FALSE(list->Dragging());
    // Dropping row 0 on row 2 swaps Alpha and Gamma, and Beta stays.
    EXPECT_EQ(ChartOrder(), (Strings {"Gamma", "Beta", "Alpha"}));
    EXPECT_EQ(list->SelectedSeries(), Series("Alpha"));

    // Without EnableDragSeries no drag starts.
    list->SetEnableDragSeries(false);
    send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    send(QEvent::MouseMove, 2, Qt::LeftButton);
    EXPECT_FALSE(list->Dragging());
    send(QEvent::MouseButtonRelease, 2, Qt::NoButton);
    EXPECT_EQ(ChartOrder(), (Strings {"Gamma", "Beta", "Alpha"}));
}

TEST_F(ChartListBoxTest, CloneAddsACopyOfTheCurrentSeries)
{
    // A point in Beta, so the copy's Count shows the data came along.
    Series("Beta")->AddXY(1, 2);
    list->SetItemIndex(1);
    list->CloneSeries();
    ASSERT_EQ(chart->SeriesCount(), 4);
    TChartSeries* copy = chart->GetSeries(3);
    EXPECT_EQ(copy->ClassType(), TLineSeries::StaticClass());
    EXPECT_EQ(copy->Count(), 1);
    EXPECT_EQ(list->Count(), 4);
}

TEST_F(ChartListBoxTest, ChangingTypesGoesThroughTheGalleryOnceAndACancelChangesNothing)
{
    int asked = 0;
    TClass answer = nullptr;
    // A null answer stands for a cancel; otherwise ChangeSeriesType replaces the series through
    // the reference.
    RirChangeGalleryProc = [&](TComponent*, TChartSeries*& s) -> TClass {
        ++asked;
        if (answer)
            ChangeSeriesType(s, answer);
        return answer;
    };
    SelectRows({0, 2});
    // One question for both selected rows.
    list->ChangeTypeSeries();
    EXPECT_EQ(asked, 1);
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        EXPECT_EQ(Series(name)->ClassType(), TLineSeries::StaticClass()) << name;

    answer = TBarSeries::StaticClass();
    SelectRows({0, 2});
    list->ChangeTypeSeries();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Series("Alpha")->ClassType(), TBarSeries::StaticClass());
    EXPECT_EQ(Series("Beta")->ClassType(), TLineSeries::StaticClass());
    EXPECT_EQ(Series("Gamma")->ClassType(), TBarSeries::StaticClass());
    // Changed series keep their chart positions and their selection.
    EXPECT_EQ(ChartOrder(), (Strings {"Alpha", "Beta", "Gamma"}));
    EXPECT_TRUE(list->Selected(0));
    EXPECT_FALSE(list->Selected(1));
    EXPECT_TRUE(list->Selected(2));

    // Without a hook nothing happens.
    RirChangeGalleryProc = nullptr;
    list->ChangeTypeSeries();
    EXPECT_EQ(asked, 2);
}

TEST_F(ChartListBoxTest, AddingThroughTheGalleryAndTheKeys)
{
    // Without a hook nothing is added.
    EXPECT_EQ(list->AddSeriesGallery(), nullptr);
    TChartSeries* given = nullptr;
    RirAddGalleryProc = [&](TComponent* o, TCustomChart* c, TChartSeries* selected) -> TChartSeries* {
        EXPECT_EQ(o, form);
        EXPECT_EQ(c, chart);
        given = selected;
        auto* s = new TBarSeries(owner.get());
        s->SetName("Added" + IntToStr(chart->SeriesCount()));
        s->SetParentChart(chart);
        return s;
    };
    SelectRows({0, 1});
    TChartSeries* added = list->AddSeriesGallery();
    ASSERT_NE(added, nullptr);
    // The hook gets the form as owner and the first selected series.
    EXPECT_EQ(given, Series("Alpha"));
    // The new series becomes the only selection.
    EXPECT_EQ(list->SelectedSeries(), added);
    EXPECT_EQ(list->SelCount(), 1);

    // Insert adds, Delete deletes (after asking), each only when allowed.
    list->SetAllowAddSeries(false);
    Key(list, Qt::Key_Insert);
    EXPECT_EQ(chart->SeriesCount(), 4);
    list->SetAllowAddSeries(true);
    Key(list, Qt::Key_Insert);
    EXPECT_EQ(chart->SeriesCount(), 5);
    list->SetAllowDeleteSeries(false);
    Key(list, Qt::Key_Delete);
    EXPECT_EQ(chart->SeriesCount(), 5);
    list->SetAllowDeleteSeries(true);
    {
        ModalScript script;
        script.Expect("Delete", mrYes);
        Key(list, Qt::Key_Delete);
    }
    EXPECT_EQ(chart->SeriesCount(), 4);
}

TEST_F(ChartListBoxTest, DoubleClicksOnColourTypeAndTitle)
{
    auto* pie = AddSeries<TPieSeries>("Pie");
    std::vector<int> titleClicks;
    std::vector<TCustomChartSeries*> colours;
    list->OnDblClickSeries = [&](TChartListBox*, int row) { titleClicks.push_back(row); };
    list->OnChangeColor = [&](TChartListBox*, TCustomChartSeries* s) { colours.push_back(s); };
    ModalScript script;
    ColorAnswers answers;
    const TColor chosen = static_cast<TColor>(0x123456);
    answers.Colors.push_back(chosen);

    TChartSeries* beta = Series("Beta");
    // Choosing a series colour turns colouring each point off.
    beta->SetColorEachPoint(true);
    MouseOn(1, lbsColor, QEvent::MouseButtonDblClick);
    EXPECT_EQ(answers.Shown, 1);
    EXPECT_EQ(beta->SeriesColor(), chosen);
    EXPECT_FALSE(beta->ColorEachPoint());
    ASSERT_EQ(colours.size(), 1u);

    // A pie has no colour of its own to change: nothing opens.
    MouseOn(3, lbsColor, QEvent::MouseButtonDblClick);
    EXPECT_EQ(answers.Shown, 1);
    EXPECT_EQ(pie->Name(), "Pie");

    MouseOn(2, lbsTitle, QEvent::MouseButtonDblClick);
    // A double click on the title reports its row.
    EXPECT_EQ(titleClicks, (std::vector<int> {2}));

    int asked = 0;
    RirChangeGalleryProc = [&](TComponent*, TChartSeries*&) -> TClass {
        ++asked;
        return nullptr;
    };
    list->SetEnableChangeType(false);
    // A double click on the icon asks the gallery only while type changes are enabled.
    MouseOn(0, lbsIcon, QEvent::MouseButtonDblClick);
    EXPECT_EQ(asked, 0);
    list->SetEnableChangeType(true);
    MouseOn(0, lbsIcon, QEvent::MouseButtonDblClick);
    EXPECT_EQ(asked, 1);
}

TEST_F(ChartListBoxTest, DrawnRowsShowChecksColoursAndTheSelectedTitle)
{
    Series("Alpha")->SetSeriesColor(clRed);
    Series("Beta")->SetSeriesColor(clBlue);
    Series("Beta")->SetActive(false);
    AddSeries<TBarSeries>("Bars", "Bar series");
    list->SetItemIndex(1);
    list->SetFocus();
    // Several rounds of events let the focus and paints settle before the grab.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QImage image = list->Impl()->Widget->grab().toImage();
    if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
        image.save(QString::fromStdString(std::string(folder) + "/ChartListBox.png"));

    // Collects the colours inside a section, 2 pixels in from each edge, with alpha masked off.
    auto colorsIn = [&](int row, TListBoxSection section) {
        const TRect r = list->ItemRect(row);
        const int left = r.Left + list->SectionLeft(section);
        std::set<QRgb> colors;
        for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
            for (int x = left + 2; x < left + list->SectionWidth(section) - 2; ++x)
                colors.insert(image.pixel(x, y) & 0xFFFFFF);
        return colors;
    };
    // As QRgb, 0xFF0000 is red and 0x0000FF blue.
    EXPECT_TRUE(colorsIn(0, lbsColor).count(0xFF0000)) << "red sample of the first series";
    EXPECT_TRUE(colorsIn(1, lbsColor).count(0x0000FF)) << "blue sample of the second";
    // The highlight shows behind the selected title only.
    const QRgb highlight = static_cast<QRgb>(ColorToRGB(clHighlight));
    // ColorToRGB keeps red in the low byte while QRgb keeps it high, so the outer bytes swap:
    // 0x0000FF from the first becomes 0xFF0000.
    const QRgb h = ((highlight & 0xFF) << 16) | (highlight & 0xFF00) | ((highlight >> 16) & 0xFF);
    EXPECT_TRUE(colorsIn(1, lbsTitle).count(h));
    EXPECT_FALSE(colorsIn(0, lbsTitle).count(h));
    EXPECT_FALSE(colorsIn(1, lbsActive).count(h));
    // Active and inactive checks differ.
    EXPECT_NE(colorsIn(0, lbsActive), colorsIn(1, lbsActive));
    // Each row starts with the icon of its series' class, as loaded.
    for (const auto& [row, name] : {std::pair {0, "TLineSeries"}, std::pair {3, "TBarSeries"}}) {
        // Rows of 24-bit scan lines hold blue, green, red per pixel, hence qRgb(p[2], p[1], p[0]);
        // rows past the item's bottom are skipped.
        TBitmap icon;
        RirLoadBitmap(&icon, name, AnsiString());
        ASSERT_EQ(icon.Width(), 16) << name;
        icon.SetPixelFormat(pf24bit);
        const TRect r = list->ItemRect(row);
        int differing = 0;
        for (int y = 0; y < 16 && r.Top + y < r.Bottom; ++y)
            for (int x = 0; x < 16; ++x) {
                const std::uint8_t* p = icon.ScanLine(y) + 3 * x;
                const QRgb shown = image.pixel(r.Left + list->SectionLeft(lbsIcon) + x, r.Top + y) & 0xFFFFFF;
                differing += shown != (qRgb(p[2], p[1], p[0]) & 0xFFFFFF);
            }
        EXPECT_EQ(differing, 0) << name;
    }

    // The rename box: prompt, edit and both buttons inside the window.
    ModalScript script;
    // Shows the form so it is laid out, checks that each control's right and bottom edges fit in
    // the client area, then cancels, so RenameSeries returns false.
    script.Expect("Change Series Title", [](const TModalRequest& r) {
        r.Form->Show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QImage box = r.Form->Impl()->Widget->grab().toImage();
        if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
            box.save(QString::fromStdString(std::string(folder) + "/ChartListBoxRename.png"));
        for (const char* name : {"Prompt", "Value", "OK", "Cancel"}) {
            auto* c = dynamic_cast<TControl*>(r.Form->FindComponent(name));
            EXPECT_NE(c, nullptr) << name;
            if (c) {
                EXPECT_LE(c->Left() + c->Width(), r.Form->ClientWidth()) << name;
                EXPECT_LE(c->Top() + c->Height(), r.Form->ClientHeight()) << name;
            }
        }
        r.Form->Hide();
        return int(mrCancel);
    });
    EXPECT_FALSE(list->RenameSeries());
}

} // namespace
