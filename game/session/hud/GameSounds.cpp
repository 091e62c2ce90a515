/*
 * Loads sound clips by name and plays them as one-shots on an effects source, while the music
 * source is only muted, unmuted or stopped here. Awake has to come before any play call, since it
 * fills in the sources and clips that nobody assigned. Start then applies the stored music and
 * sound switches. Both switches also reach the audio manager when one exists, so the two stay in
 * step. A missing clip or source makes a play call silent.
 */
#include "game/session/hud/GameSounds.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/audio/AudioManager2.h"
#include "game/audio/BGMusic.h"
#include "game/progress/GameStatic.h"

namespace brindle {

namespace {
GameSounds::ClipPtr Clip(const std::string& name) {
    return engine::AudioClip::LoadResource("Audio/" + name);
}

// A list with any entry is kept as it is, so clips assigned beforehand win. Numbering starts at 1:
// "starResult" with 3 puts starResult1 to starResult3 at indexes 0 to 2.
void FillList(std::vector<GameSounds::ClipPtr>& list, const std::string& prefix, int count) {
    if (!list.empty()) return;
    for (int i = 1; i <= count; ++i) list.push_back(Clip(prefix + std::to_string(i)));
}
}  // namespace

void GameSounds::Awake() {
    ins_ = this;
    if (!audioSound) audioSound = gameObject()->AddComponent<engine::AudioSource>();
    if (!audioMusic) audioMusic = gameObject()->AddComponent<engine::AudioSource>();
    FillList(boxTrigger, "boxTrigger", 4);
    FillList(starResult, "starResult", 3);
    if (!buttonClick) buttonClick = Clip("buttonClick");
    if (!gameMusic) gameMusic = Clip("menu");
    if (!addBallMusic) addBallMusic = Clip("addBallMusic");
    if (!gameOver) gameOver = Clip("gameOver");
    if (!newSong) newSong = Clip("newSong");
}

void GameSounds::Start() {
    setMusic(GameStatic::isMusicEnale());
    setSound(GameStatic::isSoundEnale());
}

void GameSounds::OnDestroy() {
    // A newer holder may have taken over ins_ by now, so only the current one clears it.
    if (ins_.get() == this) ins_.Reset();
}

void GameSounds::setMusic(bool on) {
    if (audioMusic) audioMusic->SetVolume(on ? 1.0f : 0.0f);
    // One switch for all the game's music: the audio manager's channel follows it too.
    if (auto* audio = AudioManager2::Existing()) audio->SetMusicSwitch(on);
}

void GameSounds::setSound(bool on) {
    if (audioSound) audioSound->SetVolume(on ? 1.0f : 0.0f);
    if (auto* audio = AudioManager2::Existing()) audio->SetSoundSwitch(on);
}

void GameSounds::PlayOnce(const ClipPtr& clip) {
    if (clip && audioSound) audioSound->PlayOneShot(clip);
}

void GameSounds::playStarResult(int n) {
    if (n >= 1 && n <= static_cast<int>(starResult.size())) PlayOnce(starResult[n - 1]);
}

void GameSounds::playNewBallAdded() {
    PlayOnce(addBallMusic);
}

void GameSounds::playGameOver() {
    PlayOnce(gameOver);
}

void GameSounds::playNewSong() {
    PlayOnce(newSong);
}

void GameSounds::playButtonClick() {
    if (!bgMusic) {
        PlayOnce(buttonClick);  // no melody table: a plain click
        return;
    }
    // Each click moves the melody on, and all the notes returned for that step are started
    // together, so a chord sounds as overlapping one-shots.
    for (const BGMusicNote& note : bgMusic->playNextNote())
        PlayOnce(Clip("bgnote_" + std::to_string(note.note_id)));
}

void GameSounds::playGameMusic() {
    if (audioMusic) audioMusic->Stop();
}

}  // namespace brindle
