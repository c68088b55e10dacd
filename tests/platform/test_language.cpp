/*
 * Tests ChooseLanguage, FormatText and Translate. Choose wraps ChooseLanguage with a lookup that
 * answers from a fixed set of translation names, English and German by default. Each case then
 * states only the languages asked for and the choice expected.
 */
#include "platform/ULanguage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TLanguageChoice Choose(const std::vector<std::string>& languages,
                       const std::set<std::string>& translations = {"en", "de"}) {
    return ChooseLanguage(languages,
                          [&](const std::string& name) { return translations.contains(name); });
}

} // namespace

TEST(Language, ChineseAndTheCLocaleGetTheSourceTextsEveryOtherLanguageItsOwnOrEnglish) {
    struct Case {
        std::vector<std::string> Languages;
        TLanguageChoice Expected;
    };
    // C, POSIX and an empty list leave both names empty. Chinese keeps the program in its source
    // texts while the second name keeps the region, as in zh-CN.
    const Case cases[] = {
        {{"C"}, {"", ""}},
        {{"POSIX"}, {"", ""}},
        {{}, {"", ""}},
        {{"zh-CN", "zh-Hans-CN", "zh"}, {"", "zh-CN"}},
        {{"zh-TW", "zh-Hant-TW"}, {"", "zh-TW"}},
        {{"en-US", "en-Latn-US", "en"}, {"en", "en-US"}},
        {{"de-DE", "de-Latn-DE", "de"}, {"de", "de-DE"}},
        // No French translation: English, and Qt's dialogs in English too.
        {{"fr-FR", "fr"}, {"en", ""}},
        // The first language that can be served wins.
        {{"fr", "de-AT"}, {"de", "de-AT"}},
        {{"fr", "zh-CN"}, {"", "zh-CN"}},
        {{"", "de"}, {"de", "de"}},
    };
    for (const Case& c : cases) {
        const std::string shown = c.Languages.empty() ? "(none)" : c.Languages.front();
        EXPECT_EQ(Choose(c.Languages), c.Expected) << shown;
    }
}

TEST(Language, ARegionalTranslationIsPreferredToTheLanguagesOwn) {
    // pt-BR finds the pt_BR translation, written with an underscore, ahead of plain pt. pt-PT has
    // none of its own and gets pt.
    EXPECT_EQ(Choose({"pt-BR"}, {"pt", "pt_BR"}).Program, "pt_BR");
    EXPECT_EQ(Choose({"pt-PT"}, {"pt", "pt_BR"}).Program, "pt");
}

TEST(Language, FormatTextPutsEachArgumentInItsPlaceOnce) {
    EXPECT_EQ(FormatText("Cannot create file \"%1\". %2", {"/a b", "No space"}),
              "Cannot create file \"/a b\". No space");
    EXPECT_EQ(FormatText("%2 before %1", {"one", "two"}), "two before one");
    // An argument that holds a marker is not expanded again; markers without an argument stay.
    EXPECT_EQ(FormatText("%1 and %2 and %3 and %", {"%2", "x"}), "%2 and x and %3 and %");
    EXPECT_EQ(FormatText("100%", {}), "100%");
}

TEST(Language, TranslateUsesTheInstalledTranslatorOrTheSourceText) {
    // With no translator installed, Translate returns the source text unchanged, and
    // SetTranslator(nullptr) brings that back.
    EXPECT_EQ(Translate("Ctx", "Source"), "Source");
    SetTranslator([](const char* context, const char* source) {
        return std::string(context) + ":" + source;
    });
    EXPECT_EQ(Translate("Ctx", "Source"), "Ctx:Source");
    SetTranslator(nullptr);
    EXPECT_EQ(Translate("Ctx", "Source"), "Source");
}
