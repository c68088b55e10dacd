#pragma once

// A program folder with 1,024 notes on a 1280 x 800 screen, for the benchmarks that start the
// program over it.

#include "BenchServices.h"
#include "storage/UNoteFiles.h"
#include "storage/UTConfigurationManager.h"

#include <QDir>

#include <string>

namespace {

constexpr int kNotes = 1024;
constexpr int kScreenWidth = TBenchScreens::DefaultWidth;
constexpr int kScreenHeight = TBenchScreens::DefaultHeight;

std::string NoteText(int id, int round) {
    return "Note " + std::to_string(id) + ", round " + std::to_string(round) +
           "\r\nBuy milk\r\nCall back";
}

// The program folder of a user with 1,024 notes: settings, note files and their index.
void PrepareFolder(const std::string& folder) {
    WriteBytes(folder + "vorn.ini", "[Strings]\r\nsIdentity=bench\r\n");
    const std::string notes = NotesFolder(folder);
    QDir().mkpath(QString::fromStdString(notes));
    TConfigurationManager index(folder + "vornnotes.xml", [] { return TNoteDefaults(); });
    for (int id = 1; id <= kNotes; ++id) {
        WriteBytes(NoteFileName(folder, id), NoteText(id, 0));
        TNoteConfig config;
        config.Id = id;
        config.Left = (id * 97) % (kScreenWidth - DefaultNoteSize);
        config.Top = (id * 61) % (kScreenHeight - DefaultNoteSize);
        index.Add(id, config);
    }
    index.Save();
}

} // namespace
