#pragma once

#include <QString>

// Installs the translations for the user's languages (QLocale::system().uiLanguages()): the
// program's own from `folder` (vorn_<language>.qm) and Qt's for its dialogs, and routes the
// texts of code without Qt (Translate) through them. Returns the language chosen for the
// program's texts, empty for the source texts.
QString InstallTranslations(const QString& folder);

// Where the installed program keeps its translations: beside it.
QString ProgramTranslationsFolder();
