#pragma once

#include "platform/UPlatform.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

enum TRegRoot { rgCurrentUser, rgLocalMachine };

// A fixed set of named, typed settings with declared defaults, loaded from and saved to an INI
// file. The four lists hold "name=value" lines: the declared defaults and, after Load, the
// current values. Names are looked up ignoring letter case, the first match winning.
class TqzRegVal {
public:
    // appFolder ends with '/': the program's folder, used when UseStartUpDir.
    TqzRegVal(IPrompt& prompt, std::string appFolder);

    // Reads every declared entry from the file: Booleans, Floats, Integers, Strings, each in
    // list order. Entries missing from the file, and a missing file, leave the values as they
    // are. A boolean, integer or float that cannot be converted is reported through the prompt
    // and keeps its value; loading goes on with the next entry.
    void Load();
    // Writes every declared entry, updating an existing file in place and keeping what it does
    // not own. An entry the last Load could not convert keeps its text in the file for as long
    // as its value is the one it kept then. Raises Exception naming the file when it cannot be
    // read or written; the old file is then unchanged.
    void Save();

    // All raise Exception when the name is not declared.
    bool GetBoolean(std::string_view name) const;
    int32_t GetInteger(std::string_view name) const;
    std::string GetString(std::string_view name) const;
    void SetBoolean(std::string_view name, bool value);
    void SetInteger(std::string_view name, int32_t value);
    // An empty text keeps the entry as "name=".
    void SetString(std::string_view name, std::string_view value);

    // The settings file's path: AppFolder + IniFileName when UseStartUpDir, else IniFileName.
    std::string IniFilePath() const;

    std::string IniFileName;
    // When not empty, prefixes every section name followed by a backslash.
    std::string IniSection;
    bool UseStartUpDir = true;
    // There is no registry on this platform: when true, Load and Save do nothing.
    bool UseRegistry = false;
    TRegRoot RegistryRoot = rgCurrentUser;

    std::vector<std::string> _Booleans;
    std::vector<std::string> _Floats;
    std::vector<std::string> _Integers;
    std::vector<std::string> _Strings;

private:
    std::string SectionName(std::string_view list) const;
    // Shows the read error of an entry (kind "Boolean", "Integer" or "Float") and remembers the
    // text Save would write for the value it keeps.
    void ReportUnreadable(std::string_view kind, const std::string& section, std::string_view name,
                          const std::string& text, const std::string& current, std::string stored);
    // Whether Save leaves the file's text of the entry alone: it could not be read, and the
    // value it would be written as is still the one kept then.
    bool KeepsFileText(const std::string& section, std::string_view name,
                       const std::string& stored);

    IPrompt& Prompt_;
    std::string AppFolder_;
    // "section\name" of each entry the last Load could not convert -> what Save would have
    // written for it then.
    std::map<std::string, std::string> Unreadable_;
};
