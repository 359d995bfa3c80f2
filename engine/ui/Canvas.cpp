/*
 * Keeps the window size shared by the whole process and derives from it the scale and borders that
 * map window pixels to the canvas and back.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {
namespace {
int g_width = 540;
int g_height = 960;
}  // namespace

void Canvas::SetWindowSize(int width, int height) {
    // At least one pixel, so the scale is never zero when WindowToCanvas divides by it.
    g_width = std::max(width, 1);
    g_height = std::max(height, 1);
}

float Canvas::scaleFactor() {
    // The tighter side decides: 1000 by 960 gives 0.5, leaving borders of 230 left and right.
    return std::min(static_cast<float>(g_width) / kCanvasWidth, static_cast<float>(g_height) / kCanvasHeight);
}

int Canvas::windowWidth() { return g_width; }
int Canvas::windowHeight() { return g_height; }

Vec2 Canvas::offset() {
    const float s = scaleFactor();
    return {(static_cast<float>(g_width) - kCanvasWidth * s) / 2,
            (static_cast<float>(g_height) - kCanvasHeight * s) / 2};
}

Vec2 Canvas::WindowToCanvas(Vec2 window) { return (window - offset()) / scaleFactor(); }

Vec2 Canvas::CanvasToWindow(Vec2 canvas) { return canvas * scaleFactor() + offset(); }

}  // namespace engine
