/*
 * Tests the rules TLiveSettings keeps when a setting changes. Grid snapping excludes edge and note
 * snapping, grid spacing is held between 1 and 1000, and Assign settles a whole settings record as
 * if each field were set in turn. The Live helper records the key of every Changed signal, so the
 * tests check both the values in force and which changes were announced, and in what order.
 */
#include "session/UTLiveSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The settings in force and every change they announced, by key.
struct Live {
    Live() {
        QObject::connect(&Settings, &TLiveSettings::Changed, [this](const TSettingField& field) {
            Changes.emplace_back(SettingKeyOf(field));
        });
    }
    TLiveSettings Settings;
    std::vector<std::string> Changes;
};

TEST(LiveSettings, GridSnappingExcludesEdgeAndNoteSnapping) {
    Live live;
    live.Settings.Set(&TAppSettings::SnapNotes, true); // edges are on by default
    live.Changes.clear();
    live.Settings.Set(&TAppSettings::SnapGrid, true);
    EXPECT_TRUE(live.Settings.Values().SnapGrid);
    EXPECT_FALSE(live.Settings.Values().SnapEdges);
    EXPECT_FALSE(live.Settings.Values().SnapNotes);
    // The key that was set is announced first, then each key it switched off, edges before notes.
    EXPECT_EQ(live.Changes, (std::vector<std::string>{"bSnapGrid", "bSnapEdges", "bSnapNotes"}));

    live.Changes.clear();
    live.Settings.Set(&TAppSettings::SnapNotes, true);
    EXPECT_FALSE(live.Settings.Values().SnapGrid);
    // Edges were already off, so only grid is switched off and announced.
    EXPECT_EQ(live.Changes, (std::vector<std::string>{"bSnapNotes", "bSnapGrid"}));

    // turning a snapping off changes nothing else, and an unchanged value is no change
    live.Changes.clear();
    live.Settings.Set(&TAppSettings::SnapNotes, false);
    live.Settings.Set(&TAppSettings::SnapNotes, false);
    EXPECT_EQ(live.Changes, std::vector<std::string>{"bSnapNotes"});
}

TEST(LiveSettings, GridSpacingStaysWhereTheFormulasCanDivideByIt) {
    const struct {
        int32_t asked, kept;
    } rows[] = {{16, 16}, {0, 1}, {-5, 1}, {1000, 1000}, {1001, 1000}, {INT32_MIN, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.asked);
        // A fresh object for each row, so one row's clamped value cannot carry into the next.
        TLiveSettings settings;
        settings.Set(&TAppSettings::GridX, row.asked);
        settings.Set(&TAppSettings::GridY, row.asked);
        EXPECT_EQ(settings.Values().GridX, row.kept);
        EXPECT_EQ(settings.Values().GridY, row.kept);
    }
}

TEST(LiveSettings, AssignSettlesAsTheControlsDidOneByOne) {
    // a settings file with every snapping on: edges and notes come after the grid and win
    TAppSettings file;
    // Settled in the order grid, edges, notes: edges switches grid off again, so grid ends off and
    // the other two stay on.
    file.SnapGrid = file.SnapEdges = file.SnapNotes = true;
    file.GridX = 0;
    file.Identity = "eve";
    Live live;
    live.Settings.Assign(file);
    EXPECT_FALSE(live.Settings.Values().SnapGrid);
    EXPECT_TRUE(live.Settings.Values().SnapEdges);
    EXPECT_TRUE(live.Settings.Values().SnapNotes);
    EXPECT_EQ(live.Settings.Values().GridX, 1);
    EXPECT_EQ(live.Settings.Values().Identity, "eve");

    live.Changes.clear();
    // Assigning the values already in force differs in no field, so nothing is announced.
    live.Settings.Assign(live.Settings.Values());
    EXPECT_TRUE(live.Changes.empty());
}

} // namespace
