#pragma once
// The SDL_mixer audio backend: one mixer channel per engine channel, clips cached by
// path, pitch by resampling a clip once per distinct pitch. A looping clip at its own
// pitch (the music) is streamed as SDL_mixer's one music stream, decoded as it plays:
// decoded whole it would cost start-up tens of milliseconds and megabytes of memory.
// Without a sound device Open() fails and the game stays silent.
#include <SDL2/SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace engine {

class SdlAudio final : public AudioBackend {
public:
    static std::unique_ptr<SdlAudio> Open();
    ~SdlAudio() override;

    void Play(int channel, const std::string& path, float volume, float pitch, bool loop) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    bool IsPlaying(int channel) const override;
    // Holds every channel where it is (the window in the background) and lets it go on.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // The engine channel whose clip is streamed, or -1.
    int streamedChannel() const { return streamChannel_; }
    // Sounds whose files were missing are looked for again at their next play.
    void ForgetMissingSounds();

private:
    SdlAudio() = default;
    Mix_Chunk* Chunk(const std::string& path, float pitch);
    struct Owned {
        Mix_Chunk* chunk = nullptr;
        std::vector<Uint8> buffer;  // resampled audio owned here
    };
    std::map<std::string, std::unique_ptr<Owned>> chunks_;
    int format_channels_ = 2;
    Uint16 format_ = AUDIO_S16SYS;
    bool paused_ = false;
    // The streamed clip: which channel plays it, and the opened streams by path.
    int streamChannel_ = -1;
    std::map<std::string, Mix_Music*> streams_;
};

}  // namespace engine
