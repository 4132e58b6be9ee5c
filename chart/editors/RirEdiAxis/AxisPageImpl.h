#pragma once

// What the files of the axis page share.

#include <cmath>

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

// Floating-point positions shown in whole-number controls: to nearest, halves to even.
inline int Whole(double Value)
{
    const double r = std::nearbyint(Value);
    if (!(r > -2147483648.0))
        return -2147483647 - 1;
    if (!(r < 2147483647.0))
        return 2147483647;
    return static_cast<int>(r);
}

} // namespace AxisPage
