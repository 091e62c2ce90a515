#pragma once
// What the simulated ad networks do, and the settings that say so. Per network ("a" or "b"):
//
//   ads.mode            simulated (default) | instant (loads and shows take 0 s, always fill)
//                       | none (never fills): one switch for tests and demos
//   ads.<n>.fill        always (default) | never | a chance from 0 to 1 ("0.7"), drawn per load
//   ads.<n>.load_delay  seconds from Load to its report (default 1)
//   ads.<n>.show_duration  seconds a full-screen ad runs (default 5); a rewarded ad earns its
//                       reward when it reaches the end
//   ads.<n>.viewer      what the invisible viewer does when no presenter is plugged in:
//                       watch (default: to the end) | skip (closes it after skip_after) |
//                       fail (the show itself fails)
//   ads.<n>.skip_after  seconds; also when a presenter may offer the close button (default 1)
//   ads.seed            seed of the fill draws; unset: a different sequence every run
//   ads.a.banner_width, ads.a.banner_height   banner size in pixels (default 1080 x 168)
//   ads.b.placements    comma-separated placement ids (default "video,rewardedVideo"; the
//                       first is the default placement)
//
// Everything is reported through ServicesPump: on later frames, in real time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/services/AdsDisplay.h"

namespace engine {

enum class AdViewer { Watch, Skip, Fail };

struct SimulatedAdConfig {
    double fillRate = 1.0;      // chance that a load fills, 0..1
    double loadDelay = 1.0;     // seconds
    double showDuration = 5.0;  // seconds
    AdViewer viewer = AdViewer::Watch;
    double skipAfter = 1.0;  // seconds
    bool seeded = false;
    uint64_t seed = 0;
    int bannerWidth = 1080;  // pixels
    int bannerHeight = 168;
    std::vector<std::string> placements = {"video", "rewardedVideo"};

    static SimulatedAdConfig Instant();  // 0 s loads and shows, always fills
    static SimulatedAdConfig Never();    // never fills
    // From the settings above; network is "a" or "b". Bad values are logged and the default
    // is used.
    static SimulatedAdConfig FromSettings(std::string_view network);
};

// "always" → 1, "never" → 0, "0.25" → 0.25; none for anything else (or outside 0..1).
bool ParseFillRate(std::string_view text, double& rate);

// The state a network shares with the ads it made: its settings and its fill draws.
struct SimulatedAdCore {
    explicit SimulatedAdCore(SimulatedAdConfig c);
    SimulatedAdConfig config;
    Random random;
    bool DrawFill();
};

// One full-screen ad from Show to close, on the pump. Every callback runs on a later frame;
// the ad leaves AdsDisplay whatever happens to whoever asked for it.
struct SimulatedShowCallbacks {
    std::function<void()> opened;
    std::function<void()> rewarded;  // rewarded format, at the end of the ad
    // After `rewarded`, when it was. completed: watched to its end (for a rewarded ad: the
    // reward was earned), false when closed before it.
    std::function<void(bool completed)> closed;
    std::function<void(const std::string&)> failed;
};
void RunSimulatedShow(const SimulatedAdConfig& config, std::string network, AdFormat format,
                      std::string unitId, SimulatedShowCallbacks callbacks);

}  // namespace engine
