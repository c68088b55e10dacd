// The translations chosen at start from the locale, with Qt's own texts (standard buttons) in
// the same language. Each test is a process of its own, so each sets the locale before Qt reads it.
#include "TestApplication.h"
#include "platform/ULanguage.h"
#include "platform/UQtLanguage.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

QString StartIn(const char* lang) {
    qputenv("LANG", lang);
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        qunsetenv(name);
    EnsureApplication();
    return InstallTranslations(QString::fromUtf8(VORN_TRANSLATIONS_DIR));
}

QString YesButton() {
    return QCoreApplication::translate("QPlatformTheme", "&Yes");
}

TEST(QtLanguage, ChineseKeepsTheOriginalTextsAndQtsButtonsSpeakChinese) {
    EXPECT_EQ(StartIn("zh_CN.UTF-8"), QString());
    EXPECT_EQ(Translate("TFileUtil", "Cannot open file \"%1\". %2"), "Cannot open file \"%1\". %2");
    EXPECT_TRUE(YesButton().contains(QStringLiteral("是"))) << YesButton().toStdString();
}

TEST(QtLanguage, ALanguageWithoutATranslationGetsEnglishAndSoDoQtsButtons) {
    EXPECT_EQ(StartIn("de_DE.UTF-8"), QStringLiteral("en"));
    EXPECT_EQ(QCoreApplication::translate("TOptionsTab", "在Windows启动时启动应用程序"),
              QStringLiteral("Start Vorn when I log in"));
    // Qt ships German buttons, but the program speaks English: so does Qt.
    EXPECT_EQ(YesButton(), QStringLiteral("&Yes"));
}

TEST(QtLanguage, TheCLocaleIgnoresLanguageAsGettextDoes) {
    qputenv("LANGUAGE", "en");
    qputenv("LANG", "C");
    EnsureApplication();
    EXPECT_EQ(InstallTranslations(QString::fromUtf8(VORN_TRANSLATIONS_DIR)), QString());
    EXPECT_EQ(QCoreApplication::translate("TOptionsTab", "在Windows启动时启动应用程序"),
              QStringLiteral("在Windows启动时启动应用程序"));
}

} // namespace
