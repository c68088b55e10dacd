/*
 * Builds the user's language tags from the system locale and lets ChooseLanguage pick one language
 * for the program's texts and one for Qt's. The program language is offered only where its .qm
 * file exists in the folder. A QTranslator is loaded for each choice and parented to the
 * application instance. SetTranslator then points Translate at QCoreApplication::translate, so
 * texts of code without Qt pass through the same installed translators.
 */
#include "platform/UQtLanguage.h"

#include "platform/ULanguage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

const QString ProgramFile = QStringLiteral("vorn_");

// For folder "/x/translations" and name "de" this gives "/x/translations/vorn_de.qm".
QString QmPath(const QString& folder, const std::string& name) {
    return folder + QLatin1Char('/') + ProgramFile + QString::fromStdString(name) +
           QStringLiteral(".qm");
}

// The translator lives as long as the application that owns it.
void Install(QTranslator* translator, bool loaded) {
    // A translator that failed to load is deleted rather than kept as an idle child of the
    // application.
    if (loaded)
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

QString InstallTranslations(const QString& folder) {
    std::vector<std::string> languages;
    const QLocale system = QLocale::system();
    // As gettext does, the C locale ignores LANGUAGE: scripts and tests see the source texts.
    const QStringList tags =
        system.language() == QLocale::C ? QStringList{QStringLiteral("C")} : system.uiLanguages();
    for (const QString& tag : tags)
        languages.push_back(tag.toStdString());
    // The callback tells ChooseLanguage which program languages have a translation file in the
    // folder.
    const TLanguageChoice choice = ChooseLanguage(languages, [&folder](const std::string& name) {
        return QFileInfo::exists(QmPath(folder, name));
    });

    auto* application = QCoreApplication::instance();
    if (!choice.Program.empty()) {
        auto* translator = new QTranslator(application);
        Install(translator, translator->load(QmPath(folder, choice.Program)));
    }
    if (!choice.Qt.empty()) {
        auto* translator = new QTranslator(application);
        // Qt's own "qtbase" translations come from Qt's translation path, with the file name
        // derived from the chosen locale.
        Install(translator, translator->load(QLocale(QString::fromStdString(choice.Qt)),
                                             QStringLiteral("qtbase"), QStringLiteral("_"),
                                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    }
    // With no translator installed, translate hands back the source text unchanged.
    SetTranslator([](const char* context, const char* sourceText) {
        return QCoreApplication::translate(context, sourceText).toStdString();
    });
    return QString::fromStdString(choice.Program);
}

QString ProgramTranslationsFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
}
