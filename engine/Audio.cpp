#include "engine/Audio.h"

#include <mutex>

#include "engine/GameObject.h"
#include "engine/Recorder.h"

namespace engine {
namespace {
AudioBackend* g_backend = nullptr;
int g_nextChannel = 0;
}  // namespace

void Audio::SetBackend(AudioBackend* backend) { g_backend = backend; }
AudioBackend* Audio::backend() { return g_backend; }
int Audio::AllocateChannel() { return g_nextChannel++; }

void Audio::Record(PlayedSound s) {
    if (Recorder* r = Recorder::Installed()) r->Played(std::move(s));
}

AudioSource::~AudioSource() {
    if (g_backend && channel_ >= 0) g_backend->Stop(channel_);
}

void AudioSource::OnCreated() { channel_ = Audio::AllocateChannel(); }

void AudioSource::Start() {
    if (playOnAwake) Play();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (g_backend && channel_ >= 0) g_backend->SetVolume(channel_, mute_ ? 0.f : volume);
}

void AudioSource::Play() {
    Audio::Record({gameObject().name(), clip, pitch, volume, mute_});
    if (g_backend && channel_ >= 0) g_backend->Play(channel_, clip, mute_ ? 0.f : volume, pitch, loop);
}

void AudioSource::Stop() {
    if (g_backend && channel_ >= 0) g_backend->Stop(channel_);
}

bool AudioSource::isPlaying() const { return g_backend && channel_ >= 0 && g_backend->IsPlaying(channel_); }

}  // namespace engine
