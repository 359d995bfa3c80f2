#pragma once
// Audio channels: a source with one clip, volume, pitch, mute and loop; Play restarts
// the clip. The backend mixes; without a sound device everything stays silent.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts (restarting) channel `channel` with the clip at `path`.
    virtual void Play(int channel, const std::string& path, float volume, float pitch, bool loop) = 0;
    virtual void Stop(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual bool IsPlaying(int channel) const = 0;
};

struct PlayedSound {
    std::string object;  // the source's object name
    std::string clip;
    float pitch = 1;
    float volume = 1;
    bool muted = false;
};

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(std::string clipPath) : clip(std::move(clipPath)) {}
    ~AudioSource() override;

    std::string clip;  // resource path such as "Sounds/merg"
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;

    bool mute() const { return mute_; }
    void SetMute(bool mute);
    void Play();
    void Stop();
    bool isPlaying() const;

    void OnCreated() override;
    void Start() override;

private:
    int channel_ = -1;
    bool mute_ = false;
};

class Audio {
public:
    static void SetBackend(AudioBackend* backend);  // not owned; nullptr = silent
    // Tells the installed recorder (engine/Recorder.h) of a Play.
    static void Record(PlayedSound s);
    static AudioBackend* backend();
    static int AllocateChannel();
};

}  // namespace engine
