#include "chart/series/Series.h"

// The series types stay registered until the program ends: nothing undoes this at shut-down.
void InitializeSeries()
{
    RegisterClassesOf<TCustomLineSeries, TFastLineSeries>();
    RegisterClassesOf<TAreaSeries>(); // added for programmer editor: the channel window streams it
}
