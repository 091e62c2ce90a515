#pragma once
// BannerArea: a layout element that keeps the bottom of the screen free for the banner.
//
// The ad mediation sets the class-level heightDevideWidth (the banner's height over its width;
// 0 while no banner shows). On the next frame every BannerArea copies it and resizes: with W
// the width of its canvas (canvas units), it becomes W × ratio tall (less its anchored
// height above the bottom), and every rectangle of listReposition has its bottom edge raised
// to W × ratio, so the screen's content ends above the banner.
//
// A screen lays itself out clear of the banner in one call: everything that can be tapped
// goes under the safe rectangle it returns (anything laid out against the bottom edge of it
// stays above the banner, and centred windows centre in the room that is left):
//
//   engine::RectTransform* safe = BannerArea::CreateSafeArea(canvas->transform());
//   button->transform()->SetParent(safe, false);
//
// Later pieces that must never overlap the banner (a cross-promotion strip) lay out in the
// same rectangle.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace brindle {

class BannerArea : public engine::Component {
public:
    static inline float heightDevideWidth = 0;  // banner height / width; 0: no banner
    static BannerArea* ins() { return ins_.get(); }

    static constexpr const char* SAFE_AREA_NAME = "SafeArea";

    // Under `canvas` (a root canvas or a rectangle stretched over one): a BannerArea strip
    // along the bottom edge and a rectangle over the rest that it keeps above the banner.
    // Returns that rectangle (named `name`).
    static engine::RectTransform* CreateSafeArea(engine::Transform* canvas,
                                                 std::string_view name = SAFE_AREA_NAME);

    float currentHeightDevideWidth = -1;  // the ratio this area was last sized for
    std::vector<engine::Ref<engine::RectTransform>> listReposition;

    void Show();
    void Hide();
    // The room the banner takes now, canvas units (0 before the first resize).
    float bannerHeight() const { return bannerHeight_; }

    void Awake() override;     // becomes ins and moves above its siblings
    void OnEnable() override;  // a screen shown again takes the banner's room at once
    void Update() override;

private:
    void Resize();
    float bannerHeight_ = 0;
    float canvasWidth_ = -1;  // the canvas width last sized for (a resized window re-lays out)
    static inline engine::Ref<BannerArea> ins_;
};

}  // namespace brindle
