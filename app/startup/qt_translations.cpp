/*
 * Loads Qt's German base translations from the Qt installation's translation folder, or returns
 * null.
 */
#include "app/startup/qt_translations.h"

#include <QLibraryInfo>

namespace orvena {

std::unique_ptr<QTranslator> LoadQtTranslations(bool german) {
    if (!german)
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // A failed load yields null, so no empty translator is handed back.
    if (!translator->load(QStringLiteral("qtbase_de"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

} // namespace orvena
