#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

class TqzRegVal;

// Every setting of the program, one typed field each, with its declared default.
struct TAppSettings {
    bool RandomColor = true;
    bool SnapGrid = false;
    bool SnapEdges = true;
    bool SnapNotes = false;
    bool Startup = false;
    bool BringToFront = false;
    bool RemoveStayOnTop = false;
    bool PlayWav1 = false;
    bool PlayWav2 = false;
    bool WinXPShadow = true;
    bool Networking = false;
    bool ConfirmDeletes = true;
    bool ShowReadOnly = true;
    bool ShowOnTop = true;

    int32_t LastX = 100;
    int32_t LastY = 100;
    int32_t GridX = 8;
    int32_t GridY = 8;
    int32_t DefaultFontSize = 8;
    int32_t DefaultFontColor = 0;
    int32_t SnapDistance = 8;

    std::string DefaultFontName = "MS Sans Serif";
    std::string Identity;
    std::string WAVFilename1;
    std::string WAVFilename2;
    std::string LastSend;
    std::string LastImportDir;
    std::string LastExportDir;
    std::string ICODir;
    std::string TrayIcon;
    std::string NotesTitle = "Vorn [$id$]";
    std::string Port = "56784";

    bool operator==(const TAppSettings&) const = default;
};

using TSettingField =
    std::variant<bool TAppSettings::*, int32_t TAppSettings::*, std::string TAppSettings::*>;

// One entry of the settings file: its key, as declared (the file uses it as it stands), and
// the field it holds.
struct TSettingKey {
    std::string_view Name;
    TSettingField Field;
    // Set where the user makes the choice (default font, import and export folders) rather
    // than copied from the control panel at the save points.
    bool Direct = false;
};

// The settings table, booleans first, then integers, then strings, each in the order the
// settings file lists them.
std::span<const TSettingKey> AppSettingKeys();

// The key that holds a field.
std::string_view SettingKeyOf(const TSettingField& field);

// Declares the application's settings ("vorn.ini" in the program folder) with their defaults.
void DeclareApplicationSettings(TqzRegVal& ini);

// Every setting from the store's lists, as Load left them.
TAppSettings ReadAppSettings(const TqzRegVal& ini);
// Every setting into the store's lists, or only the direct ones; nothing reaches the file
// until the store's Save.
enum class TSettingsPart { All, Direct };
void WriteAppSettings(const TAppSettings& settings, TqzRegVal& ini,
                      TSettingsPart part = TSettingsPart::All);
