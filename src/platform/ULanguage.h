#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// The user's language. The program's own texts (Chinese captions, English messages) are the
// source texts; translations replace them when the user's language asks for it.

struct TLanguageChoice {
    // The translation of the program's texts to load (vorn_<Program>.qm); empty for the source
    // texts.
    std::string Program;
    // The language tag for Qt's own dialogs ("zh-CN", "de-DE"); empty for Qt's English.
    std::string Qt;
    bool operator==(const TLanguageChoice&) const = default;
};

// The user's languages, most wanted first, as BCP 47 tags ("de-DE", "zh-Hans-CN", "C"). Chinese
// and the C/POSIX locale get the source texts; any other language gets its own translation when
// there is one (`hasTranslation` answers for "de_DE", "de" and the like) and English otherwise.
TLanguageChoice ChooseLanguage(const std::vector<std::string>& uiLanguages,
                               const std::function<bool(const std::string&)>& hasTranslation);

// A text the user sees, from code without Qt: the translation installed at start, or the source
// text. `context` groups texts as a class name does for tr().
std::string Translate(const char* context, const char* sourceText);
void SetTranslator(
    std::function<std::string(const char* context, const char* sourceText)> translator);

// `text` with %1, %2 ... replaced by the arguments, so translations may reorder them.
std::string FormatText(std::string_view text, std::initializer_list<std::string_view> arguments);
