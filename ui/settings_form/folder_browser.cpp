/*
 * Wraps the toolkit's folder dialog so that it returns an optional result, and gives chosen
 * folders a trailing slash.
 */
#include "ui/settings_form/folder_browser.h"

#include "ui/catalogue/catalogue.h"
#include "ui/display_text.h"

#include <QFileDialog>

namespace orvena::ui {

std::optional<QString> BrowseForFolder(QWidget* owner, const QString& startFolder) {
    const QString chosen =
        QFileDialog::getExistingDirectory(owner, FromWindows1252(Text(TextId::setExportFolder)),
                                          startFolder, QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string, which is reported as nothing.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

QString WithTrailingSlash(const QString& folder) {
    // A slash is added only when missing: "/data/exp" becomes "/data/exp/".
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace orvena::ui
