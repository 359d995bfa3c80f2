/*
 * Cuts convex polygons by half-planes and takes rectangles out of them. SubtractRect drives the
 * rest: it settles the disjoint and covered cases from a bounding box, then calls ClipPolygon
 * twice per rectangle side, once for the piece to keep and once for the remainder. PolygonArea
 * lets it drop slivers before they are appended.
 */
#include "engine/sdl/Shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {
bool Before(const ShapePoint& a, const ShapePoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// Pieces thinner than this hold no pixel centre worth a draw.
constexpr float kNoArea = 1e-3f;
}  // namespace

void ClipPolygon(const std::vector<ShapePoint>& in, float a, float b, float c, std::vector<ShapePoint>& out) {
    // `out` must not be the same vector as `in`, which this would empty before it is read.
    out.clear();
    const size_t n = in.size();
    if (n < 3) return;
    auto side = [&](const ShapePoint& p) { return a * p.x + b * p.y - c; };
    for (size_t i = 0; i < n; ++i) {
        const ShapePoint& p = in[i];
        const ShapePoint& q = in[(i + 1) % n];
        const float dp = side(p), dq = side(q);
        if (dp <= 0) out.push_back(p);
        // Both tests are strict, so a corner exactly on the line is pushed once above and adds no
        // second point here.
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
            // Cut from the edge's lesser end, so that the same edge run either way gives
            // the same point.
            const bool swap = Before(q, p);
            const ShapePoint& s = swap ? q : p;
            const ShapePoint& e = swap ? p : q;
            const float ds = swap ? dq : dp, de = swap ? dp : dq;
            // Cutting the edge (0,0)-(10,0) at x <= 4 gives ds = -4, de = 6 and t = 0.4, so x = 4.
            const float t = ds / (ds - de);
            ShapePoint m{s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t, s.u + (e.u - s.u) * t, s.v + (e.v - s.v) * t};
            if (b == 0) m.x = c / a;
            if (a == 0) m.y = c / b;
            out.push_back(m);
        }
    }
    if (out.size() < 3) out.clear();
}

float PolygonArea(const ShapePoint* p, int n) {
    float twice = 0;
    for (int i = 0; i < n; ++i) {
        const ShapePoint& a = p[i];
        const ShapePoint& b = p[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

void SubtractRect(const std::vector<ShapePoint>& in, const ShapeRect& r, std::vector<ShapePoint>& points,
                  std::vector<int>& counts) {
    if (in.size() < 3) return;
    ShapeRect box{in[0].x, in[0].y, in[0].x, in[0].y};
    for (const ShapePoint& p : in) {
        box.x0 = std::min(box.x0, p.x), box.x1 = std::max(box.x1, p.x);
        box.y0 = std::min(box.y0, p.y), box.y1 = std::max(box.y1, p.y);
    }
    auto keep = [&](const std::vector<ShapePoint>& piece) {
        if (piece.size() < 3 || PolygonArea(piece.data(), static_cast<int>(piece.size())) < kNoArea) return;
        points.insert(points.end(), piece.begin(), piece.end());
        counts.push_back(static_cast<int>(piece.size()));
    };
    if (r.empty() || box.x1 <= r.x0 || box.x0 >= r.x1 || box.y1 <= r.y0 || box.y0 >= r.y1) {
        keep(in);
        return;
    }
    if (box.x0 >= r.x0 && box.x1 <= r.x1 && box.y0 >= r.y0 && box.y1 <= r.y1) return;
    // Left of r, right of it, then above and below what lies between.
    std::vector<ShapePoint> rest = in, piece, next;
    // Each cut's own side becomes a piece and the opposite side goes on to the next cut, so pieces
    // never overlap. A 10 by 10 square at the origin less [2, 6) x [3, 5) leaves areas 20, 40, 12
    // and 20, which is 100 - 8.
    const struct { float a, b, c; } cuts[4] = {{1, 0, r.x0}, {-1, 0, -r.x1}, {0, 1, r.y0}, {0, -1, -r.y1}};
    for (const auto& cut : cuts) {
        ClipPolygon(rest, cut.a, cut.b, cut.c, piece);
        keep(piece);
        ClipPolygon(rest, -cut.a, -cut.b, -cut.c, next);
        std::swap(rest, next);
        if (rest.empty()) return;
    }
}

}  // namespace engine
