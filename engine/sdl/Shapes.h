#pragma once
// Convex polygons for the batched renderer: the part of one on one side of a line, and
// the pieces of one outside a rectangle (what an opaque shape drawn later leaves showing).
// Points carry texture coordinates, interpolated along the edges they are cut from.
#include <vector>

namespace engine {

struct ShapePoint {
    float x = 0, y = 0;  // screen (or sprite) pixels
    float u = 0, v = 0;  // texture coordinates
};

// The half-open rectangle [x0, x1) x [y0, y1).
struct ShapeRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The part of the convex polygon `in` (points in order) where a*x + b*y <= c, into `out`
// (emptied first; fewer than three points when nothing is left). A point cut from an edge
// is the same whichever way the edge runs, so two polygons that share an edge are cut
// alike; on a line x = c/a or y = c/b it lies exactly on the line.
void ClipPolygon(const std::vector<ShapePoint>& in, float a, float b, float c, std::vector<ShapePoint>& out);

// Appends to `points` the pieces (at most four, all convex) of the convex polygon `in`
// that lie outside `r`, and the number of points of each to `counts`. A polygon that does
// not meet `r` comes back whole; one inside it leaves nothing.
void SubtractRect(const std::vector<ShapePoint>& in, const ShapeRect& r, std::vector<ShapePoint>& points,
                  std::vector<int>& counts);

// The area of a polygon (positive either way round).
float PolygonArea(const ShapePoint* p, int n);

}  // namespace engine
