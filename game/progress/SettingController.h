#pragma once
// SettingController: the player's "show the opponent's tiles" switch ("isDisplayOpNote", an int
// flag, on when absent). Writes are left to the store's own flush (pause or quit).
namespace brindle {

class SettingController {
public:
    static bool isDisplayOpNote();
    static void setDisplayOpNote(bool on);

    // The player's audio offset, milliseconds, MIN_AUDIO_OFFSET_MS…MAX_AUDIO_OFFSET_MS: positive
    // when the sound reaches the player late (the tiles then meet the line that much later).
    static constexpr int MIN_AUDIO_OFFSET_MS = -300;
    static constexpr int MAX_AUDIO_OFFSET_MS = 300;
    static int audioOffsetMs();
    static void setAudioOffsetMs(int ms);  // clamped
};

}  // namespace brindle
