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
// Kept across scene loads; it follows whatever session is running.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace brindle {

class GameController;

class SyncReport : public engine::Component {
public:
    std::vector<double> errors;  // seconds, one per player tile that crossed the line
    int64_t peakPcmBytes = 0;
    int64_t peakTextureBytes = 0;

    static SyncReport* Install();

    double Rms() const;     // seconds; 0 without samples
    double MaxAbs() const;  // seconds
    // Peak resident memory of this process in bytes (VmHWM), 0 when it cannot be read.
    static int64_t PeakMemoryBytes();
    // "sync: 412 tiles, rms 0.12 ms, max 0.40 ms; memory: peak 95.1 MB, song audio 35.2 MB,
    // textures 20.1 MB".
    std::string Summary() const;
    // What is held now: "memory: peak 95.1 MB, song audio 35.2 MB, textures 20.1 MB (pixels
    // 0.3 MB, renderer 19.8 MB, 84 pictures)" (the debug console's "mem").
    static std::string MemoryNow();

    void LateUpdate() override;  // follows the running session

private:
    void AfterStep();
    engine::Ref<GameController> session_;
    engine::EventToken token_;
    struct Last {
        float y;
        double t;
    };
    std::unordered_map<int, Last> last_;  // by tile id, within the session
};

}  // namespace brindle
