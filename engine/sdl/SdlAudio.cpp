/*
 * Plays the engine's channels through SDL_mixer, whose functions are called through the table
 * g_mix. Open fills that table and opens the device before an SdlAudio exists, so the methods can
 * rely on both. Play gives a looping clip at normal pitch the single music stream when that is
 * free, and otherwise plays a cached chunk on the mixer channel of the same number. streamChannel_
 * records who holds the stream, and Stop, SetVolume and IsPlaying consult it to choose between
 * music and channel calls.
 */
#include "engine/sdl/SdlAudio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {
// Channels 0 to 31 can play; the methods that take a channel ignore any other number.
constexpr int kChannels = 32;

// SDL_mixer's functions the backend calls. On the desktop SDL_mixer is loaded with the
// sound device rather than linked: it brings its codecs' libraries (FluidSynth with GLib,
// ModPlug, Opus, Vorbis, FLAC, MP3: about 3.5 MiB resident), which a machine without a
// sound device never needs, so they are let go again when the device cannot be opened.
#define QUORVEL_MIX_FUNCTIONS(X) \
    X(OpenAudio)                 \
    X(CloseAudio)                \
    X(AllocateChannels)          \
    X(QuerySpec)                 \
    X(HaltChannel)               \
    X(HaltMusic)                 \
    X(FreeMusic)                 \
    X(FreeChunk)                 \
    X(LoadWAV_RW)                \
    X(QuickLoad_RAW)             \
    X(LoadMUS)                   \
    X(VolumeMusic)               \
    X(PlayMusic)                 \
    X(PauseMusic)                \
    X(ResumeMusic)               \
    X(Volume)                    \
    X(PlayChannelTimed)          \
    X(Pause)                     \
    X(Resume)                    \
    X(PlayingMusic)              \
    X(Playing)                   \
    /* end */

struct MixerApi {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument names a member
#define QUORVEL_MIX_POINTER(name) decltype(&Mix_##name) name = nullptr;
    // decltype takes each signature from the header without using the function, so the table adds
    // no link dependency on SDL_mixer.
    QUORVEL_MIX_FUNCTIONS(QUORVEL_MIX_POINTER)
#undef QUORVEL_MIX_POINTER
};

MixerApi g_mix;
#ifndef __EMSCRIPTEN__
void* g_mixLibrary = nullptr;
#endif

// Fills g_mix; false (with the reason in SDL_GetError) when SDL_mixer cannot be had.
bool LoadMixer() {
#ifdef __EMSCRIPTEN__
#define QUORVEL_MIX_LINK(name) g_mix.name = &Mix_##name;
    QUORVEL_MIX_FUNCTIONS(QUORVEL_MIX_LINK)
#undef QUORVEL_MIX_LINK
    return true;
#else
    // The library stays loaded when an SdlAudio is destroyed, so a later Open reuses the filled
    // table.
    if (g_mixLibrary) return true;
    void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        SDL_SetError("%s", dlerror());
        return false;
    }
    // Filled aside and copied only when complete, so a failed lookup leaves g_mix untouched.
    MixerApi api;
    bool complete = true;
#define QUORVEL_MIX_SYMBOL(name)                                                  \
    api.name = reinterpret_cast<decltype(&Mix_##name)>(dlsym(lib, "Mix_" #name)); \
    complete = complete && api.name != nullptr;
    QUORVEL_MIX_FUNCTIONS(QUORVEL_MIX_SYMBOL)
#undef QUORVEL_MIX_SYMBOL
    if (!complete) {
        SDL_SetError("SDL_mixer lacks a function the game uses");
        dlclose(lib);
        return false;
    }
    g_mix = api;
    g_mixLibrary = lib;
    return true;
#endif
}

void UnloadMixer() {
#ifndef __EMSCRIPTEN__
    if (!g_mixLibrary) return;
    // Cleared before dlclose, since the pointers lead into the library being let go.
    g_mix = MixerApi{};
    dlclose(g_mixLibrary);
    g_mixLibrary = nullptr;
#endif
}
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open() {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Write(std::string("no audio (") + SDL_GetError() + "), playing silently");
        return nullptr;
    }
    if (!LoadMixer()) {
        Log::Write(std::string("no SDL_mixer (") + SDL_GetError() + "), playing silently");
        return nullptr;
    }
    if (g_mix.OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Write(std::string("no audio device (") + SDL_GetError() + "), playing silently");
        UnloadMixer();
        return nullptr;
    }
    g_mix.AllocateChannels(kChannels);
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    int freq = 0, channels = 0;
    // The device may have opened with another format or channel count; Chunk resamples by what is
    // reported here.
    g_mix.QuerySpec(&freq, &a->format_, &channels);
    a->format_channels_ = channels;
    return a;
}

SdlAudio::~SdlAudio() {
    // Playback stops before its audio is freed, and the device closes last. The buffers of
    // resampled chunks go after this body, with chunks_.
    g_mix.HaltChannel(-1);
    g_mix.HaltMusic();
    for (auto& [k, m] : streams_)
        if (m) g_mix.FreeMusic(m);
    for (auto& [k, c] : chunks_)
        if (c->chunk) g_mix.FreeChunk(c->chunk);
    g_mix.CloseAudio();
}

// Returns the clip at a pitch rounded to hundredths: 1.254 becomes 125 and the key ends in @125.
// Failures are cached as null, so they are not tried again until ForgetMissingSounds. The chunk
// stays owned by chunks_.
Mix_Chunk* SdlAudio::Chunk(const std::string& path, float pitch) {
    const int cents = static_cast<int>(std::lround(pitch * 100));
    const std::string key = path + "@" + std::to_string(cents);
    auto it = chunks_.find(key);
    if (it != chunks_.end()) return it->second->chunk;
    auto owned = std::make_unique<Owned>();
    if (cents == 100) {
        if (auto file = Resources::Resolve(path)) {
            owned->chunk = g_mix.LoadWAV_RW(SDL_RWFromFile(file->c_str(), "rb"), 1);
            if (!owned->chunk) Log::Warn("cannot load sound " + *file + ": " + SDL_GetError());
        } else {
            Log::Warn("missing sound " + path);
        }
    } else if (Mix_Chunk* base = Chunk(path, 1.f); base && format_ == AUDIO_S16SYS) {
        // Higher pitch = the same samples played faster: resample by linear interpolation.
        const int frameBytes = 2 * format_channels_;
        // A frame holds one sample per channel, 4 bytes in stereo: 4000 bytes are 1000 frames,
        // which pitch 1.25 turns into 800.
        const size_t frames = base->alen / static_cast<Uint32>(frameBytes);
        const double step = cents / 100.0;
        const size_t outFrames = static_cast<size_t>(static_cast<double>(frames) / step);
        owned->buffer.resize(outFrames * static_cast<size_t>(frameBytes));
        const auto* in = reinterpret_cast<const Sint16*>(base->abuf);
        auto* out = reinterpret_cast<Sint16*>(owned->buffer.data());
        for (size_t f = 0; f < outFrames; ++f) {
            // At pitch 1.5, output frame 1 reads position 1.5, halfway between input frames 1 and
            // 2. Past the end the last frame stands in for its missing neighbour.
            const double src = static_cast<double>(f) * step;
            const size_t i0 = std::min(static_cast<size_t>(src), frames - 1);
            const size_t i1 = std::min(i0 + 1, frames - 1);
            const double frac = src - static_cast<double>(i0);
            for (int c = 0; c < format_channels_; ++c) {
                const double v = in[i0 * format_channels_ + c] * (1 - frac) + in[i1 * format_channels_ + c] * frac;
                out[f * format_channels_ + c] = static_cast<Sint16>(v);
            }
        }
        // QuickLoad_RAW points at the samples instead of copying them, so buffer must stay
        // unchanged as long as the chunk lives. Moving the owning pointer into the map leaves it
        // in place.
        owned->chunk = g_mix.QuickLoad_RAW(owned->buffer.data(), static_cast<Uint32>(owned->buffer.size()));
    }
    Mix_Chunk* result = owned->chunk;
    chunks_[key] = std::move(owned);
    return result;
}

void SdlAudio::ForgetMissingSounds() {
    // Only null entries go, pitched ones included, so chunks that may be playing keep their
    // memory.
    std::erase_if(chunks_, [](const auto& entry) { return entry.second->chunk == nullptr; });
}

void SdlAudio::Play(int channel, const std::string& path, float volume, float pitch, bool loop) {
    if (channel < 0 || channel >= kChannels) return;
    // HaltChannel does not reach the music stream; without this it would play on under the new
    // clip.
    if (channel == streamChannel_) Stop(channel);
    // One looping clip at a time streams; any other is decoded into memory.
    if (loop && std::lround(pitch * 100) == 100 && (streamChannel_ < 0 || streamChannel_ == channel)) {
        auto it = streams_.find(path);
        if (it == streams_.end()) {
            Mix_Music* m = nullptr;
            if (auto file = Resources::Resolve(path)) m = g_mix.LoadMUS(file->c_str());
            it = streams_.emplace(path, m).first;
        }
        if (it->second) {
            g_mix.HaltChannel(channel);
            g_mix.VolumeMusic(static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
            if (g_mix.PlayMusic(it->second, -1) == 0) {
                streamChannel_ = channel;
                // PlayMusic starts unpaused, so a pause already in force is applied again.
                if (paused_) g_mix.PauseMusic();
                return;
            }
        }
        // A clip SDL_mixer cannot stream is decoded whole, as before.
    }
    Mix_Chunk* chunk = Chunk(path, pitch);
    if (!chunk) return;
    g_mix.HaltChannel(channel);
    // Volume is set on the channel, not the chunk, because other channels may share the cached
    // chunk. 0.5 becomes 64 of 128.
    g_mix.Volume(channel, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
    g_mix.PlayChannelTimed(channel, chunk, loop ? -1 : 0, -1);
}

void SdlAudio::Stop(int channel) {
    if (channel < 0 || channel >= kChannels) return;
    if (channel == streamChannel_) {
        g_mix.HaltMusic();
        // Gives up the stream, so the next looping clip can take it.
        streamChannel_ = -1;
    }
    g_mix.HaltChannel(channel);
}

void SdlAudio::SetVolume(int channel, float volume) {
    if (channel < 0 || channel >= kChannels) return;
    const int v = static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME);
    if (channel == streamChannel_) g_mix.VolumeMusic(v);
    else g_mix.Volume(channel, v);
}

void SdlAudio::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        // -1 addresses every mixer channel; the music is not among them and needs its own call.
        g_mix.Pause(-1);
        g_mix.PauseMusic();
    } else {
        g_mix.Resume(-1);
        g_mix.ResumeMusic();
    }
}

bool SdlAudio::IsPlaying(int channel) const {
    if (channel < 0 || channel >= kChannels) return false;
    // SDL_mixer counts a paused clip as playing, here and for channels.
    if (channel == streamChannel_) return g_mix.PlayingMusic() != 0;
    return g_mix.Playing(channel) != 0;
}

}  // namespace engine
