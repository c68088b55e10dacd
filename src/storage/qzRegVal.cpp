/*
 * Holds the application's settings as four lists of "name=value" lines, booleans, floats, integers
 * and strings, whose entries are declared with defaults before use. Getters and setters find an
 * entry by a case-insensitive scan and throw when the name is not declared. Load reads the INI
 * file into those lines, one section per list under the optional IniSection prefix; a value that
 * does not convert is reported, the declared value kept, and the file's text remembered in
 * Unreadable_. Save reads the existing file whole, writes each entry over it except those still
 * unreadable and unchanged, and replaces the file atomically. With UseRegistry set, both return at
 * once.
 */
#include "storage/qzRegVal.h"
#include "platform/ULanguage.h"

#include "storage/UConvert.h"
#include "storage/UFileUtil.h"
#include "storage/UIniFile.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

namespace {

// A line without '=' is all name.
std::string_view NameOf(std::string_view line) {
    return line.substr(0, line.find('='));
}

// A line without '=' has an empty value.
std::string_view ValueOf(std::string_view line) {
    const size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
}

// The name is kept as written and everything after the first '=' is replaced: "iGridX=8" set to
// "16" becomes "iGridX=16".
void SetValue(std::string& line, std::string_view value) {
    line = std::string(NameOf(line)) + "=" + std::string(value);
}

// The first declared line whose name matches ignoring ASCII case wins, so "BRANDOMCOLOR" finds
// "bRandomColor=1".
std::optional<size_t> Find(const std::vector<std::string>& list, std::string_view name) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (SameTextAscii(NameOf(list[i]), name))
            return i;
    }
    return std::nullopt;
}

size_t FindOrThrow(const std::vector<std::string>& list, std::string_view kind,
                   std::string_view name) {
    const std::optional<size_t> index = Find(list, name);
    if (!index)
        throw Exception(std::string(kind) + " Field \"" + std::string(name) + "\" not found");
    return *index;
}

// Decimal floating-point text and nothing else; no infinities or NaNs.
bool TryStrToFloat(std::string_view text, double& value) {
    double result = 0;
    const char* const end = text.data() + text.size();
    // from_chars takes no leading blank or '+', and a leftover character fails the ptr check;
    // "1e400" fails as out of range, and "inf" or "nan" parse but fail isfinite.
    const auto [ptr, ec] = std::from_chars(text.data(), end, result, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

// The shortest text that reads back as the same value.
std::string FloatToStr(double value) {
    char buffer[64];
    // Without a precision, to_chars gives the shortest round-tripping form, so "1.50" read by Load
    // is stored as "1.5"; 64 characters hold any double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The current value of a declared float or integer; a declaration that is none raises.
double DeclaredFloat(const std::vector<std::string>& list, size_t index) {
    double value = 0;
    const std::string_view text = ValueOf(list[index]);
    if (!TryStrToFloat(text, value))
        throw Exception("Error in conversion of float[" + std::to_string(index) + "], Value = \"" +
                        std::string(text) + "\"");
    return value;
}

// A declared default that is not an integer raises here, in Load and Save, even when the file
// lacks the entry.
int32_t DeclaredInteger(const std::vector<std::string>& list, size_t index) {
    int32_t value = 0;
    const std::string_view text = ValueOf(list[index]);
    if (!TryStrToInt(text, value))
        throw Exception("Error in conversion of integer[" + std::to_string(index) +
                        "], Value = \"" + std::string(text) + "\"");
    return value;
}

// A boolean as the file holds it.
std::string BooleanText(std::string_view line) {
    // Anything other than "0" counts as true, an empty value included.
    return ValueOf(line) != "0" ? "1" : "0";
}

std::string EntryKey(const std::string& section, std::string_view name) {
    return section + "\\" + std::string(name);
}

} // namespace

void TqzRegVal::ReportUnreadable(std::string_view kind, const std::string& section,
                                 std::string_view name, const std::string& text,
                                 const std::string& current, std::string stored) {
    // The stored text is what Save would write for this entry right now; KeepsFileText compares
    // against it to see whether the value has changed since.
    Unreadable_[EntryKey(section, name)] = std::move(stored);
    // The message shows the value the program goes on using.
    Prompt_.ShowMessage(FormatText(Translate("TqzRegVal", "Error reading %1 value \"%2\". Value = "
                                                          "\"%3\". Value set to %4"),
                                   {kind, EntryKey(section, name), text, current}));
}

bool TqzRegVal::KeepsFileText(const std::string& section, std::string_view name,
                              const std::string& stored) {
    const auto kept = Unreadable_.find(EntryKey(section, name));
    if (kept == Unreadable_.end())
        return false;
    // Unchanged since Load: Save leaves the file's unreadable text in place.
    if (kept->second == stored)
        return true;
    // Changed since: the new value replaces the text for good.
    Unreadable_.erase(kept);
    // Erasing makes the exemption one-shot: even if the value later returns to the old one, Save
    // writes it.
    return false;
}

TqzRegVal::TqzRegVal(IPrompt& prompt, std::string appFolder)
    : Prompt_(prompt), AppFolder_(std::move(appFolder)) {}

std::string TqzRegVal::IniFilePath() const {
    // No separator is inserted between the folder and the file name.
    return UseStartUpDir ? AppFolder_ + IniFileName : IniFileName;
}

std::string TqzRegVal::SectionName(std::string_view list) const {
    // With IniSection "App" the boolean section is "App\Booleans".
    return IniSection.empty() ? std::string(list) : IniSection + "\\" + std::string(list);
}

void TqzRegVal::Load() {
    // Cleared before the registry check, so in registry mode Save never keeps file text.
    Unreadable_.clear();
    if (UseRegistry)
        return;
    const std::string path = IniFilePath();
    // Without a file every entry keeps its declared default and nothing is reported.
    if (!FileExists(path))
        return;
    // A file that exists but cannot be read raises instead of leaving the program quietly on
    // its defaults.
    const TIniFile file(ReadFileBytes(path));

    const std::string booleans = SectionName("Booleans");
    for (std::string& line : _Booleans) {
        const std::string text = file.ReadString(booleans, NameOf(line), "");
        // An empty value in the file is treated as absent, not as unreadable.
        if (text.empty())
            continue;
        bool value = false;
        if (TryStrToBool(text, value))
            SetValue(line, value ? "1" : "0");
        else
            ReportUnreadable("Boolean", booleans, NameOf(line), text, BooleanText(line),
                             BooleanText(line));
    }

    const std::string floats = SectionName("Floats");
    for (size_t i = 0; i < _Floats.size(); ++i) {
        // The declared value is checked before the file is consulted, so a bad declaration raises
        // whether or not the file has the entry.
        const double current = DeclaredFloat(_Floats, i);
        const std::string text = file.ReadString(floats, NameOf(_Floats[i]), "");
        if (text.empty())
            continue;
        double value = 0;
        if (TryStrToFloat(text, value))
            SetValue(_Floats[i], FloatToStr(value));
        else
            ReportUnreadable("Float", floats, NameOf(_Floats[i]), text, FloatToStr(current),
                             std::string(ValueOf(_Floats[i])));
    }

    const std::string integers = SectionName("Integers");
    for (size_t i = 0; i < _Integers.size(); ++i) {
        const int32_t current = DeclaredInteger(_Integers, i);
        const std::string text = file.ReadString(integers, NameOf(_Integers[i]), "");
        if (text.empty())
            continue;
        // The value is read as 64 bits and wrapped to 32: "4294967295" is stored as -1 and
        // "2147483648" as -2147483648; only text outside 64 bits or not a number is reported.
        int64_t value = 0;
        if (TryStrToInt64(text, value))
            SetValue(_Integers[i],
                     std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value))));
        else
            ReportUnreadable("Integer", integers, NameOf(_Integers[i]), text,
                             std::to_string(current), std::to_string(current));
    }

    const std::string strings = SectionName("Strings");
    for (std::string& line : _Strings)
        SetValue(line, file.ReadString(strings, NameOf(line), ValueOf(line)));
}

void TqzRegVal::Save() {
    if (UseRegistry)
        return;
    const std::string path = IniFilePath();
    // With no existing file this starts from an empty INI text.
    TIniFile file;
    // An existing file is read whole before anything is written: one that cannot be read raises
    // here, so it is never replaced by a file that lacks what it held besides our entries.
    if (FileExists(path))
        file = TIniFile(ReadFileBytes(path));

    // An entry Load could not read keeps its text in the file until its value is changed, so
    // a slip in the file is never overwritten by the value it was replaced with.
    const auto write = [&](const std::string& section, std::string_view name,
                           const std::string& stored) {
        // Booleans, floats and integers go through this check; strings are written directly below
        // because they can never be unreadable.
        if (!KeepsFileText(section, name, stored))
            file.WriteString(section, name, stored);
    };

    const std::string booleans = SectionName("Booleans");
    for (const std::string& line : _Booleans)
        write(booleans, NameOf(line), BooleanText(line));

    const std::string floats = SectionName("Floats");
    for (size_t i = 0; i < _Floats.size(); ++i) {
        // Called only to raise on a float that is not a number before anything is written; the
        // line's own text is what goes to the file.
        DeclaredFloat(_Floats, i);
        write(floats, NameOf(_Floats[i]), std::string(ValueOf(_Floats[i])));
    }

    const std::string integers = SectionName("Integers");
    for (size_t i = 0; i < _Integers.size(); ++i)
        write(integers, NameOf(_Integers[i]), std::to_string(DeclaredInteger(_Integers, i)));

    const std::string strings = SectionName("Strings");
    for (const std::string& line : _Strings)
        file.WriteString(strings, NameOf(line), ValueOf(line));

    // Written to a temporary file and renamed over the old one: a failed write raises and never
    // leaves a truncated settings file.
    WriteFileAtomic(path, file.Text());
}

bool TqzRegVal::GetBoolean(std::string_view name) const {
    // Any value other than "0" reads as true.
    return ValueOf(_Booleans[FindOrThrow(_Booleans, "Boolean", name)]) != "0";
}

int32_t TqzRegVal::GetInteger(std::string_view name) const {
    // Raises when the line's value is not an integer, the name being found first.
    const std::string_view text = ValueOf(_Integers[FindOrThrow(_Integers, "Integer", name)]);
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw Exception("Error in conversion of integer \"" + std::string(name) + "\", Value = \"" +
                        std::string(text) + "\"");
    return value;
}

std::string TqzRegVal::GetString(std::string_view name) const {
    return std::string(ValueOf(_Strings[FindOrThrow(_Strings, "String", name)]));
}

void TqzRegVal::SetBoolean(std::string_view name, bool value) {
    // Setters change only the in-memory line; the file changes at the next Save.
    SetValue(_Booleans[FindOrThrow(_Booleans, "Boolean", name)], value ? "1" : "0");
}

void TqzRegVal::SetInteger(std::string_view name, int32_t value) {
    SetValue(_Integers[FindOrThrow(_Integers, "Integer", name)], std::to_string(value));
}

void TqzRegVal::SetString(std::string_view name, std::string_view value) {
    SetValue(_Strings[FindOrThrow(_Strings, "String", name)], value);
}
