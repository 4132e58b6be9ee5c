/*
 * Gives tests plain calls that run the GIF unit's initialisation and, later, its finalisation.
 */
#include "chart/export/GIFImage.h"

namespace export_test {

void StartGIFCodec()
{
    InitializeGIFImage();
}

void StopGIFCodec()
{
    FinalizeGIFImage();
}

} // namespace export_test
