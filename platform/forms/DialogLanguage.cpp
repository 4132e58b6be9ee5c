#include "platform/forms/DialogLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {
QPointer<QTranslator>& GermanTexts()
{
    static QPointer<QTranslator>* translator = new QPointer<QTranslator>();
    return *translator;
}

TDialogLanguage gLanguage = TDialogLanguage::English;
} // namespace

TDialogLanguage DialogLanguage()
{
    return gLanguage;
}

void SetDialogLanguage(TDialogLanguage language)
{
    // The dates follow the language even where the translated texts are missing.
    gLanguage = language;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QPointer<QTranslator>& german = GermanTexts();
    if (language == TDialogLanguage::English) {
        if (german)
            QCoreApplication::removeTranslator(german);
        return;
    }
    if (!german) {
        auto* translator = new QTranslator(app);
        // Without the installed translations the dialogs stay in English.
        if (!translator->load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete translator;
            return;
        }
        german = translator;
    }
    // Installed once only: a second installation would stack the same texts.
    QCoreApplication::removeTranslator(german);
    QCoreApplication::installTranslator(german);
}
