/*
 * Chooses which translation to load from the user's ordered language tags, keeps the process-wide
 * translator that Translate consults, and fills numbered placeholders. Translate gives only source
 * texts until SetTranslator has run; ChooseLanguage and FormatText use no shared state.
 */
#include "platform/ULanguage.h"

#include <utility>

namespace {

// A function-local static, so the translator exists on first use whatever order globals are built
// in; it stays empty until SetTranslator.
std::function<std::string(const char*, const char*)>& Translator() {
    static std::function<std::string(const char*, const char*)> translator;
    return translator;
}

// "zh-Hans-CN" -> {"zh_Hans_CN", "zh_Hans", "zh"}: the names a translation may have.
std::vector<std::string> Candidates(std::string tag) {
    for (char& c : tag)
        if (c == '-')
            c = '_';
    std::vector<std::string> names;
    while (!tag.empty()) {
        names.push_back(tag);
        const auto cut = tag.rfind('_');
        tag.resize(cut == std::string::npos ? 0 : cut);
    }
    return names;
}

bool IsSourceLanguage(const std::string& tag) {
    return tag == "C" || tag == "POSIX" || tag == "zh" || tag.starts_with("zh-") ||
           tag.starts_with("zh_");
}

} // namespace

TLanguageChoice ChooseLanguage(const std::vector<std::string>& uiLanguages,
                               const std::function<bool(const std::string&)>& hasTranslation) {
    for (const std::string& tag : uiLanguages) {
        if (tag.empty())
            continue;
        // Chinese keeps the source texts but hands its tag to Qt; C and POSIX hand Qt no tag, so
        // Qt stays English.
        if (IsSourceLanguage(tag))
            return {"", tag == "C" || tag == "POSIX" ? "" : tag};
        for (const std::string& name : Candidates(tag))
            if (hasTranslation(name))
                return {name, tag};
    }
    // No tag matched: English, unless the list was empty, in which case both fields stay empty and
    // the source texts are used.
    return uiLanguages.empty() ? TLanguageChoice{} : TLanguageChoice{"en", ""};
}

std::string Translate(const char* context, const char* sourceText) {
    const auto& translator = Translator();
    return translator ? translator(context, sourceText) : std::string(sourceText);
}

void SetTranslator(std::function<std::string(const char*, const char*)> translator) {
    Translator() = std::move(translator);
}

std::string FormatText(std::string_view text, std::initializer_list<std::string_view> arguments) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // For a character below '1' this wraps to a huge index, but the test on `next` decides
        // first. Example: "%2 of %1" with {"a","b"} gives "b of a"; "%3" with two arguments is
        // copied as it stands.
        const std::size_t index = static_cast<std::size_t>(next - '1');
        if (text[i] == '%' && next >= '1' && next <= '9' && index < arguments.size()) {
            result += *(arguments.begin() + index);
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}
