#pragma once

// The chart units the editor dialogs stand on, a chart whose title frame, fill, gradient, shadow and
// font the dialogs edit (it counts the repaints their changes ask for), and the colour dialog's
// answers on top of the modal script.

#include "chart/ChartUnits.h"
#include "chart/editors/RirBrushDlg.h"
#include "chart/editors/RirEdiFont.h"
#include "chart/editors/RirEdiGrad.h"
#include "chart/editors/RirEdiShadow.h"
#include "chart/editors/RirPenDlg.h"
#include "chart/engine/Chart.h"
#include "chart/engine/RirButtons.h"
#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirConst.h"
#include "chart/engine/RirEngine.h"
#include "chart/engine/RirProcs.h"
#include "chart/export/RirStore.h"
#include "platform/forms/QtForms.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Units.h"
#include "tests/support/ModalScript.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TCountingChart : public TChart {
    KELVANOR_CLASS(TCountingChart, TChart)
public:
    explicit TCountingChart(TComponent* AOwner = nullptr)
        : TChart(AOwner)
    {
    }
    void Invalidate() override
    {
        if (AutoRepaint)
            ++Invalidations;
        TChart::Invalidate();
    }
    int Invalidations = 0;
};

// Answers the colour dialogs with the queued colours (none queued: cancelled) and passes every other
// modal window on to the handler installed before it (the test's modal script).
class ColorAnswers : public TModalHandler {
public:
    ColorAnswers()
        : FPrevious(SetModalHandler(this))
    {
    }
    ~ColorAnswers() override { SetModalHandler(FPrevious); }
    ColorAnswers(const ColorAnswers&) = delete;
    ColorAnswers& operator=(const ColorAnswers&) = delete;

    TModalAnswer Answer(const TModalRequest& request) override
    {
        if (request.Kind != TModalKind::ColorDialog)
            return FPrevious ? FPrevious->Answer(request) : TModalAnswer {};
        ++Shown;
        TModalAnswer a;
        if (!Colors.empty()) {
            a.Accepted = true;
            a.HasColor = true;
            a.Color = static_cast<unsigned>(Colors.front());
            Colors.pop_front();
        }
        return a;
    }
    std::deque<TColor> Colors;
    int Shown = 0;

private:
    TModalHandler* FPrevious;
};

class EditorsTest : public ::testing::Test {
protected:
    // The chart units from the texts through the small dialogs every editor opens: the stretch the
    // tests stand on, started in order and ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirConst", "RirEdiFont");
    void SetUp() override
    {
        InitializeUnits(Units);
        owner = std::make_unique<TComponent>(nullptr);
        chart = new TCountingChart(owner.get());
        chart->SetBounds(0, 0, 300, 200);
        chart->AutoRepaint = true;
    }
    void TearDown() override
    {
        owner.reset();
        FinalizeUnits(Units);
    }

    // The chart as the native stream's text notation stores it.
    std::string Stored()
    {
        TMemoryStream stream;
        SaveChartToStream(chart, &stream, true, true);
        return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    }
    template <class T> T* AddSeries(const char* Name)
    {
        auto* s = new T(owner.get());
        s->SetName(Name);
        chart->AddSeries(s);
        return s;
    }
    // Grabs what the control shows and checks that controls were drawn, not only a background; with
    // KELVANOR_SCREENSHOTS set to a folder the picture is written there.
    QImage Grab(TControl* control, const std::string& name)
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QImage image = control->Impl()->Widget->grab().toImage();
        std::set<QRgb> colors;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colors.insert(image.pixel(x, y));
        EXPECT_GT(colors.size(), 3u) << name;
        if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
            image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
        return image;
    }
    // The same for a form shown for the picture and hidden again.
    QImage GrabShown(TForm* form, const std::string& name)
    {
        form->Show();
        QImage image = Grab(form, name);
        form->Hide();
        return image;
    }
    // The colour the picture of Top shows at the point (X, Y) of Control.
    static QColor ColorAt(const QImage& Image, TControl* Top, TControl* Control, int X, int Y)
    {
        return Image.pixelColor(Control->Impl()->Widget->mapTo(Top->Impl()->Widget, QPoint(X, Y)));
    }
    // The middle of the colour sample a colour button draws at its right end.
    static QColor SampleOf(const QImage& Image, TControl* Top, TButtonColor* Button)
    {
        return ColorAt(Image, Top, Button, Button->Width() - 12, Button->Height() / 2);
    }
    // Whether the control is shown within Top with all of it inside Top's picture.
    static bool ShownIn(const QImage& Image, TControl* Top, TControl* Control)
    {
        QWidget* widget = Control->Impl()->Widget;
        if (!widget->isVisibleTo(Top->Impl()->Widget))
            return false;
        const QRect placed(widget->mapTo(Top->Impl()->Widget, QPoint(0, 0)), widget->size());
        return Image.rect().contains(placed);
    }
    // Pixels of the control within Top's picture that stand out from its background (the colour most
    // of it has), its border and a drop-down arrow at its right end left out: the glyphs of the text it
    // shows, dark on the field or on the highlight of a selected text (an empty edit or list has none).
    static int Ink(const QImage& Image, TControl* Top, TControl* Control)
    {
        QWidget* widget = Control->Impl()->Widget;
        const QPoint origin = widget->mapTo(Top->Impl()->Widget, QPoint(0, 0));
        std::vector<int> grays;
        for (int y = 3; y < widget->height() - 3; ++y)
            for (int x = 3; x < widget->width() - 20; ++x)
                if (const QPoint at = origin + QPoint(x, y); Image.rect().contains(at))
                    grays.push_back(qGray(Image.pixel(at)));
        int counts[256] = {};
        for (int gray : grays)
            ++counts[gray];
        const int background
            = static_cast<int>(std::max_element(std::begin(counts), std::end(counts)) - counts);
        return static_cast<int>(std::count_if(
            grays.begin(), grays.end(), [&](int gray) { return std::abs(gray - background) > 96; }));
    }
    // What typing into an edit does: its text changes and its handler runs.
    static void Type(TEdit* Edit, const AnsiString& Text) { Edit->SetText(Text); }
    // What choosing a row of a list does.
    static void Choose(TComboBox* Combo, int Row)
    {
        Combo->SetItemIndex(Row);
        Combo->OnChange(Combo);
    }
    // What clicking a row of a radio group does.
    static void Pick(TRadioGroup* Group, int Row)
    {
        Group->SetItemIndex(Row);
        Group->OnClick(Group);
    }
    // What a click on a tab does.
    static void ClickTab(TPageControl* Pages, TTabSheet* Tab) { Pages->TabClicked(Tab->TabIndex()); }

    // Repaints asked for since the last call.
    int TakeInvalidations()
    {
        const int n = chart->Invalidations;
        chart->Invalidations = 0;
        return n;
    }

    std::unique_ptr<TComponent> owner;
    TCountingChart* chart = nullptr;
};

// The form of a modal request as the dialog class.
template <class T> T* FormOf(const TModalRequest& request)
{
    T* form = dynamic_cast<T*>(request.Form);
    EXPECT_NE(form, nullptr) << "not a " << T::StaticClass()->Name();
    return form;
}
