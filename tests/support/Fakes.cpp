/*
 * Implements the fakes: each dialog, prompt or desktop call first records its argument, then
 * answers with the front of a queue the test filled. An empty queue means cancel or No, and
 * desktop calls return the Succeeds flag. Alongside are file helpers for fixtures and temporary
 * folders, a helper for the id of an ended process, and an environment guard that restores the
 * variables it saved at construction.
 */
#include "Fakes.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

std::string FakeClock::ShortMonthName(int month) const {
    static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Months outside 1..12 give an empty name instead of reading past the table.
    return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

bool FakePrompt::Confirm(const std::string& text) {
    Questions.push_back(text);
    if (Answers.empty())
        return false;
    const bool answer = Answers.front();
    Answers.pop_front();
    return answer;
}

namespace {

// Both file dialogs share this path: record the options, run WhileOpen, then pop the next answer,
// with an empty queue giving an empty path.
std::string NextFile(FakeDialogs& dialogs, const TFileDialogOptions& options) {
    dialogs.Opened.push_back(options);
    if (dialogs.WhileOpen)
        std::exchange(dialogs.WhileOpen, nullptr)();
    if (dialogs.Files.empty())
        return {};
    std::string answer = dialogs.Files.front();
    dialogs.Files.pop_front();
    return answer;
}

} // namespace

std::string FakeDialogs::OpenFile(const TFileDialogOptions& options) {
    return NextFile(*this, options);
}

std::string FakeDialogs::SaveFile(const TFileDialogOptions& options) {
    return NextFile(*this, options);
}

bool FakeDialogs::ChooseFont(TFontChoice& font) {
    FontsShown.push_back(font);
    if (Fonts.empty())
        return false;
    font = Fonts.front();
    Fonts.pop_front();
    return true;
}

bool FakeDialogs::ChooseColor(int32_t& color) {
    ColorsShown.push_back(color);
    if (Colors.empty())
        return false;
    color = Colors.front();
    Colors.pop_front();
    return true;
}

bool FakeDesktop::OpenPath(const std::string& path) {
    Opened.push_back(path);
    return Succeeds;
}

bool FakeDesktop::PlaySound(const std::string& path) {
    Played.push_back(path);
    return Succeeds;
}

bool FakeDesktop::OpenUrl(const std::string& url) {
    Opened.push_back(url);
    return Succeeds;
}

TScreenSize FakeScreens::PrimaryScreenSize() const {
    if (List.empty())
        return {};
    // The first monitor counts as primary, so the default list gives 1024 x 768.
    return {List.front().Bounds.Width(), List.front().Bounds.Height()};
}

TempFolder::TempFolder() {
    EXPECT_TRUE(Dir_.isValid());
    // The trailing slash lets File() append a name directly.
    Path_ = Dir_.path().toStdString() + "/";
}

void WriteFixture(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::string EndedProcessId() {
    char name[] = "/bin/true";
    char* argv[] = {name, nullptr};
    pid_t pid = 0;
    // Spawns /bin/true and reaps it with waitpid, so the returned id is one whose process has
    // ended; if spawning fails, a fixed fallback id is returned instead.
    if (posix_spawn(&pid, name, nullptr, nullptr, argv, environ) != 0)
        return "999999999";
    ::waitpid(pid, nullptr, 0);
    return std::to_string(pid);
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overload leaves the loop empty for a missing folder instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFixture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

EnvironmentGuard::EnvironmentGuard(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // An unset variable is saved as nullopt, so the destructor unsets it instead of setting it
        // to empty text.
        Saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
}

EnvironmentGuard::~EnvironmentGuard() {
    for (const auto& [name, value] : Saved_)
        Set(name.c_str(), value ? value->c_str() : nullptr);
}

void EnvironmentGuard::Set(const char* name, const char* value) {
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}
