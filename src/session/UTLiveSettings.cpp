/*
 * Holds the settings in force. Set clamps the grid spacing, emits Changed and applies the snapping
 * rules, which call Set again. Assign replays a whole record through Set.
 */
#include "session/UTLiveSettings.h"

#include <algorithm>

int32_t TLiveSettings::Allowed(int32_t TAppSettings::*field, int32_t value) {
    // Only GridX and GridY are clamped: 0 becomes 1 and 5000 becomes 1000.
    if (field == &TAppSettings::GridX || field == &TAppSettings::GridY)
        return std::clamp(value, MinGrid, MaxGrid);
    return value;
}

void TLiveSettings::FollowRules(const TSettingField& field) {
    if (field == TSettingField(&TAppSettings::SnapGrid) && Values_.SnapGrid) {
        // Each nested Set emits its own Changed signal.
        Set(&TAppSettings::SnapEdges, false);
        Set(&TAppSettings::SnapNotes, false);
    } else if ((field == TSettingField(&TAppSettings::SnapEdges) && Values_.SnapEdges) ||
               (field == TSettingField(&TAppSettings::SnapNotes) && Values_.SnapNotes)) {
        Set(&TAppSettings::SnapGrid, false);
    }
}

void TLiveSettings::Assign(const TAppSettings& settings) {
    for (const TSettingKey& key : AppSettingKeys())
        std::visit([&](auto field) { Set(field, settings.*field); }, key.Field);
}
