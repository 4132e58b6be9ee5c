/*
 * Registers TCountingChart's class implementation for the looks tests.
 */
#include "LooksFixture.h"

KELVANOR_CLASS_IMPL(TCountingChart)
