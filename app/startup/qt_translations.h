#pragma once

#include <QTranslator>
#include <memory>

namespace orvena {

// Qt's own texts (the folder dialog, the menus of text fields) in German
// when the program speaks German; nothing for English or when the system
// has no Qt translations installed.
std::unique_ptr<QTranslator> LoadQtTranslations(bool german);

} // namespace orvena
