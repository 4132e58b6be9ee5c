#pragma once

// The language of the texts the window system's own dialogs show (the file dialogs' labels,
// buttons, columns and questions): they follow the program's language.

enum class TDialogLanguage { English, German };

void SetDialogLanguage(TDialogLanguage language);
