#pragma once
// GameSounds: the song list screen's and the ball store's sound holder. Two channels, effects
// (`audioSound`) and music (`audioMusic`), and their clips under "Audio/". The latest one made
// is GameSounds::ins(). On its first frame it applies the stored "music" and "sound" switches.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace brindle {

class BGMusic;

class GameSounds : public engine::Component {
public:
    static GameSounds* ins() { return ins_.get(); }

    engine::Ref<engine::AudioSource> audioSound;  // effects; made on the object when not set
    engine::Ref<engine::AudioSource> audioMusic;  // music; likewise
    using ClipPtr = std::shared_ptr<engine::AudioClip>;
    std::vector<ClipPtr> boxTrigger;  // "Audio/boxTrigger1"…"4"
    ClipPtr buttonClick, gameMusic, addBallMusic, gameOver, newSong;
    std::vector<ClipPtr> starResult;  // "Audio/starResult1"…"3", one per star
    engine::Ref<BGMusic> bgMusic;     // the melody played by button clicks

    void Awake() override;  // becomes ins(), loads the clips it has none of
    void Start() override;  // stored switches
    void OnDestroy() override;

    void setMusic(bool on);      // music channel volume 1 or 0
    void setSound(bool on);      // effects channel volume 1 or 0
    void playStarResult(int n);  // star clip n = 1…3, once; other n: nothing
    void playNewBallAdded();
    void playGameOver();
    void playNewSong();
    void playButtonClick();  // the melody's next notes, as "Audio/bgnote_<id>" one-shots
    void playGameMusic();    // stops the music channel
    void playMenuMusic() {}

private:
    void PlayOnce(const ClipPtr& clip);
    static inline engine::Ref<GameSounds> ins_;
};

}  // namespace brindle
