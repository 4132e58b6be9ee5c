// The miniatures as drawn with their axis labels: every sample stays inside its chart's 3-D box and
// the labels lie clear of one another, of the title and of the picture's edges, for every registered
// type at the cell sizes the galleries give.

#include "GalleryFixture.h"

#include "chart/engine/RirCanvas3D.h"
#include "platform/forms/QtForms.h"
#include "platform/graphics/QtBridge.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A chart canvas that notes where each text went.
class TTextRecordingCanvas : public TRirCanvas3D {
public:
    using TRirCanvas3D::TextOut;
    struct Text {
        std::string What;
        TRect R;
    };
    void TextOut(int x, int y, const AnsiString& text) override
    {
        const int w = TextWidth(text);
        const int h = TextHeight(text);
        const int align = GetTextAlign();
        int left = x;
        if ((align & TA_CENTER) == TA_CENTER)
            left = x - w / 2;
        else if (align & TA_RIGHT)
            left = x - w;
        const int top = (align & TA_BOTTOM) ? y - h : y;
        Texts.push_back({text.c_str(), TRect(left, top, left + w, top + h)});
        TRirCanvas3D::TextOut(x, y, text);
    }
    std::vector<Text> Texts;
};

// The samples' colours, against the gray, white and black of walls, grid, axes and labels.
bool Chromatic(QRgb p)
{
    const int hi = std::max({qRed(p), qGreen(p), qBlue(p)});
    const int lo = std::min({qRed(p), qGreen(p), qBlue(p)});
    return hi - lo > 80;
}

bool Inside(const TRect& inner, const TRect& outer)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right
        && inner.Bottom <= outer.Bottom;
}

bool Apart(const TRect& a, const TRect& b)
{
    return a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
}

std::string Show(const TRect& r)
{
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" + std::to_string(r.Right) + ","
        + std::to_string(r.Bottom) + ")";
}

// Every gallery page of series or of functions.
std::vector<AnsiString> PagesOf(bool Functions)
{
    std::vector<AnsiString> pages;
    for (int i = 0; i < RirSeriesTypes->Count(); ++i) {
        TRirSeriesType* t = RirSeriesTypes->Get(i);
        if (t->GalleryPage && (t->FunctionClass != nullptr) == Functions && t->NumGallerySeries > 0
            && std::find(pages.begin(), pages.end(), *t->GalleryPage) == pages.end())
            pages.push_back(*t->GalleryPage);
    }
    return pages;
}

} // namespace

TEST_F(GalleryTest, EverySampleKeepsInsideItsCellWithItsLabelsApart)
{
    host->SetBounds(0, 0, 1200, 820);
    auto* panel = NewPanel();
    panel->SetSmooth(false);
    // The series gallery's cells at its first-opening size, small cells of a narrow gallery, and
    // the cells of a large one, each with a few drawings of the random samples.
    struct Case {
        int Width;
        int Height;
        std::uint32_t Seed;
    };
    for (const Case cell : {Case {444, 256, 1}, Case {444, 256, 2}, Case {444, 256, 3}, Case {300, 200, 1},
             Case {300, 200, 2}, Case {1180, 800, 1}}) {
        const std::uint32_t seed = cell.Seed;
        panel->SetBounds(0, 0, cell.Width, cell.Height);
        for (const bool functions : {false, true}) {
            panel->FunctionsVisible = functions;
            for (const AnsiString& page : PagesOf(functions)) {
                RandSeed = seed;
                panel->CreateGalleryPage(page);
                for (int c = 0; c < panel->Charts()->Count(); ++c) {
                    TGalleryChart* chart = panel->Charts()->GetChart(c);
                    const std::string name = chart->Title()->Text()->Text().c_str();
                    SCOPED_TRACE(name + " in a cell of " + std::to_string(chart->Width()) + " x "
                        + std::to_string(chart->Height()));
                    // The plain drawing places the title; the anti-aliased copy is drawn below it.
                    chart->Impl()->Widget->grab();
                    const TRect title = chart->Title()->ShapeBounds;
                    auto* canvas = new TTextRecordingCanvas;
                    chart->SetInternalCanvas(canvas);
                    std::unique_ptr<TBitmap>(chart->CreateSmoothPicture());
                    // Again with the margins it found: one drawing.
                    canvas->Texts.clear();
                    std::unique_ptr<TBitmap> big(chart->CreateSmoothPicture());
                    const QImage image = BitmapToQImage(big.get());
                    const TRect box = chart->DrawnBox();
                    const TRect picture(0, 0, image.width(), image.height());
                    const int free = title.IsEmpty() ? 0 : 2 * title.Bottom;

                    int outside = 0;
                    for (int y = 0; y < image.height(); ++y)
                        for (int x = 0; x < image.width(); ++x)
                            outside += Chromatic(image.pixel(x, y))
                                && (x < box.Left - 1 || x > box.Right + 1 || y < box.Top - 1
                                    || y > box.Bottom + 1);
                    EXPECT_EQ(outside, 0) << "box " << Show(box);
                    EXPECT_GE(box.Top, free) << "box " << Show(box) << " under a title down to " << free;

                    // The axis labels: the texts outside the box (marks inside it belong to the sample).
                    std::vector<TTextRecordingCanvas::Text> labels;
                    for (const auto& t : canvas->Texts)
                        if (!Inside(t.R, box))
                            labels.push_back(t);
                    for (size_t i = 0; i < labels.size(); ++i) {
                        EXPECT_TRUE(Inside(labels[i].R, picture)) << labels[i].What << Show(labels[i].R);
                        EXPECT_GE(labels[i].R.Top, free) << labels[i].What << Show(labels[i].R);
                        for (size_t j = i + 1; j < labels.size(); ++j)
                            EXPECT_TRUE(Apart(labels[i].R, labels[j].R))
                                << labels[i].What << Show(labels[i].R) << " " << labels[j].What
                                << Show(labels[j].R);
                    }
                    if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
                        if (cell.Width == 444 && seed == 1)
                            image.save(QString::fromStdString(std::string(folder) + "/GallerySample"
                                + std::to_string(functions) + "_" + page.c_str() + std::to_string(c)
                                + ".png"));
                }
            }
        }
    }
}

TEST_F(GalleryTest, APlainMiniatureWithLabelsKeepsInsideItsCell)
{
    // A maximised gallery shows the labels on the miniatures' own drawing.
    host->SetBounds(0, 0, 1200, 820);
    auto* panel = NewPanel();
    panel->SetSmooth(false);
    panel->SetBounds(0, 0, 1180, 800);
    for (const bool functions : {false, true}) {
        panel->FunctionsVisible = functions;
        for (const AnsiString& page : PagesOf(functions)) {
            RandSeed = 7;
            panel->CreateGalleryPage(page);
            for (int c = 0; c < panel->Charts()->Count(); ++c) {
                TGalleryChart* chart = panel->Charts()->GetChart(c);
                SCOPED_TRACE(chart->Title()->Text()->Text().c_str());
                chart->LeftAxis()->SetLabels(true);
                chart->BottomAxis()->SetLabels(true);
                chart->Impl()->Widget->grab();
                const TRect cell(0, 0, chart->Width(), chart->Height());
                const TRect box = chart->DrawnBox();
                const TRect title = chart->Title()->ShapeBounds;
                EXPECT_TRUE(Inside(box, cell)) << Show(box);
                EXPECT_GT(box.Top, title.Bottom) << Show(box) << Show(title);
                if (chart->AxisVisible() && chart->GetSeries(0)->UseAxis()) {
                    const TRect labels = chart->DrawnLabels();
                    EXPECT_FALSE(labels.IsEmpty());
                    EXPECT_TRUE(Inside(labels, cell)) << Show(labels);
                    EXPECT_GT(labels.Top, title.Bottom) << Show(labels) << Show(title);
                }
            }
        }
    }
}
