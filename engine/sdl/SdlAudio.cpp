#include "engine/sdl/SdlAudio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {
constexpr int kChannels = 32;
}

std::unique_ptr<SdlAudio> SdlAudio::Open() {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Write(std::string("no audio (") + SDL_GetError() + "), playing silently");
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Write(std::string("no audio device (") + Mix_GetError() + "), playing silently");
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    int freq = 0, channels = 0;
    Mix_QuerySpec(&freq, &a->format_, &channels);
    a->format_channels_ = channels;
    return a;
}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [k, m] : streams_)
        if (m) Mix_FreeMusic(m);
    for (auto& [k, c] : chunks_)
        if (c->chunk) Mix_FreeChunk(c->chunk);
    Mix_CloseAudio();
}

Mix_Chunk* SdlAudio::Chunk(const std::string& path, float pitch) {
    const int cents = static_cast<int>(std::lround(pitch * 100));
    const std::string key = path + "@" + std::to_string(cents);
    auto it = chunks_.find(key);
    if (it != chunks_.end()) return it->second->chunk;
    auto owned = std::make_unique<Owned>();
    if (cents == 100) {
        if (auto file = Resources::Resolve(path)) {
            owned->chunk = Mix_LoadWAV(file->c_str());
            if (!owned->chunk) Log::Warn("cannot load sound " + *file + ": " + Mix_GetError());
        } else {
            Log::Warn("missing sound " + path);
        }
    } else if (Mix_Chunk* base = Chunk(path, 1.f); base && format_ == AUDIO_S16SYS) {
        // Higher pitch = the same samples played faster: resample by linear interpolation.
        const int frameBytes = 2 * format_channels_;
        const size_t frames = base->alen / static_cast<Uint32>(frameBytes);
        const double step = cents / 100.0;
        const size_t outFrames = static_cast<size_t>(static_cast<double>(frames) / step);
        owned->buffer.resize(outFrames * static_cast<size_t>(frameBytes));
        const auto* in = reinterpret_cast<const Sint16*>(base->abuf);
        auto* out = reinterpret_cast<Sint16*>(owned->buffer.data());
        for (size_t f = 0; f < outFrames; ++f) {
            const double src = static_cast<double>(f) * step;
            const size_t i0 = std::min(static_cast<size_t>(src), frames - 1);
            const size_t i1 = std::min(i0 + 1, frames - 1);
            const double frac = src - static_cast<double>(i0);
            for (int c = 0; c < format_channels_; ++c) {
                const double v = in[i0 * format_channels_ + c] * (1 - frac) + in[i1 * format_channels_ + c] * frac;
                out[f * format_channels_ + c] = static_cast<Sint16>(v);
            }
        }
        owned->chunk = Mix_QuickLoad_RAW(owned->buffer.data(), static_cast<Uint32>(owned->buffer.size()));
    }
    Mix_Chunk* result = owned->chunk;
    chunks_[key] = std::move(owned);
    return result;
}

void SdlAudio::ForgetMissingSounds() {
    std::erase_if(chunks_, [](const auto& entry) { return entry.second->chunk == nullptr; });
}

void SdlAudio::Play(int channel, const std::string& path, float volume, float pitch, bool loop) {
    if (channel < 0 || channel >= kChannels) return;
    if (channel == streamChannel_) Stop(channel);
    // One looping clip at a time streams; any other is decoded into memory.
    if (loop && std::lround(pitch * 100) == 100 && (streamChannel_ < 0 || streamChannel_ == channel)) {
        auto it = streams_.find(path);
        if (it == streams_.end()) {
            Mix_Music* m = nullptr;
            if (auto file = Resources::Resolve(path)) m = Mix_LoadMUS(file->c_str());
            it = streams_.emplace(path, m).first;
        }
        if (it->second) {
            Mix_HaltChannel(channel);
            Mix_VolumeMusic(static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
            if (Mix_PlayMusic(it->second, -1) == 0) {
                streamChannel_ = channel;
                if (paused_) Mix_PauseMusic();
                return;
            }
        }
        // A clip SDL_mixer cannot stream is decoded whole, as before.
    }
    Mix_Chunk* chunk = Chunk(path, pitch);
    if (!chunk) return;
    Mix_HaltChannel(channel);
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void SdlAudio::Stop(int channel) {
    if (channel < 0 || channel >= kChannels) return;
    if (channel == streamChannel_) {
        Mix_HaltMusic();
        streamChannel_ = -1;
    }
    Mix_HaltChannel(channel);
}

void SdlAudio::SetVolume(int channel, float volume) {
    if (channel < 0 || channel >= kChannels) return;
    const int v = static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME);
    if (channel == streamChannel_) Mix_VolumeMusic(v);
    else Mix_Volume(channel, v);
}

void SdlAudio::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

bool SdlAudio::IsPlaying(int channel) const {
    if (channel < 0 || channel >= kChannels) return false;
    if (channel == streamChannel_) return Mix_PlayingMusic() != 0;
    return Mix_Playing(channel) != 0;
}

}  // namespace engine
