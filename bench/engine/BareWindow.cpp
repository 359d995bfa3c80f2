// The yardstick for the game's start and memory: a bare SDL2 + SDL_ttf program that
// opens the game's window (540 by 960, the same renderer flags), draws one line of text
// in the game's Latin font and exits. Whatever the game costs above this is the game's own.
//
//     bare_window [FONT] [--frames N]
//
// With --frames it presents N frames, paced to 60 a second as the game paces its own
// when the display does not wait, the line moving a pixel a frame so that every frame is
// drawn and rasterised anew: the baseline of a long session does the same number of
// presents as the game it is compared with.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const char* fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    long frames = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
            if (frames < 1) {
                std::fprintf(stderr, "bare window: --frames takes a number from 1\n");
                return 2;
            }
        } else {
            fontPath = argv[i];
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    TTF_Font* font = TTF_OpenFont(fontPath, 40);
    if (!renderer || !font) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Quorvel", SDL_Color{255, 255, 255, 255});
    SDL_Texture* texture = text ? SDL_CreateTextureFromSurface(renderer, text) : nullptr;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 frameTicks = frequency / 60;
    Uint64 next = SDL_GetPerformanceCounter();
    for (long f = 0; f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 24, 26, 48, 255);
        SDL_RenderClear(renderer);
        if (texture) {
            const int dy = static_cast<int>(f % 200) - 100;
            const SDL_Rect dst{(540 - text->w) / 2, (960 - text->h) / 2 + dy, text->w, text->h};
            SDL_RenderCopy(renderer, texture, nullptr, &dst);
        }
        SDL_RenderPresent(renderer);
        if (f + 1 == frames) break;
        next += frameTicks;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < next) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
        else next = now;
    }
    if (texture) SDL_DestroyTexture(texture);
    if (text) SDL_FreeSurface(text);
    TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
