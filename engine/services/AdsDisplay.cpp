/*
 * Keeps the one full-screen ad that holds the screen and works out its timing. A network claims
 * the screen with Begin and gives it up with End; both change the shared current_ before raising
 * onShowingChanged, so listeners already see the new state.
 */
#include "engine/services/AdsDisplay.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

const char* AdFormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    return "?";
}

AdShowing::AdShowing(std::string network, AdFormat format, std::string unitId,
                     double durationSeconds, double closableAfterSeconds)
    : network_(std::move(network)),
      format_(format),
      unitId_(std::move(unitId)),
      duration_(std::max(0.0, durationSeconds)),
      closableAfter_(std::max(0.0, closableAfterSeconds)) {}

double AdShowing::elapsed() const {
    // Before opening, elapsed is 0 and remaining is therefore the whole duration.
    if (!opened()) return 0;
    return std::max(0.0, Time::realtimeSinceStartupAsDouble() - openedAt_);
}

double AdShowing::remaining() const {
    return std::max(0.0, duration_ - elapsed());
}

bool AdsDisplay::Begin(std::shared_ptr<AdShowing> showing) {
    if (current_ || !showing) return false;
    current_ = std::move(showing);
    onShowingChanged.Raise(true);
    return true;
}

void AdsDisplay::End(const AdShowing& showing) {
    // Compared by address, so a late End from an ad that no longer holds the screen cannot remove
    // its successor.
    if (current_.get() != &showing) return;
    current_.reset();
    onShowingChanged.Raise(false);
}

void AdsDisplay::Reset() {
    current_.reset();
    presenter_.reset();
}

}  // namespace engine
