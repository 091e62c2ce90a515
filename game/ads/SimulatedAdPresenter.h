#pragma once
// SimulatedAdPresenter: what a desktop player sees of the simulated ad networks. A full-screen
// ad is a dimmed screen with the game's panel on it: the network's name in the title band, a
// picture, a countdown ring with the seconds left, and a close button (an interstitial offers
// it once it may be closed; a rewarded video offers "Skip" until its end, which forfeits the
// reward, and the close button after it). The banner is a strip along its edge of the screen.
//
//   SimulatedAdPresenter::Install();   // once; AdsManager::Place() does it
//
// An ad that lasts 0 s (ads.mode "instant") closes itself as soon as it has paid its reward,
// so tests and demos run through every ad flow without a click.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/services/AdsDisplay.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace brindle {

class SimulatedAdPresenter : public engine::AdPresenter {
public:
    static constexpr int AD_CANVAS_ORDER = 950;      // above the loading overlay (900)
    static constexpr int BANNER_CANVAS_ORDER = 800;  // above the scenes and their popups

    // Plugs a presenter into the ad display unless one is plugged in already; returns the
    // one in place.
    static engine::AdPresenter* Install();

    void Present(const std::shared_ptr<engine::AdShowing>& showing) override;
    void Dismiss(const engine::AdShowing& showing) override;
    void BannerChanged(bool visible, engine::AdPosition position, int widthPixels,
                       int heightPixels) override;

    engine::GameObject* adScreen() const { return ad_.get(); }
    engine::GameObject* bannerStrip() const { return banner_.get(); }

private:
    engine::Ref<engine::GameObject> ad_;
    engine::Ref<engine::GameObject> banner_;
};

// The full-screen ad's view: keeps the countdown and the buttons up to date.
class AdScreenView : public engine::Component {
public:
    std::shared_ptr<engine::AdShowing> showing;
    engine::Ref<engine::Text> seconds;  // inside the ring
    engine::Ref<engine::Image> ring;    // radial fill: the share of the ad still to run
    engine::Ref<engine::Text> status;   // "Ad ends in 3 s", "Reward in 3 s", "Reward earned!"
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> skipButton;  // rewarded videos only

    void Update() override;
    void Refresh();  // the view for the ad's current time
};

// The banner strip: as tall as the banner's shape makes it at the canvas's width.
class BannerStripView : public engine::Component {
public:
    float heightOverWidth = 0;  // banner pixels: height / width
    void LateUpdate() override;
};

}  // namespace brindle
