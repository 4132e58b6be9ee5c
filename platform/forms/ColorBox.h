#pragma once

// A drop-down list of colours, each shown with a swatch and its name: the standard and extended
// colours, the system colours, "None", and a first entry "Custom..." that holds a colour chosen in
// the colour dialog (or set by the program) that the list does not name.

#include "platform/forms/StdCtrls.h"

#include <vector>

class TColorBox : public TComboBox {
    KELVANOR_CLASS(TColorBox, TComboBox)
public:
    explicit TColorBox(TComponent* AOwner);

    // The colour of the selected entry; black without a selection.
    TColor Selected() const;
    // Selects the entry of the colour; a colour without an entry becomes the custom one.
    void SetSelected(TColor value);
    // The colour of entry index (the custom colour for entry 0).
    TColor Colors(int index) const;
    int ColorCount() const { return static_cast<int>(FColors.size()); }

    void ItemsChanged() override;
    // The swatch of the selected colour over the left end of the box.
    void PaintOver(TCanvas* canvas) override;

protected:
    void CreatePeer() override;

private:
    void FillColors();
    // Runs the colour dialog for the custom entry.
    void ChooseCustomColor();

    std::vector<TColor> FColors;
    TColor FCustom = clBlack;
    bool FFilling = false;
};

void RegisterColorBoxClasses();
