#pragma once

// One application object for a widget test program. Widgets are drawn on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise, so that the
// tests need no display.

#include <QApplication>

namespace orvena::test {

inline QApplication& QtTestApp() {
    static int argc = 1;
    static char name[] = "orvena_ui_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Kept for the whole run: Qt objects may still be around at exit.
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace orvena::test
