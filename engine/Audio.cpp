/*
 * Turns each source's calls into calls on the one backend the World holds, addressed by the
 * channel number the source takes in OnCreated. Before that channel_ is -1 and the device is left
 * alone, as it is when no backend is set.
 */
#include "engine/Audio.h"

#include <mutex>

#include "engine/GameObject.h"
#include "engine/Recorder.h"
#include "engine/World.h"

namespace engine {
// The device and the channel numbers belong to the engine's root: one per process.
void Audio::SetBackend(AudioBackend* backend) { World::Get().SetAudioBackend(backend); }
AudioBackend* Audio::backend() { return World::Get().audioBackend(); }
int Audio::AllocateChannel() { return World::Get().AllocateAudioChannel(); }

void Audio::Record(PlayedSound s) {
    if (Recorder* r = Recorder::Installed()) r->Played(std::move(s));
}

AudioSource::~AudioSource() {
    if (AudioBackend* device = Audio::backend(); device && channel_ >= 0) device->Stop(channel_);
}

void AudioSource::OnCreated() { channel_ = Audio::AllocateChannel(); }

void AudioSource::Start() {
    if (playOnAwake) Play();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    // The volume field stays as it was, so unmuting brings it back: at 0.8 the device gets 0, then
    // 0.8.
    if (AudioBackend* device = Audio::backend(); device && channel_ >= 0)
        device->SetVolume(channel_, mute_ ? 0.f : volume);
}

void AudioSource::Play() {
    // Recorded ahead of the device check, so a run without a backend still reports its sounds.
    Audio::Record({gameObject().name(), clip, pitch, volume, mute_});
    if (AudioBackend* device = Audio::backend(); device && channel_ >= 0)
        device->Play(channel_, clip, mute_ ? 0.f : volume, pitch, loop);
}

void AudioSource::Stop() {
    if (AudioBackend* device = Audio::backend(); device && channel_ >= 0) device->Stop(channel_);
}

bool AudioSource::isPlaying() const {
    AudioBackend* device = Audio::backend();
    return device && channel_ >= 0 && device->IsPlaying(channel_);
}

}  // namespace engine
