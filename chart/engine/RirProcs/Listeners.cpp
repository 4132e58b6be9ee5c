/*
 * Registers the chart event classes, keeps the list of event listeners with each one listed at
 * most once, turns export data into text for the clipboard, a stream or a file, and registers the
 * zoom, panning and background classes of the panel.
 */
#include "chart/engine/RirProcs.h"

#include "platform/forms/Clipbrd.h"
#include "platform/rtl/Streams.h"

// ---------------------------------------------------------------------------------------------------
// Chart events

KELVANOR_CLASS_IMPL(TRirEvent)
KELVANOR_CLASS_IMPL(TRirMouseEvent)
KELVANOR_CLASS_IMPL(TRirView3DEvent)

// ---------------------------------------------------------------------------------------------------
// TRirEventListeners

KELVANOR_CLASS_IMPL(TRirEventListeners)

int TRirEventListeners::Add(IRirEventListener* Listener)
{
    // A listener that is already listed is not added again; the caller gets its existing index.
    const int index = IndexOf(Listener);
    if (index >= 0)
        return index;
    return TList::Add(Listener);
}

int TRirEventListeners::Remove(IRirEventListener* Listener)
{
    const int index = IndexOf(Listener);
    if (index >= 0)
        Delete(index);
    // This is the index the listener had, or IndexOf's negative result when it was not listed.
    return index;
}

IRirEventListener* TRirEventListeners::Get(int Index) const
{
    return static_cast<IRirEventListener*>(Items(Index));
}

// ---------------------------------------------------------------------------------------------------
// TRirExportData

KELVANOR_CLASS_IMPL(TRirExportData)

AnsiString TRirExportData::AsString()
{
    // The base export text is empty, so the base clipboard copy puts empty text and the base save
    // writes no bytes.
    return AnsiString();
}

void TRirExportData::CopyToClipboard()
{
    Clipboard()->SetAsText(AsString());
}

void TRirExportData::SaveToStream(TStream* Stream)
{
    const AnsiString text = AsString();
    // Empty text writes nothing; SaveToFile still leaves an empty file, since fmCreate has created
    // it.
    if (text.Length() > 0)
        Stream->WriteBuffer(text.c_str(), text.Length());
}

void TRirExportData::SaveToFile(const AnsiString& FileName)
{
    // The stream closes the file also when writing fails.
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

// ---------------------------------------------------------------------------------------------------

void RegisterRirPanelClasses()
{
    RegisterClassesOf<TZoomPanning, TRirZoomPen, TRirZoomBrush, TRirZoom, TBackImage>();
}
