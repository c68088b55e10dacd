/*
 * Keeps four lists of monitor edge lines and pulls a window's position or size onto any edge
 * within SnapDistance pixels of it. Refresh fills the lists and must run before snapping, because
 * SnapPosition and SnapSize only read what it left there.
 */
#include "note/qzScreenSnapper.h"

#include <cstdint>

namespace {

// The bounds edge is always added and the work-area edge only when it differs. For example, bottom
// bounds 1080 with work area 1040 give two lines, while bounds 0 with work area 0 give one.
void AddEdge(std::vector<int32_t>& edges, int32_t bounds, int32_t workArea) {
    edges.push_back(bounds);
    if (workArea != bounds)
        edges.push_back(workArea);
}

} // namespace

// Clearing first means a monitor that has gone leaves no edges behind. Lines shared by several
// monitors are kept once per monitor.
void TScreenSnapper::Refresh(const std::vector<TMonitor>& monitors) {
    LeftEdges_.clear();
    TopEdges_.clear();
    RightEdges_.clear();
    BottomEdges_.clear();
    for (const TMonitor& monitor : monitors) {
        AddEdge(LeftEdges_, monitor.Bounds.Left, monitor.WorkArea.Left);
        AddEdge(RightEdges_, monitor.Bounds.Right, monitor.WorkArea.Right);
        AddEdge(TopEdges_, monitor.Bounds.Top, monitor.WorkArea.Top);
        AddEdge(BottomEdges_, monitor.Bounds.Bottom, monitor.WorkArea.Bottom);
    }
}

void TScreenSnapper::SnapPosition(int32_t& x, int32_t& y, int32_t width, int32_t height) const {
    for (const int32_t edge : LeftEdges_)
        if (IsNear(edge, x))
            x = edge;
    for (const int32_t edge : TopEdges_)
        if (IsNear(edge, y))
            y = edge;
    // The window's right side is x + width, computed in 64 bits so a window near INT32_MAX cannot
    // overflow. For example, x 1000, width 300 and edge 1305 are 5 apart, so x becomes 1005.
    for (const int32_t edge : RightEdges_)
        if (IsNear(edge, int64_t{x} + width))
            x = ClampToInt32(int64_t{edge} - width);
    for (const int32_t edge : BottomEdges_)
        if (IsNear(edge, int64_t{y} + height))
            y = ClampToInt32(int64_t{edge} - height);
}

// Left and top stay fixed and only the far sides move. For example, left 100, width 495 and edge
// 600 give width 500.
void TScreenSnapper::SnapSize(int32_t left, int32_t top, int32_t& width, int32_t& height) const {
    for (const int32_t edge : RightEdges_)
        if (IsNear(edge, int64_t{left} + width))
            width = ClampToInt32(int64_t{edge} - left);
    for (const int32_t edge : BottomEdges_)
        if (IsNear(edge, int64_t{top} + height))
            height = ClampToInt32(int64_t{edge} - top);
}
