/*
 * Finds the documents folder through Qt and runs the start-time export folder check against it.
 */
#include "app/startup/documents_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace orvena {

std::string PersonalDocumentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty answer means Qt knows no documents folder, so the home folder takes its place.
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QFile::encodeName(folder).toStdString();
}

TExportFolderChoice ValidateExportFolderAtStart(std::string_view configured) {
    return ValidateExportFolder(configured, PersonalDocumentsFolder());
}

} // namespace orvena
