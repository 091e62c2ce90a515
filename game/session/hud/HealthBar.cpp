#include "game/session/hud/HealthBar.h"

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UITweens.h"
#include "game/progress/GameConfig.h"
#include "game/session/gameplay/Scoring.h"
#include "game/session/stage/MapData.h"

namespace brindle {

namespace {
// The portrait of a singer, or null when the stage has no such singer or picture.
engine::SpritePtr Portrait(const engine::Ref<Character>& who, bool defeated) {
    Character* c = who.get();
    if (!c) return nullptr;
    if (defeated && c->iconDie) return c->iconDie;
    return c->icon;
}

void SetPortrait(const engine::Ref<engine::Image>& image, engine::SpritePtr sprite) {
    if (!image || !sprite) return;
    image->SetSprite(std::move(sprite));
    image->SetEnabled(true);  // the template keeps it off until there is a face to show
}
}  // namespace

void HealthBar::Reset(MapData* stage) {
    mapData = stage;
    currentHealth = Scoring::StartHealth();
    UpdateBar();
}

void HealthBar::Increase(int n) {
    currentHealth = Scoring::HealthAfterIncrease(currentHealth, n);
    UpdateBar();
}

void HealthBar::Decrease(int n) {
    currentHealth = Scoring::HealthAfterDecrease(currentHealth, n);
    if (currentHealth <= 0) onDie.Raise();
    UpdateBar();
}

void HealthBar::UpdateBar() {
    const float share = Scoring::HealthBarShare(currentHealth);
    if (engine::Image* fill = fillImage.get()) {
        engine::Tweens::Kill(fill);  // a newer change retargets the bar from where it stands
        engine::DOFillAmount(fill, share, BAR_SECONDS);
    }
    if (engine::Slider* slider = iconSlider.get()) {
        engine::Tweens::Kill(slider);
        engine::DOValue(slider, 1 - share, BAR_SECONDS);
    }
    const Scoring::HealthIcons icons = Scoring::HealthIconRule(currentHealth);
    if (MapData* stage = mapData.get()) {
        SetPortrait(myIcon, Portrait(stage->myPlayer, icons.myDefeated));
        SetPortrait(opIcon, Portrait(stage->opPlayer, icons.opDefeated));
    }
}

void HealthBar::CheckWiring(engine::Wiring& w) const {
    w.Require(fillImage, "fillImage");
    w.Require(iconSlider, "iconSlider");
    w.Require(myIcon, "myIcon");
    w.Require(opIcon, "opIcon");
}

}  // namespace brindle
