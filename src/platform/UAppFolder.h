#pragma once

#include <functional>
#include <string>

// Where the program's files are: the folder of the notes and settings (AppFolder), and the
// program's own folder, which holds what is installed with it (the help page).

// The notes index, whose presence in the program's folder keeps the notes there.
inline constexpr const char* NotesIndexName = "vornnotes.xml";

// Which rule chose the notes folder.
enum class TAppFolderSource {
    VornHome,      // the environment variable VORN_HOME names it
    ProgramFolder, // the program's folder already holds a notes index (portable use, and the
                   // notes of versions that kept them there)
    DataHome,      // $XDG_DATA_HOME/vorn/, or ~/.local/share/vorn/
};

struct TAppFolder {
    std::string Path; // absolute, with a trailing '/'
    TAppFolderSource Source = TAppFolderSource::DataHome;
};

// What the rule looks at.
struct TAppFolderInputs {
    const char* VornHome = nullptr;    // the value of VORN_HOME; null when unset
    std::string ProgramPath;           // the running program file; empty when unknown
    const char* XdgDataHome = nullptr; // the value of XDG_DATA_HOME; null when unset
    std::string Home;                  // the user's home folder; empty when there is none
    std::string WorkingFolder;         // against which a relative VORN_HOME is taken
    // Whether there is a notes index at the given path.
    std::function<bool(const std::string&)> IndexExists;
};

// The notes folder: the folder named by VORN_HOME when it is set and not empty (a relative one
// taken from the working folder); otherwise the program's folder when it holds a notes index;
// otherwise "vorn/" in XDG_DATA_HOME when that is an absolute path, else in ~/.local/share.
// Without any home folder, the program's folder. Pure: everything comes from the inputs.
TAppFolder AppFolderFrom(const TAppFolderInputs& inputs);

// The folder of a program file with a trailing '/'; "./" when the path has no folder.
std::string FolderOfProgram(const std::string& programPath);

// The rule over this process: its environment, /proc/self/exe, the password database and the
// file system. Computed once at start and handed to whoever needs it; nothing is created.
TAppFolder FindAppFolder();
// FindAppFolder's path.
std::string ComputeAppFolder();

// The folder of the running program file (/proc/self/exe) with a trailing '/': where the help
// page is installed. "./" when it cannot be found.
std::string ProgramFolder();

// The path as a command line prints it: without the trailing '/' (except for "/" itself).
std::string FolderForDisplay(const std::string& folder);
