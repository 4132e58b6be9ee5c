#pragma once

// What the files of the axis page share.

#include "chart/engine/RirCanvas.h"

namespace AxisPage {

// Marks the page as filling its controls for the scope's duration (nests).
class Filling {
public:
    explicit Filling(int& Counter)
        : FCounter(Counter)
    {
        ++FCounter;
    }
    ~Filling() { --FCounter; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    int& FCounter;
};

// Floating-point positions shown in whole-number controls, rounded as pixels are.
inline int Whole(double Value)
{
    return RirRoundPixel(Value);
}

} // namespace AxisPage
