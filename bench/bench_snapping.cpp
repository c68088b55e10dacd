// What one pointer move of a note drag or resize costs in snapping alone, with snapping to the
// other notes and to the screen edges on (the grid off), 1,024 registered notes and two
// monitors (drag_desktop.h). Goal: under 20 us per move. The goal is printed beside the
// figures, not enforced: this machine's timings vary from run to run.

#include "drag_desktop.h"

#include "note/UNoteSnapping.h"
#include "note/UTBoxController.h"
#include "note/qzScreenSnapper.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

constexpr double kGoalMicroseconds = 20;
// The dragged note is registered like the others, so the controller has to skip it.
constexpr int32_t kDraggedId = 1;
// Enough distinct moves that the path covers both monitors many times over.
constexpr int kPathLength = 8192;

class TBoxList : public IBoxRegistry {
public:
    TBoxList() {
        for (int i = 0; i < DragDesktop::kNotes; ++i)
            Boxes_.push_back(DragDesktop::NoteBox(i));
    }
    int GetBoxCount() const override { return static_cast<int>(Boxes_.size()); }
    TBox GetBox(int index) const override { return Boxes_[static_cast<size_t>(index)]; }

private:
    std::vector<TBox> Boxes_;
};

struct TScene {
    TSnapSettings Settings{false, true, true, 8, 8};
    TBoxList Boxes;
    TBoxController Controller{Boxes};
    TScreenSnapper Screen;
    std::vector<TPoint> Path;

    TScene() {
        Screen.Refresh(DragDesktop::Monitors());
        for (int step = 0; step < kPathLength; ++step)
            Path.push_back(DragDesktop::DragPlace(step));
    }
    TSnapTargets Targets() const { return {Settings, Controller, Screen}; }
};

const TScene& Scene() {
    static const TScene scene;
    return scene;
}

void ReportGoal(benchmark::State& state, double snappedMoves) {
    state.counters["goal_us"] = kGoalMicroseconds;
    // How often snapping changed the outcome, to show the path is not a snapping-free one.
    state.counters["snapped_%"] = 100 * snappedMoves / kPathLength;
    state.counters["notes"] = DragDesktop::kNotes;
}

void BM_SnappedPosition(benchmark::State& state) {
    const TScene& scene = Scene();
    const TSnapTargets targets = scene.Targets();
    const int32_t size = DragDesktop::kNoteSize;
    size_t step = 0;
    for (auto _ : state) {
        const TPoint& place = scene.Path[step];
        TPoint snapped = SnappedPosition(targets, kDraggedId, place.X, place.Y, size, size);
        benchmark::DoNotOptimize(snapped);
        step = step + 1 == scene.Path.size() ? 0 : step + 1;
    }
    double snappedMoves = 0;
    for (const TPoint& place : scene.Path)
        if (!(SnappedPosition(targets, kDraggedId, place.X, place.Y, size, size) == place))
            ++snappedMoves;
    ReportGoal(state, snappedMoves);
}
BENCHMARK(BM_SnappedPosition)->Unit(benchmark::kMicrosecond);

// A resize from the grip: the note stays where it is while its size follows the pointer. The
// note takes a new place from the path every 64 moves, as one gesture ends and another starts.
// Sizes stay above the smallest note, so that only snapping changes them.
constexpr int kMovesPerGesture = 64;

TSize SizeAt(int step) {
    return {DragDesktop::Bounce(int64_t{step} * 5, MinNoteWidth, 700),
            DragDesktop::Bounce(int64_t{step} * 3, MinNoteHeight, 500)};
}

void BM_SnappedSize(benchmark::State& state) {
    const TScene& scene = Scene();
    const TSnapTargets targets = scene.Targets();
    std::vector<TSize> sizes;
    for (int step = 0; step < kPathLength; ++step)
        sizes.push_back(SizeAt(step));
    size_t step = 0;
    for (auto _ : state) {
        const TPoint& place = scene.Path[step / kMovesPerGesture * kMovesPerGesture];
        const TSize& asked = sizes[step];
        TSize snapped =
            SnappedSize(targets, kDraggedId, place.X, place.Y, asked.Width, asked.Height);
        benchmark::DoNotOptimize(snapped);
        step = step + 1 == sizes.size() ? 0 : step + 1;
    }
    double snappedMoves = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const TPoint& place = scene.Path[i / kMovesPerGesture * kMovesPerGesture];
        const TSize& asked = sizes[i];
        if (!(SnappedSize(targets, kDraggedId, place.X, place.Y, asked.Width, asked.Height) ==
              asked))
            ++snappedMoves;
    }
    ReportGoal(state, snappedMoves);
}
BENCHMARK(BM_SnappedSize)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char* argv[]) {
    benchmark::AddCustomContext("goal", "under 20 us per move (SnappedPosition, SnappedSize)");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
