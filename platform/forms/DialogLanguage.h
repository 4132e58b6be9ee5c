#pragma once

// The language of the texts the window system's own dialogs show (the file dialogs' labels,
// buttons, columns and questions): they follow the program's language. The file dialogs also
// show the files' dates in that language's form.

enum class TDialogLanguage { English, German };

void SetDialogLanguage(TDialogLanguage language);
// The language last set; English until the program sets one.
TDialogLanguage DialogLanguage();
