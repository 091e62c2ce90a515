/*
 * Reads the simulated networks' settings and plays out one full-screen ad on ServicesPump.
 * FromSettings builds a config from defaults, the chosen mode and the per-network keys;
 * SimulatedAdCore pairs it with the random source for fill draws. RunSimulatedShow claims
 * AdsDisplay at once, opens the ad in a deferred step, then checks it every frame until it closes.
 * Both later steps first check that the ad still holds the display and stop without a callback if
 * it does not.
 */
#include "engine/services/AdsSimulation.h"

#include <charconv>
#include <cmath>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Settings.h"
#include "engine/services/ServicesPump.h"

namespace engine {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A duration setting in seconds: finite and not negative, else the default (logged).
double Seconds(const std::string& key, double def) {
    if (!Settings::Has(key)) return def;
    float v = Settings::GetFloat(key, static_cast<float>(def));
    if (!std::isfinite(v) || v < 0) {
        Log::Warningf("ads: {} must be a number of seconds of 0 or more; using {}", key, def);
        return def;
    }
    return v;
}

// Blank items are dropped, so "video, ,bonus" gives "video" and "bonus", and "," gives an empty
// list.
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        size_t comma = text.find(',');
        std::string_view item = Trim(text.substr(0, comma));
        if (!item.empty()) out.emplace_back(item);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return out;
}

}  // namespace

bool ParseFillRate(std::string_view text, double& rate) {
    text = Trim(text);
    if (text == "always") {
        rate = 1;
        return true;
    }
    if (text == "never") {
        rate = 0;
        return true;
    }
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end check refuses trailing text such as "0.5x", and !(v >= 0) also catches NaN, which
    // from_chars can parse. On failure rate is left untouched, so FromSettings keeps its default
    // of 1.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(v >= 0) || v > 1)
        return false;
    rate = v;
    return true;
}

SimulatedAdConfig SimulatedAdConfig::Instant() {
    SimulatedAdConfig c;
    c.loadDelay = 0;
    c.showDuration = 0;
    c.skipAfter = 0;
    return c;
}

SimulatedAdConfig SimulatedAdConfig::Never() {
    SimulatedAdConfig c;
    c.fillRate = 0;
    return c;
}

SimulatedAdConfig SimulatedAdConfig::FromSettings(std::string_view network) {
    const std::string p = "ads." + std::string(network) + ".";
    SimulatedAdConfig c;
    std::string mode = Settings::GetString("ads.mode", "simulated");
    // The instant and none modes ignore the fill, timing and viewer keys; seed, banner size and
    // placements below are read in every mode.
    if (mode == "instant") {
        c = Instant();
    } else if (mode == "none") {
        c = Never();
    } else {
        if (mode != "simulated")
            Log::Warningf("ads: unknown ads.mode \"{}\"; simulating with the ad settings", mode);
        std::string fill = Settings::GetString(p + "fill", "always");
        if (!ParseFillRate(fill, c.fillRate))
            Log::Warningf("ads: {}fill must be always, never or a chance from 0 to 1, not \"{}\"",
                          p, fill);
        c.loadDelay = Seconds(p + "load_delay", c.loadDelay);
        c.showDuration = Seconds(p + "show_duration", c.showDuration);
        c.skipAfter = Seconds(p + "skip_after", c.skipAfter);
        std::string viewer = Settings::GetString(p + "viewer", "watch");
        if (viewer == "skip")
            c.viewer = AdViewer::Skip;
        else if (viewer == "fail")
            c.viewer = AdViewer::Fail;
        else if (viewer != "watch")
            Log::Warningf("ads: {}viewer must be watch, skip or fail, not \"{}\"", p, viewer);
    }
    if (Settings::Has("ads.seed")) {
        c.seeded = true;
        // Going through uint32_t keeps a negative seed within 32 bits: -1 becomes 4294967295
        // instead of being sign-extended to 64 bits.
        c.seed = static_cast<uint64_t>(static_cast<uint32_t>(Settings::GetInt("ads.seed", 0)));
    }
    c.bannerWidth = std::max(1, Settings::GetInt(p + "banner_width", c.bannerWidth));
    c.bannerHeight = std::max(1, Settings::GetInt(p + "banner_height", c.bannerHeight));
    auto placements = SplitList(Settings::GetString(p + "placements", ""));
    // An empty list keeps the built-in placements.
    if (!placements.empty()) c.placements = std::move(placements);
    return c;
}

// random reads config, not the moved-from parameter c; this relies on config being declared before
// random in the struct, since members are initialised in that order.
SimulatedAdCore::SimulatedAdCore(SimulatedAdConfig c)
    : config(std::move(c)), random(config.seeded ? config.seed : std::random_device{}()) {}

bool SimulatedAdCore::DrawFill() {
    // Certain results return without a draw, so they do not advance the random sequence.
    if (config.fillRate >= 1) return true;
    if (config.fillRate <= 0) return false;
    return random.NextFloat(0.0f, 1.0f) < config.fillRate;
}

void RunSimulatedShow(const SimulatedAdConfig& config, std::string network, AdFormat format,
                      std::string unitId, SimulatedShowCallbacks cb) {
    auto& pump = ServicesPump::Get();
    // cb is captured by reference because this helper only runs before the function returns; the
    // queued task holds its own copy of cb.failed.
    auto fail = [&pump, &cb](std::string why) {
        pump.Next([failed = cb.failed, why] {
            if (failed) failed(why);
        });
    };
    if (config.viewer == AdViewer::Fail) return fail("the ad could not be shown");
    auto showing = std::make_shared<AdShowing>(std::move(network), format, std::move(unitId),
                                               config.showDuration, config.skipAfter);
    // The screen is claimed before the ad opens, so a second show requested in between is already
    // refused.
    if (!AdsDisplay::Begin(showing)) return fail("another ad is already showing");

    const AdViewer viewer = config.viewer;
    const double skipAfter = config.skipAfter;
    pump.Next([showing, cb, viewer, skipAfter] {
        if (AdsDisplay::Current() != showing) return;  // the display was reset meanwhile
        showing->MarkOpened(Time::realtimeSinceStartupAsDouble());
        if (cb.opened) cb.opened();
        AdPresenter* presenter = AdsDisplay::presenter();
        if (presenter) presenter->Present(showing);
        const bool presented = presenter != nullptr;

        ServicesPump::Get().EveryFrame([showing, cb, viewer, skipAfter, presented] {
            if (AdsDisplay::Current() != showing) return false;
            // The reward is granted once, and only if no close was requested by the frame that
            // sees the end. A tap at 4.99 s of a 5 s ad, seen at 5.01 s, earns nothing.
            if (showing->format() == AdFormat::Rewarded && !showing->rewardEarned() &&
                showing->reachedEnd() && !showing->closeRequested()) {
                showing->MarkRewarded();
                if (cb.rewarded) cb.rewarded();
            }
            bool close = showing->closeRequested();
            // With a presenter only Close() ends the ad, even past its duration. Without one the
            // viewer decides: with skipAfter 1 and a duration of 5, Skip closes on the first frame
            // at about 1 s, and an interstitial then reports completed as false.
            if (!presented) {
                close |= viewer == AdViewer::Skip
                             ? showing->elapsed() + AdShowing::kTimeSlack >= skipAfter
                             : showing->reachedEnd();
            }
            if (!close) return true;
            const bool completed = showing->format() == AdFormat::Rewarded ? showing->rewardEarned()
                                                                           : showing->reachedEnd();
            // The screen is released before the closed callback, so that callback can start
            // another show.
            AdsDisplay::End(*showing);
            // The presenter is looked up again, since it may have been replaced or removed while
            // the ad ran.
            if (presented)
                if (AdPresenter* p = AdsDisplay::presenter()) p->Dismiss(*showing);
            if (cb.closed) cb.closed(completed);
            return false;
        });
    });
}

}  // namespace engine
