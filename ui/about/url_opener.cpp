/*
 * Hands web addresses, files and folders to xdg-open as a detached process, after checks that
 * refuse targets it should not get. Files and folders are passed on as absolute paths, and each
 * function reports only whether the opener could be started.
 */
#include "ui/about/url_opener.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace orvena::ui {
namespace {

constexpr qsizetype kMinDocumentPathLength = 5;

// Detached and never waited for; false when the program could not be found
// or executed.
bool StartOpener(const QString& target) {
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

} // namespace

int OpenUrl(const QString& address) {
    if (address.isEmpty() || address.startsWith(QLatin1Char('-')))
        return -1;
    return StartOpener(address) ? 0 : -1;
}

bool OpenDocument(const QString& path) {
    if (path.size() < kMinDocumentPathLength)
        return false;
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    return StartOpener(file.absoluteFilePath());
}

bool OpenFolder(const QString& path) {
    const QFileInfo folder(path);
    if (path.isEmpty() || !folder.isDir())
        return false;
    return StartOpener(QDir(path).absolutePath());
}

} // namespace orvena::ui
