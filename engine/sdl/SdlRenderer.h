#pragma once
// Draws a DrawList with SDL_Renderer: sprites (tinted, rotated, filled, 9-sliced),
// plain rectangles and SDL_ttf text, letter-boxed into the window. Used by the window
// backend and, with SDL's offscreen driver, by the headless runner for screenshots.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/DrawList.h"

namespace engine {

class SdlRenderer {
public:
    // Creates the window (hidden when `visible` is false) and its renderer: the GPU one
    // when available, else the software one.
    static std::unique_ptr<SdlRenderer> Create(int width, int height, bool visible, const char* title);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void Draw(const DrawList& list);
    void Present();
    // Reads back what was last drawn and writes a PNG; false on failure.
    bool SaveScreenshot(const std::string& path);
    // The drawable size in pixels (differs from the window size on high-density screens).
    void OutputSize(int& w, int& h) const;
    void SetWindowSize(int w, int h);
    SDL_Window* window() const { return window_; }
    const char* rendererName() const;

private:
    SdlRenderer() = default;
    SDL_Texture* Texture(const std::string& resource);
    TTF_Font* Font(const std::string& resource, int pixelSize, FontStyle style);
    void DrawSprite(const SpriteCmd& s, float scale, float ox, float oy);
    void DrawText(const TextCmd& t, float scale, float ox, float oy);
    void FillQuad(float cx, float cy, float w, float h, float rotDeg, SDL_Color c);
    SDL_Texture* TextTexture(TTF_Font* font, const std::string& line, int outline, int& w, int& h);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unordered_map<std::string, SDL_Texture*> textures_;
    std::map<std::string, TTF_Font*> fonts_;
    struct CachedText {
        SDL_Texture* texture;
        int w, h;
        std::uint64_t lastUse;
    };
    std::unordered_map<std::string, CachedText> texts_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
