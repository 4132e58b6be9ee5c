/*
 * Keeps an image list as a vector of equally sized ARGB32 QImages behind TImageListImpl. Pictures
 * that come from bitmaps, a mask, a key colour or an embedded resource are cut by AddStrip into
 * cells of Width x Height. Each change ends in Changed, which raises OnChange unless the component
 * is loading or being destroyed. Draw copies a cell pixel by pixel onto a canvas, and GetBitmap
 * and ImageListIcon read cells back out. Setting Width, Height or ResourceName empties the list,
 * so the sizes must be set before images are added.
 */
#include "platform/forms/ImgList.h"

#include "platform/forms/QtForms.h"
#include "platform/rtl/Resources.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <algorithm>

struct TImageListImpl {
    std::vector<QImage> Images; // ARGB32, Width x Height each
};

QIcon ImageListIcon(TCustomImageList* list, int index)
{
    // A null list or an index outside 0..Count-1 gives an empty QIcon.
    if (!list || index < 0 || index >= list->Count())
        return QIcon();
    return QIcon(QPixmap::fromImage(list->Impl()->Images[index]));
}

KELVANOR_PUBLISHED(TCustomImageList)
{
    p.Property("Width", &TCustomImageList::Width, &TCustomImageList::SetWidth).Default(16);
    p.Property("Height", &TCustomImageList::Height, &TCustomImageList::SetHeight).Default(16);
    p.Property("ResourceName", &TCustomImageList::ResourceName, &TCustomImageList::SetResourceName);
    p.Event("OnChange", &TCustomImageList::OnChange);
}

KELVANOR_CLASS_IMPL(TImageList)

TCustomImageList::TCustomImageList(TComponent* AOwner)
    : TComponent(AOwner)
    , FImpl(std::make_unique<TImageListImpl>())
{
}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetWidth(int value)
{
    // An unchanged size returns early and keeps the images; any other value clears them, since
    // they were cut at the old size. Values below 1 become 1.
    if (value == FWidth)
        return;
    FWidth = std::max(1, value);
    Clear();
}

void TCustomImageList::SetHeight(int value)
{
    if (value == FHeight)
        return;
    FHeight = std::max(1, value);
    Clear();
}

int TCustomImageList::Count() const
{
    return static_cast<int>(FImpl->Images.size());
}

namespace {
// Cuts a strip into cells of the list's size (a narrower picture makes one cell).
int AddStrip(TImageListImpl* impl, const QImage& strip, int width, int height)
{
    int first = static_cast<int>(impl->Images.size());
    // Integer division: a 40-pixel strip at width 16 gives 2 cells and drops the last 8 columns,
    // while a 10-pixel picture still gives 1 cell.
    int cells = std::max(1, strip.width() / width);
    for (int i = 0; i < cells; ++i) {
        QImage cell(width, height, QImage::Format_ARGB32);
        // Filled transparent first, so rows or columns the strip does not reach stay clear.
        cell.fill(Qt::transparent);
        QImage part = strip.copy(i * width, 0, width, height).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < std::min(height, part.height()); ++y)
            for (int x = 0; x < std::min(width, part.width()); ++x)
                cell.setPixel(x, y, part.pixel(x, y));
        impl->Images.push_back(cell);
    }
    // The index of the first new cell, which is what Add and AddMasked return.
    return first;
}
} // namespace

int TCustomImageList::Add(TBitmap* image, TBitmap* mask)
{
    if (!image)
        return -1;
    QImage img = BitmapToQImage(image).convertToFormat(QImage::Format_ARGB32);
    if (mask) {
        QImage m = BitmapToQImage(mask);
        // Only the area where mask and image overlap is read. A mask pixel brighter than mid grey
        // (qGray above 127) makes the image pixel fully transparent.
        for (int y = 0; y < std::min(img.height(), m.height()); ++y)
            for (int x = 0; x < std::min(img.width(), m.width()); ++x)
                if (qGray(m.pixel(x, y)) > 127)
                    img.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    int index = AddStrip(FImpl.get(), img, FWidth, FHeight);
    Changed();
    return index;
}

int TCustomImageList::AddMasked(TBitmap* image, TColor maskColor)
{
    if (!image)
        return -1;
    QImage img = BitmapToQImage(image).convertToFormat(QImage::Format_ARGB32);
    // clDefault or clNone take the bottom-left pixel as the key. Only RGB is compared, because
    // alpha is masked off with 0xFFFFFF.
    QRgb key = maskColor == clDefault || maskColor == clNone ? img.pixel(0, img.height() - 1) & 0xFFFFFF
                                                             : ToQColor(maskColor).rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == key)
                img.setPixel(x, y, qRgba(0, 0, 0, 0));
    int index = AddStrip(FImpl.get(), img, FWidth, FHeight);
    Changed();
    return index;
}

void TCustomImageList::Delete(int index)
{
    // Unlike Draw and GetBitmap, a bad index here throws instead of being ignored.
    if (index < 0 || index >= Count())
        throw EInvalidOperation("Invalid image list index");
    FImpl->Images.erase(FImpl->Images.begin() + index);
    Changed();
}

void TCustomImageList::Clear()
{
    FImpl->Images.clear();
    Changed();
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const
{
    if (!canvas || index < 0 || index >= Count())
        return;
    const QImage& img = FImpl->Images[index];
    for (int py = 0; py < img.height(); ++py)
        for (int px = 0; px < img.width(); ++px) {
            QRgb c = img.pixel(px, py);
            // Pixels with alpha below 128 are skipped and the others are drawn opaque, so the
            // canvas shows through only where a pixel is skipped.
            if (qAlpha(c) < 128)
                continue;
            int r = qRed(c), g = qGreen(c), b = qBlue(c);
            if (!enabled) {
                // Greyed and lightened, as disabled images look.
                int grey = 128 + qGray(c) / 2;
                r = g = b = grey;
            }
            canvas->SetPixel(x + px, y + py, RGB(r, g, b));
        }
}

void TCustomImageList::GetBitmap(int index, TBitmap* image) const
{
    if (!image || index < 0 || index >= Count())
        return;
    image->SetSize(FWidth, FHeight);
    // The white fill is what shows where Draw skips transparent pixels.
    image->Canvas()->Brush()->SetColor(clWhite);
    image->Canvas()->FillRect(Rect(0, 0, FWidth, FHeight));
    Draw(image->Canvas(), 0, 0, index, true);
}

void TCustomImageList::SetResourceName(const AnsiString& value)
{
    FResourceName = value;
    // FResourceName is already set and the list is empty before loading, so if the load fails the
    // exception leaves an empty list under the new name.
    FImpl->Images.clear();
    if (!value.IsEmpty()) {
        const EmbeddedResource* res = FindEmbeddedResource(value.c_str());
        QImage img;
        if (!res || !img.loadFromData(res->data, static_cast<int>(res->size)))
            throw EResNotFound("Resource " + value + " not found");
        img = img.convertToFormat(QImage::Format_ARGB32);
        // The key-colour pass runs when the picture has no alpha channel or its bottom-left pixel
        // is fully opaque (alpha 0xFF).
        if (!QImage(img).hasAlphaChannel() || img.pixel(0, img.height() - 1) >> 24 == 0xFF) {
            // Pictures without transparency use the colour of their bottom-left pixel as the mask.
            QRgb key = img.pixel(0, img.height() - 1) & 0xFFFFFF;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if ((img.pixel(x, y) & 0xFFFFFF) == key)
                        img.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
        // The whole resource becomes the list's cells.
        AddStrip(FImpl.get(), img, FWidth, FHeight);
    }
    Changed();
}

void TCustomImageList::Changed()
{
    // OnChange is kept quiet while properties stream in and during teardown.
    if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying))
        Guarded([&] { OnChange(this); });
}

void RegisterImgListClasses()
{
    RegisterClassesOf<TImageList>();
}
