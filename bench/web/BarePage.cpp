// The yardstick for the game page's start: a bare SDL2 + SDL_ttf page built from the same
// web libraries, with the game's cut Latin face as its only data, that opens a canvas of
// the page's size, draws one line of text each frame and says when its first frame is on
// the canvas (Module.bareFirstFrameAt, ms since the page was asked for). What the game's
// first frame costs above this page is the game's own (tests/browser/first_frame.py).
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <emscripten.h>

#include <cstdio>

namespace {

struct Bare {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* text = nullptr;
    int w = 0, h = 0, textW = 0, textH = 0;
    long frames = 0;
};

// clang-format off
EM_JS(void, JsFirstFrame, (), { Module.bareFirstFrameAt = performance.now(); });
EM_JS(int, JsPageWidth, (), { return window.innerWidth; });
EM_JS(int, JsPageHeight, (), { return window.innerHeight; });
// clang-format on

void Frame(void* arg) {
    auto* bare = static_cast<Bare*>(arg);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(bare->renderer, 24, 26, 48, 255);
    SDL_RenderClear(bare->renderer);
    // The line moves a pixel a frame: every frame is drawn anew, as the game's splash is.
    const int dy = static_cast<int>(bare->frames % 200) - 100;
    const SDL_Rect dst{(bare->w - bare->textW) / 2, (bare->h - bare->textH) / 2 + dy, bare->textW, bare->textH};
    SDL_RenderCopy(bare->renderer, bare->text, nullptr, &dst);
    SDL_RenderPresent(bare->renderer);
    if (bare->frames++ == 0) JsFirstFrame();
}

}  // namespace

int main() {
    static Bare bare;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bare page: %s\n", SDL_GetError());
        return 1;
    }
    bare.w = JsPageWidth();
    bare.h = JsPageHeight();
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, bare.w, bare.h,
                                          SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    bare.renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    TTF_Font* font = TTF_OpenFont("/font.ttf", 40);
    if (!bare.renderer || !font) {
        std::fprintf(stderr, "bare page: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, "Quorvel", SDL_Color{255, 255, 255, 255});
    if (!line) {
        std::fprintf(stderr, "bare page: %s\n", TTF_GetError());
        return 1;
    }
    bare.text = SDL_CreateTextureFromSurface(bare.renderer, line);
    bare.textW = line->w;
    bare.textH = line->h;
    SDL_FreeSurface(line);
    emscripten_set_main_loop_arg(Frame, &bare, 0, 0);
    return 0;
}
