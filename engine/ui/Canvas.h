#pragma once
// The portrait reference canvas (1080 by 1920 reference pixels) letter-boxed into the
// window. The scale factor is window pixels per reference pixel.
#include "engine/Math.h"

namespace engine {

class Canvas {
public:
    static void SetWindowSize(int width, int height);
    static float scaleFactor();
    static int windowWidth();
    static int windowHeight();
    // Window pixels to reference-canvas pixels (letter-box offsets removed) and back.
    static Vec2 WindowToCanvas(Vec2 window);
    static Vec2 CanvasToWindow(Vec2 canvas);
    static Vec2 offset();  // window pixels of the letter-box border (left, top)
};

}  // namespace engine
