/*
 * Creates nine audio channels as child objects and plays, mutes and pitches them by name.
 * OnCreated must run before UseStore, because UseStore mutes channels that have to exist by then.
 * Each switch is written to the store first and the mute state is then read back from it, so store
 * and channels agree. A channel whose source is gone is skipped quietly.
 */
#include "game/services/SoundManager.h"

#include <algorithm>
#include <array>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/persistence/Spp.h"

namespace Services {

engine::Ref<engine::AudioSource> SoundManager::MakeChannel(const std::string& objectName, const std::string& clip,
                                                           float volume, bool loop) {
    engine::GameObject& child = engine::CreateObject(objectName, &gameObject());
    auto& source = child.AddComponent<engine::AudioSource>(clip);
    source.volume = volume;
    source.loop = loop;
    // Without this the clip could sound as soon as the channel is made, before UseStore has
    // applied the mute switches.
    source.playOnAwake = false;
    return engine::Ref<engine::AudioSource>(source);
}

void SoundManager::OnCreated() {
    _lose = MakeChannel("Lose", "Sounds/lose", 1.0f, false);
    _bomb = MakeChannel("Bomb", "Sounds/bomb", 1.0f, false);
    _btn = MakeChannel("Btn", "Sounds/btn", 0.3f, false);
    _jet = MakeChannel("Jet", "Sounds/jet", 1.0f, false);
    _placeDice = MakeChannel("Place Dice", "Sounds/placeDice", 0.3f, false);
    _merg = MakeChannel("Merg Dice", "Sounds/merg", 1.0f, false);
    _timerTick = MakeChannel("Timer Tick", "Sounds/timerTick", 1.0f, false);
    _newRecord = MakeChannel("New Record", "Sounds/newRecord", 1.0f, false);
    _music = MakeChannel("Music", "Sounds/music", 1.0f, true);
}

void SoundManager::UseStore(SPP::Spp& store) {
    _store = &store;
    SetMusicMute();
    SetSoundEffectsMute();
}

// The list must hold ChannelCount entries with music last, since SetSoundEffectsMute relies on
// that position. A missing entry would be a null pointer, and the call to Get would crash on it.
// The result is null for an order outside 0 to 8 or when the source is gone.
engine::AudioSource* SoundManager::Channel(int order) const {
    const std::array<const engine::Ref<engine::AudioSource>*, ChannelCount> all = {
        &_lose, &_bomb, &_btn, &_jet, &_placeDice, &_merg, &_timerTick, &_newRecord, &_music};
    if (order < 0 || order >= ChannelCount) return nullptr;
    return all[static_cast<std::size_t>(order)]->Get();
}

void SoundManager::PlayOn(const engine::Ref<engine::AudioSource>& channel) {
    if (auto* source = channel.Get()) source->Play();
}

void SoundManager::PlayMusic() {
    auto* music = _music.Get();
    // Asking again while the music runs leaves it where it is instead of calling Play a second
    // time.
    if (!music || music->isPlaying()) return;
    music->Play();
}

void SoundManager::StopMusic() {
    if (auto* music = _music.Get()) music->Stop();
}

void SoundManager::PlayBtn() { PlayOn(_btn); }
void SoundManager::PlayPlaceDice() { PlayOn(_placeDice); }
void SoundManager::PlayNewRecord() { PlayOn(_newRecord); }
void SoundManager::PlayBomb() { PlayOn(_bomb); }
void SoundManager::PlayJet() { PlayOn(_jet); }
void SoundManager::PlayLose() { PlayOn(_lose); }
void SoundManager::PlayTimerTick() { PlayOn(_timerTick); }

// Maps a count to a pitch in steps of 0.04. Counts below 0 give 0.96 and counts above 6 give 1.20,
// so the index stays inside the table.
float SoundManager::MergPitchFor(int mergPitchCount) {
    static constexpr std::array<float, 7> kPitch = {0.96f, 1.00f, 1.04f, 1.08f, 1.12f, 1.16f, 1.20f};
    if (mergPitchCount < 0) mergPitchCount = 0;
    return kPitch[static_cast<std::size_t>(std::min(mergPitchCount, 6))];
}

void SoundManager::PlayMergDice() {
    const float pitch = MergPitchFor(_mergPitchCount);
    // The count wraps after 6: seven calls in a row play 0.96 up to 1.20 and the eighth plays 0.96
    // again. It advances even when the channel is gone.
    _mergPitchCount = _mergPitchCount >= 6 ? 0 : _mergPitchCount + 1;
    if (auto* merg = _merg.Get()) {
        merg->pitch = pitch;
        merg->Play();
    }
}

void SoundManager::SetMusicMute() {
    if (auto* music = _music.Get(); music && _store) music->SetMute(_store->GetMusic() == 0);
}

void SoundManager::SetSoundEffectsMute() {
    if (!_store) return;
    const bool mute = _store->GetSoundEffects() == 0;
    // Stops one short of ChannelCount to leave out the music channel, which has its own switch.
    for (int i = 0; i < ChannelCount - 1; ++i)
        if (auto* source = Channel(i)) source->SetMute(mute);
}

void SoundManager::SwitchMusic(bool isOn) {
    // The store must change before the mute call, which reads the switch back from it. With no
    // store set, the whole call has no effect.
    if (_store) _store->SetMusic(isOn);
    SetMusicMute();
}

void SoundManager::SwitchSoundEffects(bool isOn) {
    if (_store) _store->SetSoundEffects(isOn);
    SetSoundEffectsMute();
}

}  // namespace Services
