#pragma once

// Texts of the language table as the channel window's files look them up. Included by the files of
// channel/classSubWindow/ only.

#include "shell/classMainWindow.h"
#include "shell/classlanguage.h"

// In the main window's language (the language of the window's messages and lines).
inline AnsiString WindowText(int id)
{
    return CLanguage::Instance()->GetText(frmMainWindow ? frmMainWindow->LanguageIndex : LanguageGerman, id);
}

// In the language object's current language.
inline AnsiString CurrentText(int id)
{
    return CLanguage::Instance()->GetText(id);
}
