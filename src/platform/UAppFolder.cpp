/*
 * Finds the folder that holds the notes. FindAppFolder reads the environment, the running
 * program's path, the home and working folders, plus a file check into TAppFolderInputs;
 * AppFolderFrom decides from those inputs alone, so its precedence can be exercised with made-up
 * ones. The order is VORN_HOME, the program's folder when it holds the notes index,
 * XDG_DATA_HOME/vorn, then home/.local/share/vorn, and last the working or program folder. Each
 * path it returns ends with a slash.
 */
#include "platform/UAppFolder.h"

#include "platform/USystem.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string WithTrailingSlash(std::string path) {
    // "/a" becomes "/a/", "/a/" is kept, and an empty path becomes "/".
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

bool Set(const char* value) {
    // A variable set to the empty string counts as unset.
    return value != nullptr && *value != '\0';
}

std::string RunningProgramPath() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    // On failure the path is empty, which AppFolderFrom treats as an unknown program.
    return error ? std::string() : program.string();
}

} // namespace

std::string FolderOfProgram(const std::string& programPath) {
    const auto slash = programPath.rfind('/');
    // "/usr/bin/vorn" gives "/usr/bin/"; a path without a slash, the empty one included, gives
    // "./".
    if (slash == std::string::npos)
        return "./";
    return programPath.substr(0, slash + 1);
}

TAppFolder AppFolderFrom(const TAppFolderInputs& inputs) {
    if (Set(inputs.VornHome)) {
        std::string folder = inputs.VornHome;
        // A relative VORN_HOME is taken from the working folder, e.g. "notes" in "/home/u" gives
        // "/home/u/notes/"; with no working folder it stays relative.
        if (folder.front() != '/' && !inputs.WorkingFolder.empty())
            folder = WithTrailingSlash(inputs.WorkingFolder) + folder;
        return {WithTrailingSlash(folder), TAppFolderSource::VornHome};
    }
    const bool programKnown = !inputs.ProgramPath.empty();
    const std::string programFolder = FolderOfProgram(inputs.ProgramPath);
    // Checked only for a known program, since an unknown one would make programFolder "./".
    if (programKnown && inputs.IndexExists && inputs.IndexExists(programFolder + NotesIndexName))
        return {programFolder, TAppFolderSource::ProgramFolder};
    // Only an absolute XDG_DATA_HOME counts (XDG Base Directory Specification).
    if (inputs.XdgDataHome != nullptr && inputs.XdgDataHome[0] == '/')
        return {WithoutTrailingSlashes(inputs.XdgDataHome) + "/vorn/", TAppFolderSource::DataHome};
    // A relative home is skipped like a relative XDG_DATA_HOME.
    if (!inputs.Home.empty() && inputs.Home.front() == '/')
        return {WithoutTrailingSlashes(inputs.Home) + "/.local/share/vorn/",
                TAppFolderSource::DataHome};
    // No home at all: where earlier versions kept the notes.
    if (!programKnown && !inputs.WorkingFolder.empty())
        return {WithTrailingSlash(inputs.WorkingFolder), TAppFolderSource::ProgramFolder};
    return {programFolder, TAppFolderSource::ProgramFolder};
}

TAppFolder FindAppFolder() {
    TAppFolderInputs inputs;
    inputs.VornHome = std::getenv("VORN_HOME");
    inputs.ProgramPath = RunningProgramPath();
    inputs.XdgDataHome = std::getenv("XDG_DATA_HOME");
    inputs.Home = HomeFolder();
    std::error_code error;
    const auto working = std::filesystem::current_path(error);
    if (!error)
        inputs.WorkingFolder = working.string();
    inputs.IndexExists = [](const std::string& path) {
        std::error_code ignored;
        // A file that cannot be examined counts as absent.
        return std::filesystem::is_regular_file(path, ignored);
    };
    return AppFolderFrom(inputs);
}

std::string ComputeAppFolder() {
    return FindAppFolder().Path;
}

std::string ProgramFolder() {
    return FolderOfProgram(RunningProgramPath());
}

std::string FolderForDisplay(const std::string& folder) {
    const std::string path = WithoutTrailingSlashes(folder);
    // A folder that strips to nothing though it was not empty, such as "/", is shown as "/"; an
    // empty folder stays empty.
    return path.empty() && !folder.empty() ? "/" : path;
}
