#pragma once
// The one player of all game sounds: a looping music channel and eight effect channels,
// each its own engine::AudioSource on a child object so effects never cut each other
// off. One per process, on the persistent object "SoundManager" the service set makes
// (game/services/Services.h), so music runs on across scene loads. The store's music and
// sound-effects switches mute the channels.
#include <string>

#include "engine/Audio.h"
#include "engine/Ref.h"
#include "engine/Component.h"

namespace SPP {
class Spp;
}

namespace Services {

class SoundManager : public engine::Component {
public:
    // The store of the two switches (it outlives this component); mutes the channels
    // from it. Called once by the service set, before any sound plays.
    void UseStore(SPP::Spp& store);

    void PlayMusic();  // only when not already playing
    void StopMusic();
    void PlayBtn();
    void PlayPlaceDice();
    void PlayMergDice();  // steps the pitch cycle 0.96 .. 1.20, then plays
    void PlayNewRecord();
    void PlayBomb();
    void PlayJet();
    void PlayLose();
    void PlayTimerTick();
    // Mute from the stored switches (Spp GetMusic / GetSoundEffects; 0 mutes).
    void SetMusicMute();
    void SetSoundEffectsMute();
    // A settings switch turned by the player: stored (Spp SetMusic / SetSoundEffects),
    // then applied as above.
    void SwitchMusic(bool isOn);
    void SwitchSoundEffects(bool isOn);

    // The pitch the next PlayMergDice sets, for tests and the runner.
    static float MergPitchFor(int mergPitchCount);
    int mergPitchCount() const { return _mergPitchCount; }

    // The channel sources in creation order (lose .. newRecord, then music).
    engine::AudioSource* Channel(int order) const;
    static constexpr int ChannelCount = 9;

    void OnCreated() override;

private:
    engine::Ref<engine::AudioSource> MakeChannel(const std::string& objectName, const std::string& clip, float volume,
                                                 bool loop);
    static void PlayOn(const engine::Ref<engine::AudioSource>& channel);

    engine::Ref<engine::AudioSource> _music;
    engine::Ref<engine::AudioSource> _lose;
    engine::Ref<engine::AudioSource> _bomb;
    engine::Ref<engine::AudioSource> _btn;
    engine::Ref<engine::AudioSource> _jet;
    engine::Ref<engine::AudioSource> _placeDice;
    engine::Ref<engine::AudioSource> _merg;
    engine::Ref<engine::AudioSource> _timerTick;
    engine::Ref<engine::AudioSource> _newRecord;
    int _mergPitchCount = 0;
    SPP::Spp* _store = nullptr;
};

}  // namespace Services
