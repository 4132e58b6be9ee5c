/*
 * Keeps the installed modal handler and the count of nested modal windows in two file-local
 * globals. TModalScope raises the count when built and lowers it when destroyed, and it calls
 * ModalDepthChanged only when the count goes from 0 to 1 or from 1 to 0. A stack of three nested
 * windows therefore gives one call when the first opens and one when the last closes.
 */
#include "platform/forms/ModalHook.h"

#include "platform/forms/Forms/FormImpl.h"

namespace {
TModalHandler* gHandler = nullptr;
int gModalDepth = 0;
} // namespace

int ModalDepth()
{
    return gModalDepth;
}

TModalScope::TModalScope()
{
    if (++gModalDepth == 1)
        ModalDepthChanged();
}

TModalScope::~TModalScope()
{
    if (--gModalDepth == 0)
        ModalDepthChanged();
}

TModalHandler* SetModalHandler(TModalHandler* handler)
{
    // The caller keeps the returned handler and passes it back here later to restore it.
    TModalHandler* before = gHandler;
    gHandler = handler;
    return before;
}

TModalHandler* ModalHandler()
{
    return gHandler;
}

const char* ModalKindName(TModalKind kind)
{
    switch (kind) {
    case TModalKind::Form: return "Form";
    case TModalKind::MessageBox: return "MessageBox";
    case TModalKind::MessageWindow: return "MessageWindow";
    case TModalKind::OpenDialog: return "OpenDialog";
    case TModalKind::SaveDialog: return "SaveDialog";
    case TModalKind::PrinterSetup: return "PrinterSetup";
    case TModalKind::PrintDialog: return "PrintDialog";
    case TModalKind::ColorDialog: return "ColorDialog";
    case TModalKind::FontDialog: return "FontDialog";
    case TModalKind::PopupMenu: return "PopupMenu";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}
