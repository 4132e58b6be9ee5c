#include "platform/forms/Forms.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/system/Threads.h"
#include "tests/support/ModalScript.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <tuple>

namespace {

// Runs the event loop until the condition holds or the time is up.
template <class F> bool WaitFor(F condition, int ms = 3000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Application->ProcessMessages();
    }
    return true;
}

} // namespace

TEST(IdleActions, UpdateWhenTheLoopFallsIdleAndNeverByAClock)
{
    TActionList list(nullptr);
    TAction action(nullptr);
    action.SetActionList(&list);
    int updates = 0;
    action.OnUpdate = [&](TObject*) { ++updates; };

    // Nothing happens: however long the program waits, no clock asks the actions to update.
    Application->ProcessMessages();
    updates = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(450);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(updates, 0);

    // A step of the message loop updates them before it waits for the next event.
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    while (!fired)
        Application->HandleMessage();
    EXPECT_GE(updates, 1);
    action.SetActionList(nullptr);
}

TEST(CloseFlow, CloseQueryFalseKeepsTheFormCaFreeFreesIt)
{
    auto* form = new TForm(nullptr);
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    form->AfterConstruction();
    form->Show();
    ASSERT_TRUE(form->Visible());

    bool allow = false;
    int closes = 0;
    form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
    form->OnClose = [&](TObject*, TCloseAction& action) {
        ++closes;
        action = caFree;
    };
    form->Close();
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(closes, 0);

    allow = true;
    form->Close();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form->Visible());
    // Freed once the handlers have returned, not inside Close.
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(WaitFor([&] { return destroyed; }));
}

TEST(CloseFlow, DefaultActionHidesTheForm)
{
    TForm form(nullptr);
    form.Show();
    form.Close();
    EXPECT_FALSE(form.Visible());
}

TEST(Exceptions, HandlerExceptionIsShownAndTheProgramGoesOn)
{
    TForm form(nullptr);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    int runs = 0;
    button->OnClick = [&](TObject*) {
        ++runs;
        throw EConvertError("'abc' is not a valid integer value");
    };
    {
        ModalScript script;
        script.Expect("is not a valid integer value", IDOK);
        // The toolkit's own entry points (here the native click) run handlers inside the catch-all.
        QWidget* w = button->Impl()->Widget;
        QMetaObject::invokeMethod(w, "click");
        EXPECT_EQ(runs, 1);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_NE(script.Shown()[0].Pos("MessageBox"), 0);
    }
    // EAbort is silent: no script, and the strict handler would fail on any box.
    button->OnClick = [&](TObject*) {
        ++runs;
        Abort();
    };
    QMetaObject::invokeMethod(button->Impl()->Widget.data(), "click");
    EXPECT_EQ(runs, 2);
}

// A step a worker queued without waiting has no worker to raise its exception in: it is shown
// like a handler's and the event loop goes on.
TEST(Exceptions, QueuedStepExceptionIsShownByTheEventLoop)
{
    int runs = 0;
    std::thread worker([&] {
        TThread::Queue([&] {
            ++runs;
            throw EConvertError("queued step failed");
        });
    });
    worker.join();
    ModalScript script;
    script.Expect("queued step failed", IDOK);
    Application->ProcessMessages();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(script.Shown().size(), 1u);
}

TEST(Timer, KeepsFiringInsideARealModalLoop)
{
    // No script: the form runs its own message loop, which only the timer can end.
    TModalHandler* saved = SetModalHandler(nullptr);
    TForm form(nullptr);
    auto* timer = new TTimer(&form);
    int ticks = 0;
    timer->SetInterval(20);
    timer->OnTimer = [&](TObject*) {
        if (++ticks == 3)
            form.SetModalResult(mrOk);
    };
    auto* guard = new TTimer(&form);
    guard->SetInterval(5000);
    guard->OnTimer = [&](TObject*) { form.SetModalResult(mrAbort); };
    TModalResult result = form.ShowModal();
    SetModalHandler(saved);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(form.Visible());
}

TEST(Timer, DisabledTimerStaysSilent)
{
    TTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) { ++ticks; };
    timer.SetEnabled(false);
    WaitFor([] { return false; }, 80);
    EXPECT_EQ(ticks, 0);
    timer.SetEnabled(true);
    EXPECT_TRUE(WaitFor([&] { return ticks > 0; }));
}

class MdiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new TForm(nullptr);
        frame->SetFormStyle(fsMDIForm);
        frame->SetBounds(0, 0, 1000, 700);
        menu = new TMainMenu(frame);
        window = new TMenuItem(frame);
        window->SetCaption("&Window");
        menu->Items()->Add(window);
        auto* cascade = new TMenuItem(frame);
        cascade->SetCaption("&Cascade");
        window->Add(cascade);
        frame->SetMenu(menu);
        frame->SetWindowMenu(window);
        saved = Application->MainForm();
        Application->FormCreated(frame);
        frame->Show();
    }
    void TearDown() override { delete frame; }

    TForm* AddChild(const char* caption)
    {
        auto* child = new TForm(frame);
        child->SetFormStyle(fsMDIChild);
        child->SetCaption(caption);
        child->SetBounds(0, 0, 300, 200);
        child->Show();
        return child;
    }

    TForm* frame = nullptr;
    TMainMenu* menu = nullptr;
    TMenuItem* window = nullptr;
    TForm* saved = nullptr;
};

TEST_F(MdiTest, ChildrenAreCountedActivatedArrangedAndListed)
{
    EXPECT_EQ(frame->MDIChildCount(), 0);
    TForm* a = AddChild("Data recording / Channel 1");
    TForm* b = AddChild("View / Channel 2");
    ASSERT_EQ(frame->MDIChildCount(), 2);
    int activations = 0;
    a->OnActivate = [&](TObject*) { ++activations; };
    a->Activate();
    EXPECT_EQ(frame->ActiveMDIChild(), a);
    EXPECT_EQ(frame->MDIChildren(0), a);
    EXPECT_EQ(activations, 1);

    frame->Cascade();
    EXPECT_NE(a->Left(), b->Left());

    frame->SetTileMode(tbHorizontal);
    frame->Tile();
    EXPECT_EQ(a->Width(), b->Width());
    EXPECT_NE(a->Top(), b->Top());
    EXPECT_EQ(a->Left(), b->Left());
    frame->SetTileMode(tbVertical);
    frame->Tile();
    EXPECT_EQ(a->Top(), b->Top());
    EXPECT_NE(a->Left(), b->Left());

    // The window menu lists the children after its own items.
    QMenuBar* bar = frame->Impl()->Widget->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* wm = bar->actions().value(0) ? bar->actions()[0]->menu() : nullptr;
    ASSERT_NE(wm, nullptr);
    emit wm->aboutToShow();
    QStringList texts;
    for (QAction* act : wm->actions())
        if (!act->isSeparator())
            texts << act->text();
    EXPECT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts.join("|").contains("Data recording / Channel 1"));
    EXPECT_TRUE(texts.join("|").contains("View / Channel 2"));

    frame->MinimizeAllChildren();
    EXPECT_EQ(a->WindowState(), wsMinimized);

    delete b;
    EXPECT_EQ(frame->MDIChildCount(), 1);
}

TEST_F(MdiTest, AChildsFrameGivesUpTheKeysOfTheFramesMenu)
{
    // The frame of a child window closes it with the window system's keys, Ctrl+W among them here;
    // a key that the frame window's menu holds too would run neither.
    const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
    QList<QKeySequence> closing = QKeySequence::keyBindings(QKeySequence::Close);
    ASSERT_TRUE(closing.contains(ctrlW)) << "this window system closes child windows without Ctrl+W";
    closing.removeAll(ctrlW);

    // One child there before the menu took the key (the menu is built anew), one made after.
    TForm* before = AddChild("before");
    auto* fit = new TMenuItem(frame);
    fit->SetCaption("&Fit");
    fit->SetShortCut(TextToShortCut("Ctrl+W"));
    window->Add(fit);
    TForm* after = AddChild("after");
    for (TForm* child : {before, after}) {
        SCOPED_TRACE(child->Caption().str());
        QMdiSubWindow* sub = nullptr;
        for (QMdiSubWindow* candidate : frame->Impl()->Widget->findChildren<QMdiSubWindow*>())
            if (candidate->widget() == child->Impl()->Widget)
                sub = candidate;
        ASSERT_NE(sub, nullptr);
        ASSERT_NE(sub->systemMenu(), nullptr);
        QList<QKeySequence> held;
        for (QAction* command : sub->systemMenu()->actions())
            held += command->shortcuts();
        // The other keys stay: Ctrl+F4 still closes the child.
        EXPECT_EQ(QKeySequence::listToString(held).toStdString(),
            QKeySequence::listToString(closing).toStdString());
    }
}

TEST_F(MdiTest, ClosingAChildWithCaFreeRemovesIt)
{
    TForm* a = AddChild("one");
    a->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    a->Close();
    EXPECT_TRUE(WaitFor([&] { return frame->MDIChildCount() == 0; }));
}

TEST_F(MdiTest, ABackgroundPictureStaysBeneathTheChildWindows)
{
    // A graphic control filling the frame, made after the child windows' area.
    auto* picture = new TShape(frame);
    picture->SetParent(frame);
    picture->SetAlign(alClient);
    picture->Brush()->SetColor(clBlue);
    TForm* child = AddChild("child");
    child->SetColor(clRed);
    child->Show();
    Application->ProcessMessages();
    QImage img = frame->Impl()->Widget->grab().toImage();
    QWidget* body = child->Impl()->Widget;
    QPoint centre = body->mapTo(frame->Impl()->Widget, body->rect().center());
    EXPECT_EQ(QColor(img.pixel(centre)), QColor(255, 0, 0));
}

TEST_F(MdiTest, AChildResizedOrMaximisedByTheUserLaysOutItsPagesForTheNewSize)
{
    // As the channel window does: its pages keep a fixed size until a resize aligns them to fill.
    TForm* child = AddChild("Data recording / Channel 1");
    auto* pages = new TPanel(child);
    pages->SetParent(child);
    pages->SetBounds(0, 0, 120, 80);
    pages->SetColor(clRed);
    int asked = 0;
    child->OnCanResize = TCanResizeEvent([&](TObject*, int&, int&, bool&) {
        ++asked;
        pages->SetAlign(alClient);
        child->Realign();
    });
    QMdiSubWindow* sub = frame->Impl()->Widget->findChild<QMdiSubWindow*>();
    ASSERT_NE(sub, nullptr);
    QWidget* body = child->Impl()->Widget;
    // The pages' colour at the body's far corner: the pages fill the window.
    auto fillsBody = [&] {
        Application->ProcessMessages();
        QImage img = frame->Impl()->Widget->grab().toImage();
        QPoint corner = body->mapTo(frame->Impl()->Widget, QPoint(body->width() - 3, body->height() - 3));
        return pages->Width() == body->width() && pages->Height() == body->height()
            && QColor(img.pixel(corner)) == QColor(255, 0, 0);
    };

    sub->resize(520, 360);
    Application->ProcessMessages();
    EXPECT_GE(asked, 1);
    EXPECT_EQ(child->Width(), 520);
    EXPECT_TRUE(fillsBody());

    sub->showMaximized();
    Application->ProcessMessages();
    EXPECT_EQ(child->WindowState(), wsMaximized);
    EXPECT_GT(body->width(), 900);
    EXPECT_TRUE(fillsBody());

    sub->showNormal();
    Application->ProcessMessages();
    EXPECT_LT(body->width(), 600);
    EXPECT_TRUE(fillsBody());
}

TEST_F(MdiTest, AChildsResizeByTheUserIsPutToOnCanResize)
{
    // The same rule as a top-level window's: refused, the child window goes back to the size it
    // had; a size the handler changes is the one taken; a handler that lets it pass changes nothing.
    TForm* child = AddChild("child");
    child->SetBounds(30, 20, 300, 200);
    QMdiSubWindow* sub = frame->Impl()->Widget->findChild<QMdiSubWindow*>();
    ASSERT_NE(sub, nullptr);
    struct Case {
        const char* name;
        bool allow;
        int handlerWidth; // 0: the handler leaves the width as it came
        int expectedWidth;
    };
    const Case cases[] = {
        {"refused", false, 0, 300},
        {"narrowed by the handler", true, 340, 340},
        {"let pass", true, 0, 360},
    };
    for (const Case& c : cases) {
        int asked = 0;
        child->OnCanResize = TCanResizeEvent([&](TObject*, int& w, int& h, bool& resize) {
            ++asked;
            EXPECT_EQ(w, 360) << c.name;
            EXPECT_EQ(h, 220) << c.name;
            if (c.handlerWidth)
                w = c.handlerWidth;
            resize = c.allow;
        });
        sub->resize(360, 220);
        Application->ProcessMessages();
        EXPECT_EQ(asked, 1) << c.name;
        EXPECT_EQ(child->Width(), c.expectedWidth) << c.name;
        EXPECT_EQ(sub->width(), c.expectedWidth) << c.name;
        EXPECT_EQ(child->Height(), c.allow ? 220 : 200) << c.name;
        // The window stays where it was.
        EXPECT_EQ(sub->pos(), QPoint(30, 20)) << c.name;
        EXPECT_EQ(child->Left(), 30) << c.name;
        child->OnCanResize = nullptr;
        child->SetBounds(30, 20, 300, 200);
    }
}

TEST(Painting, GrabbedFormShowsTheShapeColour)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 80, 60);
    form.SetColor(clWhite);
    auto* shape = new TShape(&form);
    shape->SetParent(&form);
    shape->SetBounds(10, 10, 40, 30);
    shape->Brush()->SetColor(clRed);
    shape->Pen()->SetColor(clBlue);
    form.Show();
    Application->ProcessMessages();
    QImage img = form.Impl()->Widget->grab().toImage();
    QString file = QDir::tempPath() + "/kelvanor-forms-grab.png";
    ASSERT_TRUE(img.save(file, "PNG"));
    QImage back(file);
    ASSERT_FALSE(back.isNull());
    // Inside the shape: brush colour; on its border: pen colour; outside: the form colour.
    EXPECT_EQ(QColor(back.pixel(30, 25)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(back.pixel(10, 20)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(back.pixel(70, 50)), QColor(255, 255, 255));
    QFile::remove(file);
}

TEST(Painting, ALabelWritesInItsFontColour)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 120, 40);
    form.SetColor(clWhite);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetBounds(4, 4, 110, 30);
    label->Font()->SetHeight(-20);
    label->Font()->SetStyle(TFontStyles() << fsBold);
    label->Font()->SetColor(clMaroon);
    label->SetCaption("MMMM");
    form.Show();
    Application->ProcessMessages();
    QImage img = form.Impl()->Widget->grab().toImage();
    int maroon = 0, other = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QColor c = img.pixelColor(x, y);
            if (c == QColor(128, 0, 0))
                ++maroon;
            else if (c.red() < 100 && c.green() < 100 && c.blue() < 100)
                ++other; // dark ink that is not the font's colour
        }
    EXPECT_GT(maroon, 20);
    EXPECT_EQ(other, 0);
}

// The title bar has the buttons of the form's border icons and no others, told to the window manager
// exactly (with the customisation hint, without which the toolkit adds its own): without the system
// menu there is no button at all, and a dialog border never minimises or maximises. A border the
// user cannot drag keeps the window's size.
TEST(FormFrame, TheTitleBarHasTheButtonsOfTheBorderIconsAndNoOthers)
{
    const TBorderIcons all {biSystemMenu, biMinimize, biMaximize};
    struct Case {
        const char* name;
        TFormBorderStyle border;
        TBorderIcons icons;
        bool close, minimize, maximize, fixedSize;
    };
    const Case cases[] = {
        {"dialog, no icons", bsDialog, TBorderIcons {}, false, false, false, true},
        {"dialog, system menu", bsDialog, TBorderIcons {biSystemMenu}, true, false, false, true},
        {"dialog, every icon", bsDialog, all, true, false, false, true},
        {"single, no icons", bsSingle, TBorderIcons {}, false, false, false, true},
        {"single, system menu and minimise", bsSingle, TBorderIcons {biSystemMenu, biMinimize}, true, true,
            false, true},
        {"sizeable, every icon", bsSizeable, all, true, true, true, false},
        {"sizeable, minimise and maximise without the system menu", bsSizeable,
            TBorderIcons {biMinimize, biMaximize}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        form.SetBounds(20, 20, 240, 130);
        form.SetBorderIcons(c.icons);
        form.SetBorderStyle(c.border);
        form.Show();
        Application->ProcessMessages();
        QWidget* window = form.Impl()->Widget;
        ASSERT_TRUE(window->isWindow());
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.close);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimize);
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.maximize);
        EXPECT_EQ(window->minimumSize() == window->maximumSize(), c.fixedSize);
        if (c.fixedSize) {
            EXPECT_EQ(window->maximumSize(), QSize(240, 130));
        }
    }
}

TEST(Embedding, AFormPlacedInAControlStaysInsideWhenItsFrameIsSetAgain)
{
    TForm host(nullptr);
    host.SetBounds(0, 0, 300, 200);
    auto* panel = new TPanel(&host);
    panel->SetParent(&host);
    panel->SetBounds(0, 0, 300, 200);
    TForm inner(nullptr);
    inner.SetBorderStyle(bsNone);
    inner.SetParent(panel);
    inner.Show();
    // Placing it a second time sets its frame again, as the editors do when a page is chosen twice.
    inner.SetBorderStyle(bsNone);
    inner.SetBorderIcons(TBorderIcons {});
    inner.Show();
    EXPECT_FALSE(inner.Impl()->Widget->isWindow());
    EXPECT_EQ(inner.Impl()->Widget->parentWidget(), panel->Impl()->ClientWidget());
    // Taken out, it is a window of its own again.
    inner.SetParent(nullptr);
    inner.SetBorderStyle(bsSizeable);
    EXPECT_TRUE(inner.Impl()->Widget->isWindow());
}

TEST(WindowState, MaximisedTopLevelFormFillsTheWorkArea)
{
    // Without a window manager nothing acts on the maximised state: the form must place itself.
    TForm form(nullptr);
    form.SetBounds(10, 10, 300, 200);
    form.SetWindowState(wsMaximized);
    form.Show();
    QRect area = form.Impl()->Widget->screen()->availableGeometry();
    EXPECT_EQ(form.Width(), area.width());
    EXPECT_EQ(form.Height(), area.height());
    EXPECT_EQ(form.WindowState(), wsMaximized);
    // (The test platform may shift the window by its own frame; the size is what counts.)
    EXPECT_EQ(form.Impl()->Widget->size(), area.size());
}

TEST(WindowState, UserResizeIsPutToOnCanResize)
{
    TForm form(nullptr);
    form.SetBounds(20, 20, 400, 300);
    form.Show();
    int asked = 0;
    bool allow = true;
    form.OnCanResize = TCanResizeEvent([&](TObject*, int& w, int&, bool& resize) {
        ++asked;
        EXPECT_EQ(w, 430);
        resize = allow;
    });
    QWidget* window = form.Impl()->Widget;

    // Refused: the window goes back to the size it had.
    allow = false;
    window->resize(430, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(form.Width(), 400);
    EXPECT_EQ(window->width(), 400);

    allow = true;
    window->resize(430, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(form.Width(), 430);
    EXPECT_EQ(window->width(), 430);

    // A handler that re-maximises keeps what it did instead of the old size.
    form.OnCanResize = TCanResizeEvent([&](TObject*, int&, int&, bool& resize) {
        resize = false;
        form.SetWindowState(wsMaximized);
    });
    window->resize(300, 300);
    QCoreApplication::processEvents();
    QRect area = window->screen()->availableGeometry();
    EXPECT_EQ(form.Width(), area.width());
    EXPECT_EQ(window->width(), area.width());
}

TEST(ScreenCursors, DefaultShapeRemovesARegisteredId)
{
    // The shape the screen shows for an id, read back through the application-wide cursor.
    auto shown = [](TCursor id) {
        Screen->SetCursor(id);
        Qt::CursorShape shape = QApplication::overrideCursor()->shape();
        Screen->SetCursor(crDefault);
        return shape;
    };
    const TCursor own = 3001;
    Screen->SetCursors(own, crCross);
    EXPECT_TRUE(Screen->HasCursor(own));
    EXPECT_EQ(shown(own), Qt::CrossCursor);
    Screen->SetCursors(own, crDefault);
    EXPECT_FALSE(Screen->HasCursor(own));
    EXPECT_EQ(shown(own), Qt::ArrowCursor);
    Screen->SetCursors(own, crDefault); // removing twice is harmless
    EXPECT_FALSE(Screen->HasCursor(own));

    // A standard id that was given another shape gets its own back.
    Screen->SetCursors(crHandPoint, crCross);
    EXPECT_EQ(shown(crHandPoint), Qt::CrossCursor);
    Screen->SetCursors(crHandPoint, crDefault);
    EXPECT_EQ(shown(crHandPoint), Qt::PointingHandCursor);
}

// A main window with a File menu and a palette beside it: a stay-on-top tool window with an edit,
// as the program shows its control panel.
class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main = new TForm(nullptr);
        main->SetBounds(0, 0, 640, 480);
        auto* menu = new TMainMenu(main);
        auto* file = new TMenuItem(main);
        file->SetCaption("&File");
        auto* open = new TMenuItem(main);
        open->SetCaption("&Open");
        file->Add(open);
        menu->Items()->Add(file);
        // Items with shortcuts, among them the keys an edit uses itself; each counts its runs.
        auto* editing = new TMenuItem(main);
        editing->SetCaption("&Edit");
        menu->Items()->Add(editing);
        auto* view = new TMenuItem(main);
        view->SetCaption("&View");
        menu->Items()->Add(view);
        const std::tuple<TMenuItem*, const char*, const char*> items[] = {
            {file, "Save", "Ctrl+S"},
            {file, "Stop", "Esc"},
            {editing, "Cut", "Ctrl+X"},
            {editing, "Copy", "Ctrl+C"},
            {editing, "Paste", "Ctrl+V"},
            {editing, "Select all", "Ctrl+A"},
            {editing, "Undo", "Ctrl+Z"},
            {view, "Panel", "F2"},
            {view, "Right axis", "Ctrl+Alt+W"},
            {view, "Greyed", "Ctrl+G"},
            {view, "Hidden", "Ctrl+H"},
        };
        for (const auto& [parent, caption, keys] : items) {
            auto* item = new TMenuItem(main);
            item->SetCaption(caption);
            item->SetShortCut(TextToShortCut(keys));
            item->OnClick = [this, name = std::string(caption)](TObject*) { ran.push_back(name); };
            item->SetEnabled(std::string(caption) != "Greyed");
            item->SetVisible(std::string(caption) != "Hidden");
            parent->Add(item);
        }
        main->SetMenu(menu);
        Application->FormCreated(main);
        ASSERT_EQ(Application->MainForm(), main);
        main->Show();
        main->Activate();

        palette = new TForm(nullptr);
        palette->SetBorderStyle(bsToolWindow);
        palette->SetFormStyle(fsStayOnTop);
        palette->SetBounds(700, 300, 256, 354);
        edit = new TEdit(palette);
        edit->SetParent(palette);
        edit->SetText("Channel 1");
        Settle();
        ASSERT_EQ(QApplication::activeWindow(), Window(main));
    }
    void TearDown() override
    {
        delete palette;
        delete main;
    }

    // Hands the program every event the window system has for it, the activations among them.
    static void Settle()
    {
        Application->ProcessMessages();
        Application->ProcessMessages();
    }
    static QWidget* Window(TForm* form) { return form->Impl()->Widget; }
    // Whether the window system keeps the window above the ordinary ones.
    static bool OnTop(TForm* form)
    {
        QWindow* window = Window(form)->windowHandle();
        return window && window->flags().testFlag(Qt::WindowStaysOnTopHint);
    }
    void PressAlt(int key, const char* text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier, text);
        QApplication::sendEvent(edit->Impl()->Widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::AltModifier, text);
        QApplication::sendEvent(edit->Impl()->Widget, &release);
    }

    // A key pressed and let go in the palette's edit, as the window system hands it over.
    void Press(int key, Qt::KeyboardModifiers modifiers, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(edit->Impl()->Widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(edit->Impl()->Widget, &release);
    }

    TForm* main = nullptr;
    TForm* palette = nullptr;
    TEdit* edit = nullptr;
    // The main window's menu items that ran, in order.
    std::vector<std::string> ran;
};

TEST_F(PaletteTest, ShownOrBroughtToTheFrontItLeavesTheKeyboardWhereItWas)
{
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Show", [&] { palette->Show(); }},
        {"Visible", [&] { palette->SetVisible(true); }},
        {"BringToFront", [&] { palette->BringToFront(); }},
    };
    for (const auto& [what, way] : ways) {
        SCOPED_TRACE(what);
        if (std::string(what) != "BringToFront")
            palette->Hide();
        way();
        Settle();
        EXPECT_TRUE(palette->Visible());
        EXPECT_EQ(QApplication::activeWindow(), Window(main));
        EXPECT_EQ(Screen->ActiveForm(), main);
    }
    // Asked for it, it takes the keyboard.
    palette->Activate();
    Settle();
    EXPECT_EQ(QApplication::activeWindow(), Window(palette));
}

TEST_F(PaletteTest, AltAndALetterInItsEditOpenTheMainWindowsMenu)
{
    palette->Show();
    palette->Activate();
    Settle();
    PressAlt(Qt::Key_F, "f");
    EXPECT_EQ(edit->Text(), "Channel 1");
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->menuAction()->text(), "&File");
    popup->close();
    Settle();

    // A letter without a menu opens none; plain letters are typed as ever.
    PressAlt(Qt::Key_Q, "q");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    edit->SetText("Channel 1");
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(edit->Impl()->Widget, &x);
    EXPECT_EQ(edit->Text(), "Channel 1x");
}

// Answers every modal window as the user closes it, after a look at the palette; a step may open
// another modal window inside.
class LookingHandler : public TModalHandler {
public:
    explicit LookingHandler(std::function<void(const TModalRequest&)> look)
        : FLook(std::move(look))
        , FPrevious(SetModalHandler(this))
    {
    }
    ~LookingHandler() override { SetModalHandler(FPrevious); }
    TModalAnswer Answer(const TModalRequest& request) override
    {
        FLook(request);
        TModalAnswer answer;
        answer.Result
            = request.Kind == TModalKind::Form ? static_cast<int>(mrCancel) : static_cast<int>(IDOK);
        return answer;
    }

private:
    std::function<void(const TModalRequest&)> FLook;
    TModalHandler* FPrevious;
};

TEST_F(PaletteTest, EveryModalWindowComesAboveIt)
{
    const std::pair<const char*, std::function<void()>> modals[] = {
        {"modal form",
            [] {
                TForm form(nullptr);
                form.ShowModal();
            }},
        {"message box", [] { Application->MessageBox("Text", "Caption", MB_OK); }},
        {"message dialog", [] { MessageDlg("Text", mtInformation, {mbOK}); }},
        {"open dialog",
            [] {
                TOpenDialog dialog(nullptr);
                dialog.Execute();
            }},
        {"save dialog",
            [] {
                TSaveDialog dialog(nullptr);
                dialog.Execute();
            }},
        {"colour dialog",
            [] {
                TColorDialog dialog(nullptr);
                dialog.Execute();
            }},
        {"font dialog",
            [] {
                TFontDialog dialog(nullptr);
                dialog.Execute();
            }},
        {"print dialog",
            [] {
                TPrintDialog dialog(nullptr);
                dialog.Execute();
            }},
        {"printer setup",
            [] {
                TPrinterSetupDialog dialog(nullptr);
                dialog.Execute();
            }},
    };
    palette->Show();
    Settle();
    ASSERT_TRUE(OnTop(palette));
    for (const auto& [what, open] : modals) {
        SCOPED_TRACE(what);
        int looks = 0;
        LookingHandler handler([&](const TModalRequest&) {
            ++looks;
            EXPECT_FALSE(OnTop(palette));
        });
        open();
        EXPECT_EQ(looks, 1);
        EXPECT_TRUE(OnTop(palette));
    }

    // One question inside another, and the palette shown meanwhile: below both, above again only
    // once the outer one is answered.
    palette->Hide();
    std::vector<bool> onTop;
    LookingHandler handler([&](const TModalRequest& request) {
        onTop.push_back(OnTop(palette));
        if (request.Kind == TModalKind::Form) {
            palette->Show();
            Application->MessageBox("Inner", "Caption", MB_OK);
            onTop.push_back(OnTop(palette));
        }
    });
    TForm outer(nullptr);
    outer.ShowModal();
    EXPECT_EQ(onTop, (std::vector<bool> {false, false, false}));
    EXPECT_TRUE(palette->Visible());
    EXPECT_TRUE(OnTop(palette));
}

TEST_F(PaletteTest, TheMainWindowsShortcutsWorkInItsEditExceptTheKeysTheEditUses)
{
    palette->Show();
    palette->Activate();
    Settle();
    ASSERT_EQ(QApplication::activeWindow(), Window(palette));
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        const char* runs; // the main window's item, or nullptr: the key stays with the edit
    };
    const Case cases[] = {
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, "\x13", "Save"},
        {"F2", Qt::Key_F2, Qt::NoModifier, "", "Panel"},
        {"Ctrl+Alt+W", Qt::Key_W, Qt::ControlModifier | Qt::AltModifier, "", "Right axis"},
        // Only the keys the item has: Shift makes them another shortcut.
        {"Ctrl+Shift+S", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "\x13", nullptr},
        // An item the user could not choose in the menu does not run either.
        {"Ctrl+G greyed", Qt::Key_G, Qt::ControlModifier, "\x07", nullptr},
        {"Ctrl+H hidden", Qt::Key_H, Qt::ControlModifier, "\x08", nullptr},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "\x03", nullptr},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, "\x16", nullptr},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, "\x18", nullptr},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, "\x01", nullptr},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, "\x1a", nullptr},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", nullptr},
        {"Return", Qt::Key_Return, Qt::NoModifier, "\r", nullptr},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", nullptr},
        {"Left", Qt::Key_Left, Qt::NoModifier, "", nullptr},
        {"letter", Qt::Key_S, Qt::NoModifier, "s", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        Press(c.key, c.modifiers, QString::fromLatin1(c.text));
        Settle();
        EXPECT_EQ(ran, c.runs ? std::vector<std::string> {c.runs} : std::vector<std::string> {});
    }

    // The clipboard keys did their work in the edit: the text was selected, cut, pasted back and
    // copied.
    edit->SetText("Channel 1");
    edit->SelectAll();
    ran.clear();
    Press(Qt::Key_X, Qt::ControlModifier, "\x18");
    EXPECT_EQ(edit->Text(), "");
    Press(Qt::Key_V, Qt::ControlModifier, "\x16");
    EXPECT_EQ(edit->Text(), "Channel 1");
    Press(Qt::Key_A, Qt::ControlModifier, "\x01");
    EXPECT_EQ(edit->SelText(), "Channel 1");
    EXPECT_TRUE(ran.empty());

    // With a modal window open the main window takes no keys.
    ran.clear();
    LookingHandler whileModal([&](const TModalRequest&) { Press(Qt::Key_S, Qt::ControlModifier, "\x13"); });
    Application->MessageBox("Text", "Caption", MB_OK);
    EXPECT_TRUE(ran.empty());
}
