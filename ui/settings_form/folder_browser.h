#pragma once

// Choosing a folder. The settings dialog asks through this type, so that
// tests can answer in place of the desktop's folder dialog.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace orvena::ui {

// Shows a folder choice over `owner`, opened at `startFolder`; the chosen
// folder, or nothing when the user cancelled.
using FolderBrowser =
    std::function<std::optional<QString>(QWidget* owner, const QString& startFolder)>;

// The toolkit's folder dialog.
std::optional<QString> BrowseForFolder(QWidget* owner, const QString& startFolder);

// A chosen folder as the export folder field shows it: with a trailing "/".
QString WithTrailingSlash(const QString& folder);

} // namespace orvena::ui
