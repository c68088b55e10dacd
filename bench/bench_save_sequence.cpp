// The save sequence (TNotesSession::SaveEverything) with 1,024 open note windows: once with every
// text modified (1,024 note files, the settings and the index written) and once with nothing
// modified (the settings and the index only). The goal for the first case is below 100 ms.
// The program starts as it starts on a desktop (TVornApp::Start over a prepared program
// folder) on Qt's offscreen platform; the files go to a temporary folder.

#include "BenchServices.h"
#include "ManyNotes.h"
#include "app/UVornApp.h"
#include "note/UfrmNote.h"
#include "platform/UPlatform.h"
#include "platform/UQtDialogs.h"
#include "storage/UNoteFiles.h"
#include "storage/UTConfigurationManager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TWorld {
    QTemporaryDir Dir;
    std::string Folder;
    TBenchPrompt Prompt;
    TBenchScreens Screens;
    TBenchClock Clock;
    TQtDialogs Dialogs; // never opened here
    TQtDesktop Desktop;
    std::unique_ptr<TVornApp> App;
};

TWorld* World = nullptr;

void BM_SaveEverything_AllModified(benchmark::State& state) {
    TNotesSession& main = World->App->Session();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (TfrmNote* note : main.Notes()) {
            note->SetText(NoteText(note->NoteId(), round));
            note->SetModified(true);
        }
        state.ResumeTiming();
        main.SaveEverything();
    }
    for (const TfrmNote* note : main.Notes()) {
        if (note->IsModified()) {
            state.SkipWithError("a note is still marked as modified");
            break;
        }
    }
    state.counters["notes"] = static_cast<double>(main.Notes().size());
}
BENCHMARK(BM_SaveEverything_AllModified)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveEverything_NoneModified(benchmark::State& state) {
    TNotesSession& main = World->App->Session();
    for (TfrmNote* note : main.Notes())
        note->SetModified(false);
    for (auto _ : state)
        main.SaveEverything();
    state.counters["notes"] = static_cast<double>(main.Notes().size());
}
BENCHMARK(BM_SaveEverything_NoneModified)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char* argv[]) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);

    auto world = std::make_unique<TWorld>();
    if (!world->Dir.isValid()) {
        std::cerr << "no temporary folder\n";
        return EXIT_FAILURE;
    }
    world->Folder = world->Dir.path().toStdString() + "/";
    PrepareFolder(world->Folder);
    world->App = std::make_unique<TVornApp>(TServices{world->Prompt, world->Screens, world->Clock,
                                                      world->Dialogs, world->Desktop, world->Folder,
                                                      "", world->Folder, ""});
    if (!world->App->Start())
        return EXIT_FAILURE;
    if (static_cast<int>(world->App->Session().Notes().size()) != kNotes) {
        std::cerr << "expected " << kNotes << " open notes, have "
                  << world->App->Session().Notes().size() << "\n";
        return EXIT_FAILURE;
    }
    World = world.get();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    World = nullptr;
    return EXIT_SUCCESS;
}
