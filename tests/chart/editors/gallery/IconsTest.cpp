// The editor icon of every registered series, function and tool class: found by class name, else by
// the parent class's, and drawn in the rows that list the classes.

#include "GalleryFixture.h"

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A series subclass with no icon of its own, so the lookup must fall back to TLineSeries.
class TIconTestLine : public TLineSeries {
    KELVANOR_CLASS(TIconTestLine, TLineSeries)
public:
    explicit TIconTestLine(TComponent* AOwner)
        : TLineSeries(AOwner)
    {
    }
};

// Two levels below TLineSeries. The cases expect no icon here, because only the direct parent's
// name is tried.
class TIconTestGrandChild : public TIconTestLine {
    KELVANOR_CLASS(TIconTestGrandChild, TIconTestLine)
public:
    explicit TIconTestGrandChild(TComponent* AOwner)
        : TIconTestLine(AOwner)
    {
    }
};

// A tool subclass expected to take TAxisArrowTool's icon.
class TIconTestTool : public TAxisArrowTool {
    KELVANOR_CLASS(TIconTestTool, TAxisArrowTool)
public:
    explicit TIconTestTool(TComponent* AOwner)
        : TAxisArrowTool(AOwner)
    {
    }
};

// The pixels of a bitmap, rows top-down (empty for an empty bitmap).
std::vector<TColor> PixelsOf(TBitmap& bitmap)
{
    std::vector<TColor> out;
    if (bitmap.Empty())
        return out;
    // Works on a 24-bit copy so each ScanLine row is 3 bytes per pixel in blue, green, red order.
    // The caller's bitmap keeps its format.
    TBitmap copy;
    copy.Assign(&bitmap);
    copy.SetPixelFormat(pf24bit);
    for (int y = 0; y < copy.Height(); ++y) {
        const std::uint8_t* row = copy.ScanLine(y);
        for (int x = 0; x < copy.Width(); ++x)
            out.push_back(RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
    return out;
}

std::vector<TColor> IconOf(TObject* object)
{
    TBitmap bitmap;
    // Fills the bitmap by the object's class, and leaves it empty when no icon is found.
    RirGetBitmapEditor(object, &bitmap);
    return PixelsOf(bitmap);
}

std::vector<TColor> IconNamed(const char* name)
{
    TBitmap bitmap;
    RirLoadBitmap(&bitmap, name, AnsiString());
    return PixelsOf(bitmap);
}

} // namespace

KELVANOR_CLASS_IMPL(TIconTestLine)
KELVANOR_CLASS_IMPL(TIconTestGrandChild)
KELVANOR_CLASS_IMPL(TIconTestTool)

TEST_F(GalleryTest, EveryRegisteredClassHasAnIconOfItsOwn)
{
    std::vector<TClass> classes;
    for (int i = 0; i < RirSeriesTypes->Count(); ++i) {
        const TRirSeriesType* type = RirSeriesTypes->Get(i);
        // Function types add their function class and all others add their series class, so both
        // kinds need icons.
        classes.push_back(type->FunctionClass ? type->FunctionClass : type->SeriesClass);
    }
    for (int i = 0; i < RirToolTypes->Count(); ++i)
        classes.push_back(RirToolTypes->Get(i));
    // Guards against a near-empty registry making the checks below pass with nothing to check.
    ASSERT_GT(classes.size(), 40u);

    // Recognisable: 16 x 16, more than a blank square, and no two classes alike.
    std::map<std::vector<TColor>, const char*> seen;
    for (TClass cls : classes) {
        const char* name = cls->ClassName().c_str();
        TBitmap bitmap;
        RirLoadBitmap(&bitmap, cls->ClassName(), AnsiString());
        ASSERT_FALSE(bitmap.Empty()) << name;
        EXPECT_EQ(bitmap.Width(), 16) << name;
        EXPECT_EQ(bitmap.Height(), 16) << name;
        const std::vector<TColor> pixels = PixelsOf(bitmap);
        // At least 3 distinct colours separates a drawn icon from a blank or bordered square.
        EXPECT_GE(std::set<TColor>(pixels.begin(), pixels.end()).size(), 3u) << name;
        // The map is keyed on the whole pixel vector. A failed emplace means an identical icon
        // already exists, and at->second names that class.
        const auto [at, fresh] = seen.emplace(pixels, name);
        EXPECT_TRUE(fresh) << name << " looks like " << at->second;
    }
}

TEST_F(GalleryTest, IconsAreFoundByClassNameOrTheParentClassName)
{
    TIconTestLine child(owner.get());
    TIconTestGrandChild grandChild(owner.get());
    TIconTestTool tool(owner.get());
    THorizLineSeries horizLine(owner.get());
    TChartAxis* axis = chart->LeftAxis();
    struct Case {
        const char* Name;
        TObject* Object;
        const char* Icon; // nullptr: none, the bitmap stays empty
    };
    const Case cases[] = {
        {"own", &horizLine, "THorizLineSeries"},
        {"inherited series", &child, "TLineSeries"},
        {"inherited tool", &tool, "TAxisArrowTool"},
        {"only the parent's is looked for", &grandChild, nullptr},
        {"no icon", axis, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TColor> icon = IconOf(c.Object);
        if (c.Icon) {
            ASSERT_FALSE(icon.empty());
            EXPECT_EQ(icon, IconNamed(c.Icon));
        } else {
            EXPECT_TRUE(icon.empty());
        }
    }
    // The two icons must differ, or the own-versus-inherited cases above could not tell the
    // lookups apart.
    EXPECT_NE(IconNamed("THorizLineSeries"), IconNamed("TLineSeries"));
}

TEST_F(GalleryTest, ToolRowsShowTheToolsIcon)
{
    TRirToolsGallery gallery(owner.get());
    gallery.FormShow(&gallery);
    gallery.Show();
    // Lets the shown list box paint before it is grabbed.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QImage image = gallery.LBTool->Impl()->Widget->grab().toImage();
    if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
        image.save(QString::fromStdString(std::string(folder) + "/ToolsGalleryRows.png"));
    ASSERT_GE(gallery.LBTool->Items()->Count(), 2);
    for (int row = 0; row < 2; ++row) {
        const TClass cls = gallery.ToolAtIndex(row);
        SCOPED_TRACE(cls->ClassName().c_str());
        // The icon sits 2 pixels in and 1 down in its row, exactly as loaded.
        const TRect r = gallery.LBTool->ItemRect(row);
        std::vector<TColor> drawn;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Reads the 16 x 16 block at offset (2, 1) inside the row's rectangle.
                const QRgb p = image.pixel(r.Left + 2 + x, r.Top + 1 + y);
                drawn.push_back(RGB(qRed(p), qGreen(p), qBlue(p)));
            }
        EXPECT_EQ(drawn, IconNamed(cls->ClassName().c_str()));
    }
    gallery.Hide();
}
