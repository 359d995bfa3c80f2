// The batched renderer's polygons: what of a shape a later opaque rectangle leaves showing
// is exactly the shape less the rectangle, in convex pieces that do not overlap, with
// texture coordinates that follow the shape; a cut point lies on its line and is the same
// from either side of a shared edge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/sdl/Shapes.h"

namespace enginetest {
namespace {
using engine::ShapePoint;
using engine::ShapeRect;

// The texture coordinates follow the position: u = x / 100, v = y / 50.
ShapePoint At(float x, float y) { return ShapePoint{x, y, x / 100, y / 50}; }

bool Inside(const ShapePoint* p, int n, float x, float y) {
    // Convex, either way round: the point is on one side of every edge.
    int sign = 0;
    for (int i = 0; i < n; ++i) {
        const ShapePoint& a = p[i];
        const ShapePoint& b = p[(i + 1) % n];
        const float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        if (std::abs(cross) < 1e-4f) continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

TEST(Shapes, WhatARectangleLeavesIsTheShapeLessTheRectangleInConvexPiecesThatDoNotOverlap) {
    const std::vector<ShapePoint> quad = {At(10, 10), At(90, 10), At(90, 70), At(10, 70)};
    const std::vector<ShapePoint> turned = {At(50, 5), At(95, 40), At(50, 75), At(5, 40)};
    const std::vector<ShapePoint> triangle = {At(0, 0), At(80, 10), At(20, 60)};
    struct Case {
        const char* name;
        const std::vector<ShapePoint>* shape;
        ShapeRect hider;
        size_t pieces;  // how many pieces are left
    };
    const Case cases[] = {
        {"apart", &quad, {100, 0, 120, 20}, 1},
        {"touching along an edge", &quad, {90, 10, 120, 70}, 1},
        {"a hole in the middle", &quad, {30, 30, 60, 50}, 4},
        {"over the left half", &quad, {0, 0, 50, 100}, 1},
        {"over a corner", &quad, {60, 50, 200, 200}, 2},
        {"covering it", &quad, {10, 10, 90, 70}, 0},
        {"a turned quad's middle", &turned, {40, 30, 60, 50}, 4},
        {"a triangle's corner", &triangle, {-10, -10, 30, 20}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ShapePoint> points;
        std::vector<int> counts;
        engine::SubtractRect(*c.shape, c.hider, points, counts);
        EXPECT_EQ(counts.size(), c.pieces);
        // Every sample point of the shape outside the rectangle is in exactly one piece,
        // and none inside the rectangle is in any.
        const std::vector<ShapePoint>& s = *c.shape;
        for (float y = -9.75f; y < 100; y += 1.5f)
            for (float x = -9.75f; x < 130; x += 1.5f) {
                const bool inShape = Inside(s.data(), static_cast<int>(s.size()), x, y);
                const bool hidden = x >= c.hider.x0 && x < c.hider.x1 && y >= c.hider.y0 && y < c.hider.y1;
                int in = 0;
                for (size_t k = 0, at = 0; k < counts.size(); at += static_cast<size_t>(counts[k]), ++k) {
                    ASSERT_GE(counts[k], 3);
                    in += Inside(points.data() + at, counts[k], x, y) ? 1 : 0;
                }
                ASSERT_EQ(in, inShape && !hidden ? 1 : 0) << "at " << x << ", " << y;
            }
        // The texture still follows the position at every cut point.
        for (const ShapePoint& p : points) {
            EXPECT_NEAR(p.u, p.x / 100, 1e-5f);
            EXPECT_NEAR(p.v, p.y / 50, 1e-5f);
        }
    }
}

TEST(Shapes, ACutPointLiesOnItsLineAndIsTheSameFromEitherSideOfASharedEdge) {
    // Two quads sharing the edge (62.57, 3.3) - (54.41, 91.1), which each runs the other
    // way, cut by the line y = 21.043 (where a cut from either end rounds differently).
    const std::vector<ShapePoint> left = {At(0, 0), At(62.57f, 3.3f), At(54.41f, 91.1f), At(0, 91.1f)};
    const std::vector<ShapePoint> right = {At(62.57f, 3.3f), At(99, 0), At(99, 91.1f), At(54.41f, 91.1f)};
    std::vector<ShapePoint> a, b;
    engine::ClipPolygon(left, 0, 1, 21.043f, a);
    engine::ClipPolygon(right, 0, 1, 21.043f, b);
    auto onEdge = [](const std::vector<ShapePoint>& p) {
        for (const ShapePoint& q : p)
            if (q.x > 1 && q.x < 98 && q.y == 21.043f) return q;
        return ShapePoint{-1, -1, 0, 0};
    };
    const ShapePoint ca = onEdge(a), cb = onEdge(b);
    EXPECT_EQ(ca.y, 21.043f);
    EXPECT_EQ(ca.x, cb.x);
    EXPECT_EQ(ca.u, cb.u);
    EXPECT_NEAR(engine::PolygonArea(a.data(), static_cast<int>(a.size())) +
                    engine::PolygonArea(b.data(), static_cast<int>(b.size())),
                99 * 21.043f - 99 * 3.3f / 2, 1e-2f);
    // Nothing left when the whole polygon is on the far side.
    engine::ClipPolygon(left, 0, 1, -1, a);
    EXPECT_TRUE(a.empty());
}

}  // namespace
}  // namespace enginetest
