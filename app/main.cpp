// Orvena: reads German health insurance cards and keeps every read as a
// record file in the export folder.
#include "orvena_version.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvena"));
    QApplication::setApplicationVersion(QStringLiteral(ORVENA_FILE_VERSION));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("QNT Orvena"));
    window.setMinimumSize(908, 680);
    auto* placeholder = new QLabel(QStringLiteral("QNT Orvena"), &window);
    placeholder->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(placeholder);
    window.show();
    return QApplication::exec();
}
