// The standard series types in the series-type registry, in the gallery's order.

#include "chart/series/Series.h"

void RegisterRirStandardSeries()
{
    struct Entry {
        TClass SeriesClass;
        const AnsiString* Description;
        int NumGallerySeries;
    };
    // The descriptions are the text variables themselves: the gallery shows their current wording.
    const Entry entries[] = {
        {TLineSeries::StaticClass(), &RirMsg_GalleryLine, 2},
        {TBarSeries::StaticClass(), &RirMsg_GalleryBar, 2},
        {THorizBarSeries::StaticClass(), &RirMsg_GalleryHorizBar, 2},
        {TAreaSeries::StaticClass(), &RirMsg_GalleryArea, 2},
        {TPointSeries::StaticClass(), &RirMsg_GalleryPoint, 2},
        {TPieSeries::StaticClass(), &RirMsg_GalleryPie, 1},
        {TFastLineSeries::StaticClass(), &RirMsg_GalleryFastLine, 2},
        {THorizLineSeries::StaticClass(), &RirMsg_GalleryHorizLine, 1},
        {THorizAreaSeries::StaticClass(), &RirMsg_GalleryHorizArea, 1},
    };
    for (const Entry& e : entries)
        RegisterRirSeries(e.SeriesClass, e.Description, &RirMsg_GalleryStandard, e.NumGallerySeries);
}
