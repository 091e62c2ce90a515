#pragma once
// The screen side of full-screen ads, shared by both ad networks:
//
//   AdShowing    one full-screen ad while it is up: which network, format and unit, how long it
//                runs, how far it is, whether its reward was earned; Close() is the player's tap
//                on its close button.
//   AdPresenter  what draws it (an overlay with a countdown and a close button). Plugged in by
//                the game; without one, an ad "shows" invisibly for its duration and the
//                simulated viewer decides how it ends.
//   AdsDisplay   "is an ad showing?" for everyone (the game pauses its music, guards touches),
//                and the one presenter. At most one full-screen ad is up at a time, across
//                networks: a second Show while one is up fails.
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace engine {

enum class AdFormat { Banner, Interstitial, Rewarded };
const char* AdFormatName(AdFormat f);

enum class AdPosition { Bottom, Top };

class AdShowing {
public:
    AdShowing(std::string network, AdFormat format, std::string unitId, double durationSeconds,
              double closableAfterSeconds);

    const std::string& network() const { return network_; }  // "NetworkA" / "NetworkB"
    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }    // ad unit id or placement id
    double duration() const { return duration_; }            // seconds of real time
    double closableAfter() const { return closableAfter_; }  // when to offer the close button
    double elapsed() const;                                  // seconds since it opened (0 before)
    double remaining() const;                                // seconds to its end, never below 0
    bool opened() const { return openedAt_ >= 0; }
    bool reachedEnd() const { return opened() && elapsed() + kTimeSlack >= duration_; }
    // Clock sums drift by a few ulps; a deadline met within this many seconds is met.
    static constexpr double kTimeSlack = 1e-6;
    bool rewardEarned() const { return rewardEarned_; }

    // The player closes the ad; the network reports the close on a later frame. Closing a
    // rewarded ad before its end forfeits the reward (a skip).
    void Close() { closeRequested_ = true; }
    bool closeRequested() const { return closeRequested_; }

    // Network side.
    void MarkOpened(double now) { openedAt_ = now; }
    void MarkRewarded() { rewardEarned_ = true; }

private:
    std::string network_;
    AdFormat format_;
    std::string unitId_;
    double duration_;
    double closableAfter_;
    double openedAt_ = -1;
    bool rewardEarned_ = false;
    bool closeRequested_ = false;
};

class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    // A full-screen ad opened: draw it until Dismiss. Call showing->Close() on the close tap.
    virtual void Present(const std::shared_ptr<AdShowing>& showing) = 0;
    virtual void Dismiss(const AdShowing& showing) = 0;
    // The banner appeared or went away (pixels; position at the screen's edge).
    virtual void BannerChanged(bool visible, AdPosition position, int widthPixels,
                               int heightPixels) {}
};

class AdsDisplay {
public:
    static bool IsShowing() { return current_ != nullptr; }
    static const std::shared_ptr<AdShowing>& Current() { return current_; }
    static void SetPresenter(std::shared_ptr<AdPresenter> p) { presenter_ = std::move(p); }
    static AdPresenter* presenter() { return presenter_.get(); }
    // Raised with true when a full-screen ad takes the screen and false when it leaves it.
    static inline Event<bool> onShowingChanged;

    // Network side. Begin is false when another ad holds the screen.
    static bool Begin(std::shared_ptr<AdShowing> showing);
    static void End(const AdShowing& showing);
    // Forgets the ad on screen and the presenter (tests; the engine shutting down).
    static void Reset();

private:
    static inline std::shared_ptr<AdShowing> current_;
    static inline std::shared_ptr<AdPresenter> presenter_;
};

}  // namespace engine
