#pragma once
// SyncReport: how well the tiles agree with the sound, measured the way a player hears it.
// For every player tile it takes the chart time the player hears (the song's own clock less
// the player's audio offset, SessionClock::player) at which the tile's bottom crosses the tap line,
// interpolated between the two frames around the crossing, and compares it with the note's start
// plus the two delays (DELAY_TIME_PLAY_MUSIC + DELAY_TIME_CUSTOM_DEFAULT), the moment the tile is
// meant to be there.
//
// It also keeps the peak of the decoded song audio held at once (AudioClip::LoadedBytes) and
// of the pictures' pixels (Texture::SurfaceBytes + GpuBytes: the decoded pixels and the
// renderer's copies), and reads the process's peak memory from the system (VmHWM), so a run
// can say what it cost.
//
// Against the sound itself (the loopback device of a headless run): what is mixed is kept for
// the last two seconds, each sample stamped with the game time it is heard at (the frame that
// mixed it ends then). For every player tile that crossed the line, the song's own samples at
// the moment the tile stands for (the main and voice tracks summed, 2048 samples from the
// note's onset) are looked for in what was heard within 25 ms either side of the crossing, by
// normalised cross-correlation; the tile's crossing less the moment they were heard (less
// the player's audio offset) is its error against the sound: `heardErrors`. A crossing with
// nothing heard there (silence, no loopback) is not counted.
//
// Kept across scene loads; it follows whatever session is running.
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
}

namespace brindle {

class GameController;

class SyncReport : public engine::Component {
public:
    std::vector<double> errors;       // seconds, one per player tile that crossed the line
    std::vector<double> heardErrors;  // seconds, the same tiles against the sound heard
    int64_t peakPcmBytes = 0;
    int64_t peakTextureBytes = 0;

    static SyncReport* Install();

    double Rms() const;          // seconds; 0 without samples
    double MaxAbs() const;       // seconds
    double HeardRms() const;     // seconds; 0 without samples
    double HeardMaxAbs() const;  // seconds
    // Where `pattern` best matches `heard` (normalised cross-correlation), as the index of its
    // first sample, searched within `expected` ± maxLag; nullopt when the stretch there is
    // silent or does not fit in `heard`.
    static std::optional<int64_t> FindInHeard(std::span<const float> heard,
                                              std::span<const float> pattern, int64_t expected,
                                              int64_t maxLag);
    // Peak resident memory of this process in bytes (VmHWM), 0 when it cannot be read.
    static int64_t PeakMemoryBytes();
    // "sync: 412 tiles, rms 0.12 ms, max 0.40 ms; against the sound: 412 tiles, rms 0.30 ms,
    // max 0.90 ms; memory: peak 95.1 MB, song audio 35.2 MB, textures 20.1 MB".
    std::string Summary() const;
    // What is held now: "memory: peak 95.1 MB, song audio 35.2 MB, textures 20.1 MB (pixels
    // 0.3 MB, renderer 19.8 MB, 84 pictures)" (the debug console's "mem").
    static std::string MemoryNow();

    void LateUpdate() override;  // follows the running session

private:
    void AfterStep();
    void Listen();                        // takes what the loopback mixed since the last frame
    void MatchCrossings();                // the crossings whose sound has been heard
    double HeardAt(int64_t index) const;  // game time of a heard sample
    struct Crossing {
        double gameTime;     // unscaled, interpolated between the frames around it
        double clipSeconds;  // the moment of the song the tile stands for
        double offset;       // the player's audio offset then
        std::weak_ptr<engine::AudioClip> main, voice;
    };
    std::vector<Crossing> crossings_;
    bool listening_ = false;
    int frequency_ = 0;
    std::deque<float> heard_;  // mono, the last seconds mixed
    int64_t heardStart_ = 0;   // index of heard_[0] in all that was mixed
    struct Mark {
        int64_t end;  // samples mixed up to this frame
        double time;  // the frame's unscaled game time
    };
    std::deque<Mark> marks_;
    engine::Ref<GameController> session_;
    engine::EventToken token_;
    struct Last {
        float y;
        double t;
        double game;  // unscaled game time
    };
    std::unordered_map<int, Last> last_;  // by tile id, within the session
};

}  // namespace brindle
