// Qt's own texts follow the program's language.
#include "app/startup/qt_translations.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace orvena {
namespace {

TEST(QtTranslationsTest, GermanBringsQtsOwnTextsInGermanEnglishBringsNone) {
    static int argc = 1;
    static char name[] = "qt_translations_test";
    static char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    EXPECT_EQ(LoadQtTranslations(false), nullptr);
    const std::unique_ptr<QTranslator> german = LoadQtTranslations(true);
    // The test command installs the system's Qt translations.
    ASSERT_NE(german, nullptr);
    ASSERT_TRUE(QCoreApplication::installTranslator(german.get()));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Kopieren"));
    QCoreApplication::removeTranslator(german.get());
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
}

} // namespace
} // namespace orvena
