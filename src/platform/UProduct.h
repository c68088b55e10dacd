#pragma once

#include <string>

// The product's name, version and help page, in one place.

inline constexpr const char* ProductName = "Vorn";
inline constexpr const char* ProductVersion = "v2.04b";
// The icon and menu entry installed for desktops: share/icons/.../vorn.svg, vorn.desktop.
inline constexpr const char* ProductIconName = "vorn";
// The application title: name, blank, version.
inline std::string ProductTitle() {
    return std::string(ProductName) + " " + ProductVersion;
}
// The help page, installed in the program's folder. The quick help, the home page and the update
// command open it, the last at its section on new versions; so does the About box's link.
inline constexpr const char* HelpPageName = "help/index.html";
inline constexpr const char* HelpUpdatesSection = "updates";
