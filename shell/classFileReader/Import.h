#pragma once

// What the files of the import dialog share among themselves.

#include "platform/rtl/AnsiString.h"

#include <string_view>

class TDataFileView;
class TmdiSubWindow;

// The main window's ImportColumnCount: the fields of the last analysed title line, the time column
// included (a stand-in while there is no main window).
int& ImportColumnCountRef();
// The value columns of the last analysed file that have a series: 0 .. ImportValueColumns.
int ImportSeriesColumns();
// The language of the texts: the main window's.
int ImportLanguage();
// A number field of a row or of the time column, prepared as the import reads it; false when it is
// no number (or none that a chart can show).
bool ImportNumber(std::string_view field, double& value);
