#pragma once
// BannerArea: a layout element that keeps the bottom of the screen free for the banner.
//
// The ad mediation sets the class-level heightDevideWidth (the banner's height over its width;
// 0 while no banner shows). On the next frame every BannerArea copies it and resizes: with W
// the width of its canvas (canvas units), it becomes W × ratio tall (less its anchored
// height above the bottom), and every rectangle of listReposition has its bottom edge raised
// to W × ratio, so the screen's content ends above the banner.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

namespace brindle {

class BannerArea : public engine::Component {
public:
    static inline float heightDevideWidth = 0;  // banner height / width; 0: no banner
    static BannerArea* ins() { return ins_.get(); }

    float currentHeightDevideWidth = -1;  // the ratio this area was last sized for
    std::vector<engine::Ref<engine::RectTransform>> listReposition;

    void Show();
    void Hide();
    // The room the banner takes now, canvas units (0 before the first resize).
    float bannerHeight() const { return bannerHeight_; }

    void Awake() override;  // becomes ins and moves above its siblings
    void Update() override;

private:
    float bannerHeight_ = 0;
    static inline engine::Ref<BannerArea> ins_;
};

}  // namespace brindle
