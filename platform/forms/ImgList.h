#pragma once

// Image lists: equally sized pictures (menu and tool-button images, icons) kept by index.

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Classes.h"

struct TImageListImpl;

class TCustomImageList : public TComponent {
    KELVANOR_CLASS(TCustomImageList, TComponent)
public:
    explicit TCustomImageList(TComponent* AOwner);
    ~TCustomImageList() override;

    int Width() const { return FWidth; }
    void SetWidth(int value);
    int Height() const { return FHeight; }
    void SetHeight(int value);
    int Count() const;

    // Adds the picture (cut into Width-wide cells when it is wider); returns the index of the first
    // image added. With a mask bitmap, its white pixels become transparent.
    int Add(TBitmap* image, TBitmap* mask = nullptr);
    // Adds the picture with every pixel of maskColor transparent.
    int AddMasked(TBitmap* image, TColor maskColor);
    void Delete(int index);
    void Clear();
    // Draws image `index` with its top left at (x, y); a disabled image is drawn greyed.
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;
    // Copies image `index` into the bitmap (Width x Height, transparent pixels white).
    void GetBitmap(int index, TBitmap* image) const;

    // A strip of pictures from the embedded resources ("pictures/toolbar.png"), cut into cells of
    // Width x Height and added in place of the current images; the form declaration sets it.
    const AnsiString& ResourceName() const { return FResourceName; }
    void SetResourceName(const AnsiString& value);

    TNotifyEvent OnChange;

    TImageListImpl* Impl() const { return FImpl.get(); }

private:
    void Changed();
    std::unique_ptr<TImageListImpl> FImpl;
    int FWidth = 16;
    int FHeight = 16;
    AnsiString FResourceName;
};

class TImageList : public TCustomImageList {
    KELVANOR_CLASS(TImageList, TCustomImageList)
public:
    using TCustomImageList::TCustomImageList;
};

void RegisterImgListClasses();
