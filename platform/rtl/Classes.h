#pragma once

// The component model in one include: run-time type information, events and sets, TPersistent,
// TComponent, TStrings/TStringList, streams, collections and component streaming.

#include "platform/rtl/Collections.h"
#include "platform/rtl/Components.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypeInfo.h"
