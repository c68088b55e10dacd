/*
 * Maps each application setting to its key in vorn.ini through one table of key names and member
 * pointers. The same table is used to declare the defaults, to read settings and to write them
 * back. Each field is a variant over bool, int32_t and std::string members, and std::visit with
 * Overload picks the matching ini call for each one. DeclareApplicationSettings fills the ini's
 * default lists from a default-constructed TAppSettings.
 */
#include "storage/UTAppSettings.h"

#include "storage/qzRegVal.h"

#include <array>

namespace {

using S = TAppSettings;

// Key names are the exact strings stored in the file. The trailing true marks a Direct key, the
// only kind written when WriteAppSettings is given TSettingsPart::Direct. Table order sets the
// order of the declared default lists.
constexpr std::array<TSettingKey, 32> Keys{{
    {"bRandomColor", &S::RandomColor},
    {"bSnapGrid", &S::SnapGrid},
    {"bSnapEdges", &S::SnapEdges},
    {"bSnapNotes", &S::SnapNotes},
    {"bStartup", &S::Startup},
    {"bBringToFront", &S::BringToFront},
    {"bRemoveStayOnTop", &S::RemoveStayOnTop},
    {"bPLayWAV1", &S::PlayWav1},
    {"bPlayWAV2", &S::PlayWav2},
    {"bWinXPShadow", &S::WinXPShadow},
    {"bNetworking", &S::Networking},
    {"bConfirmDeletes", &S::ConfirmDeletes},
    {"bShowReadOnly", &S::ShowReadOnly},
    {"bShowOnTop", &S::ShowOnTop},
    {"iLastX", &S::LastX},
    {"iLastY", &S::LastY},
    {"iGridX", &S::GridX},
    {"iGridY", &S::GridY},
    {"iDefaultFontSize", &S::DefaultFontSize, true},
    {"iDefaultFontColor", &S::DefaultFontColor, true},
    {"iSnapDistance", &S::SnapDistance},
    {"sDefaultFontName", &S::DefaultFontName, true},
    {"sIdentity", &S::Identity},
    {"sWAVFilename1", &S::WAVFilename1},
    {"sWAVFilename2", &S::WAVFilename2},
    {"sLastSend", &S::LastSend},
    {"sLastImportDir", &S::LastImportDir, true},
    {"sLastExportDir", &S::LastExportDir, true},
    {"sICODir", &S::ICODir},
    {"sTrayIcon", &S::TrayIcon},
    {"sNotesTitle", &S::NotesTitle},
    {"sPort", &S::Port},
}};

template <class T>
using TMember = T TAppSettings::*;

// One action per kind of setting.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
// Lets Overload{...} take its base types from the lambdas passed to it.
template <class... F>
Overload(F...) -> Overload<F...>; // clang 14 does not deduce aggregates by itself

} // namespace

std::span<const TSettingKey> AppSettingKeys() {
    return Keys;
}

// Two fields are equal only when they hold the same alternative and the same member pointer; a
// field not in the table gives an empty view.
std::string_view SettingKeyOf(const TSettingField& field) {
    for (const TSettingKey& key : Keys) {
        if (key.Field == field)
            return key.Name;
    }
    return {};
}

// The four default lists are cleared first, so a second call replaces the declarations instead of
// adding duplicates.
void DeclareApplicationSettings(TqzRegVal& ini) {
    ini.IniFileName = "vorn.ini";
    ini.IniSection.clear();
    ini.UseStartUpDir = true;
    ini.UseRegistry = false;
    ini._Booleans.clear();
    ini._Floats.clear();
    ini._Integers.clear();
    ini._Strings.clear();
    const TAppSettings defaults;
    for (const TSettingKey& key : Keys) {
        const std::string name(key.Name);
        std::visit(Overload{
                       [&](TMember<bool> field) {
                           // Booleans are declared as "name=1" or "name=0".
                           ini._Booleans.push_back(name + (defaults.*field ? "=1" : "=0"));
                       },
                       [&](TMember<int32_t> field) {
                           ini._Integers.push_back(name + "=" + std::to_string(defaults.*field));
                       },
                       [&](TMember<std::string> field) {
                           // The string default is appended exactly as it is, with no quoting.
                           ini._Strings.push_back(name + "=" + defaults.*field);
                       },
                   },
                   key.Field);
    }
}

TAppSettings ReadAppSettings(const TqzRegVal& ini) {
    TAppSettings settings;
    for (const TSettingKey& key : Keys) {
        std::visit(
            Overload{
                [&](TMember<bool> field) { settings.*field = ini.GetBoolean(key.Name); },
                [&](TMember<int32_t> field) { settings.*field = ini.GetInteger(key.Name); },
                [&](TMember<std::string> field) { settings.*field = ini.GetString(key.Name); },
            },
            key.Field);
    }
    return settings;
}

void WriteAppSettings(const TAppSettings& settings, TqzRegVal& ini, TSettingsPart part) {
    for (const TSettingKey& key : Keys) {
        // Any part other than Direct writes every key.
        if (part == TSettingsPart::Direct && !key.Direct)
            continue;
        std::visit(
            Overload{
                [&](TMember<bool> field) { ini.SetBoolean(key.Name, settings.*field); },
                [&](TMember<int32_t> field) { ini.SetInteger(key.Name, settings.*field); },
                [&](TMember<std::string> field) { ini.SetString(key.Name, settings.*field); },
            },
            key.Field);
    }
}
