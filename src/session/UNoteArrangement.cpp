/*
 * Lays notes out in cells ArrangePitch apart. GetNotesBounds measures the box covering the notes.
 * ArrangeBlock centres a columns x rows block on that box, snaps its corner to the grid when
 * asked, and PlaceNotes assigns positions in row-major order. A cluster uses the smallest square
 * that fits the notes, while horizontal and vertical arrangements use one row or one column.
 * Arithmetic runs in 64 bits and is clamped back to int32.
 */
#include "session/UNoteArrangement.h"

#include "note/UNoteSnapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();

int32_t Clamped(int64_t value) {
    return static_cast<int32_t>(std::clamp(value, Int32Min, Int32Max));
}

// The block of `columns` x `rows` notes, centred on the notes' bounds and then snapped.
void ArrangeBlock(std::vector<TNotePlace>& notes, int32_t columns, int32_t rows, bool snap,
                  int32_t gridX, int32_t gridY) {
    // The block spans pitch * columns + 1, so 3 columns span 3 * ArrangePitch + 1.
    const int64_t width = int64_t{ArrangePitch} * columns + 1;
    const int64_t height = int64_t{ArrangePitch} * rows + 1;
    const TNotesBounds bounds = GetNotesBounds(notes);
    // Integer division truncates toward zero, also for negative sums.
    int32_t left = Clamped((int64_t{bounds.MinLeft} + bounds.MaxRight - width) / 2);
    int32_t top = Clamped((int64_t{bounds.MinTop} + bounds.MaxBottom - height) / 2);
    if (snap) {
        left = RoundToGrid(left, gridX);
        top = RoundToGrid(top, gridY);
    }
    PlaceNotes(notes, left, top, columns);
}

} // namespace

int32_t RoundToGrid(int32_t value, int32_t spacing) {
    // A spacing below 1 means no grid, so the value is returned unchanged.
    if (spacing < 1)
        return value;
    int64_t result = NearestGridLine(value, spacing);
    // The line beyond the coordinate range gives way to the last one inside it.
    if (result > Int32Max)
        result -= spacing;
    else if (result < Int32Min)
        result += spacing;
    return static_cast<int32_t>(result);
}

TNotesBounds GetNotesBounds(const std::vector<TNotePlace>& notes) {
    // Starting from the extremes lets the first note set every bound. An empty list keeps them
    // inverted, but the arrange functions return before measuring one.
    TNotesBounds bounds{2147483647, 2147483647, -2147483647, -2147483647};
    for (const TNotePlace& note : notes) {
        bounds.MinLeft = std::min(bounds.MinLeft, note.Left);
        bounds.MinTop = std::min(bounds.MinTop, note.Top);
        // A note's right edge is its Left plus one pitch, clamped so a note near the range's end
        // cannot overflow.
        bounds.MaxRight = std::max(bounds.MaxRight, Clamped(int64_t{note.Left} + ArrangePitch));
        bounds.MaxBottom = std::max(bounds.MaxBottom, Clamped(int64_t{note.Top} + ArrangePitch));
    }
    return bounds;
}

void PlaceNotes(std::vector<TNotePlace>& notes, int32_t left, int32_t top, int32_t columns) {
    if (columns < 1)
        return;
    for (size_t i = 0; i < notes.size(); ++i) {
        const auto index = static_cast<int64_t>(i);
        // Index 4 with 3 columns lands in column 1 of row 1, one pitch right of and one pitch
        // below the corner. The sum is int64, so it is clamped without overflowing.
        notes[i].Left = Clamped(left + index % columns * ArrangePitch);
        notes[i].Top = Clamped(top + index / columns * ArrangePitch);
    }
}

int32_t ClusterColumns(int32_t count) {
    if (count < 1)
        return 0;
    // The smallest c with c * c >= count, which is the integer part of sqrt(count - 1) + 1,
    // without trusting a floating-point root near perfect squares.
    auto columns = static_cast<int64_t>(std::sqrt(static_cast<double>(count)));
    // These loops correct the rounded root in both directions. For 10 the root gives 3; since 9 <
    // 10 it becomes 4, and 3 * 3 < 10 keeps it there.
    while (columns * columns < count)
        ++columns;
    while (columns > 1 && (columns - 1) * (columns - 1) >= count)
        --columns;
    return static_cast<int32_t>(columns);
}

int32_t ClusterRows(int32_t count) {
    if (count < 1)
        return 0;
    const int32_t columns = ClusterColumns(count);
    // Rounds up, so 10 notes in 4 columns take 3 rows.
    return (count + columns - 1) / columns;
}

void ArrangeInCluster(std::vector<TNotePlace>& notes, bool snap, int32_t gridX, int32_t gridY) {
    if (notes.empty())
        return;
    const auto count = static_cast<int32_t>(notes.size());
    // For example, 5 notes form 3 columns and 2 rows.
    ArrangeBlock(notes, ClusterColumns(count), ClusterRows(count), snap, gridX, gridY);
}

void ArrangeHorizontally(std::vector<TNotePlace>& notes, bool snap, int32_t gridX, int32_t gridY) {
    if (notes.empty())
        return;
    ArrangeBlock(notes, static_cast<int32_t>(notes.size()), 1, snap, gridX, gridY);
}

void ArrangeVertically(std::vector<TNotePlace>& notes, bool snap, int32_t gridX, int32_t gridY) {
    if (notes.empty())
        return;
    ArrangeBlock(notes, 1, static_cast<int32_t>(notes.size()), snap, gridX, gridY);
}
