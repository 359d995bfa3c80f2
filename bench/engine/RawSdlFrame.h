#pragma once
// The baseline of the draw benchmark: a plain SDL program that draws a recorded frame the
// straightforward way, every sprite from its own texture with SDL_RenderCopyExF (a
// nine-sliced panel as its nine pieces and a filled sprite as the part it shows, both cut
// as the engine cuts them; a plain rectangle with SDL_RenderFillRectF; a text line, and
// its outline, as one texture made beforehand in the engine's face and hinting), with
// everything loaded before the first frame, so that it draws the engine's picture.
#include <SDL2/SDL.h>

#include <map>
#include <string>
#include <vector>

#include "engine/DrawList.h"

namespace bench {

class RawSdlFrame {
public:
    RawSdlFrame(SDL_Renderer* renderer, const engine::DrawList& list);
    ~RawSdlFrame();
    RawSdlFrame(const RawSdlFrame&) = delete;
    RawSdlFrame& operator=(const RawSdlFrame&) = delete;

    void Draw();
    int calls() const { return static_cast<int>(copies_.size()); }

private:
    struct Copy {
        SDL_Texture* texture;  // nullptr: a plain rectangle
        SDL_Rect src;
        SDL_FRect dst;
        double angle;
        SDL_Color color;
    };
    SDL_Texture* Load(const std::string& sprite);
    SDL_Renderer* renderer_;
    std::map<std::string, SDL_Texture*> textures_;
    std::vector<SDL_Texture*> texts_;
    std::vector<Copy> copies_;
    SDL_Color clear_{};
};

// Waits until the renderer has finished what it was given (reads one pixel back).
void FinishFrame(SDL_Renderer* renderer);

}  // namespace bench
