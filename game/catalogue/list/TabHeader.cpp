/*
 * Switches a marker between its two looks; Start also goes through setActive, so flag, objects and
 * label colour change together.
 */
#include "game/catalogue/list/TabHeader.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/progress/GameConfig.h"

namespace brindle {

void TabHeader::setActive(bool isActive) {
    active = isActive;
    // Each reference is checked separately, so a missing one skips only its own step.
    if (auto* on = objActive.get()) on->SetActive(isActive);
    if (auto* off = objInActive.get()) off->SetActive(!isActive);
    if (auto* label = text.get())
        label->color = isActive ? GameConfig::mainColor : engine::Color::White();
}

void TabHeader::CheckWiring(engine::Wiring& w) const {
    w.Require(objActive, "objActive");
    w.Require(objInActive, "objInActive");
}

}  // namespace brindle
