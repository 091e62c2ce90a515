/*
 * Copies a configured colour onto the object's drawable components once, in Start, so a later
 * change to GameConfig's colours does not reach an object already painted.
 */
#include "game/progress/ColorConfig.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/progress/GameConfig.h"

namespace brindle {
namespace {

// Image, text and sprite of the object, each that is present.
void Paint(engine::GameObject* go, engine::Color color) {
    if (auto* image = go->GetComponent<engine::Image>()) image->color = color;
    if (auto* text = go->GetComponent<engine::Text>()) text->color = color;
    if (auto* text = go->GetComponent<engine::TextMesh>()) text->color = color;
    if (auto* sprite = go->GetComponent<engine::SpriteRenderer>()) sprite->color = color;
}

}  // namespace

void ColorConfig::Start() {
    engine::GameObject* go = gameObject();
    // isMain starts out true, so another flag counts only after isMain is cleared: with isMain and
    // isButton both set, mainColor is used.
    if (isMain) {
        Paint(go, GameConfig::mainColor);
    } else if (isButton) {
        // Without a sprite nothing is painted, and the flags further down are still not tried.
        if (auto* sprite = GetComponent<engine::SpriteRenderer>())
            sprite->color = GameConfig::buttonColor;
    } else if (isButtonUI) {
        if (auto* image = GetComponent<engine::Image>()) image->color = GameConfig::uiButtonColor;
    } else if (isBrighter) {
        Paint(go, GameConfig::brighterColor);
    } else if (isDarker) {
        Paint(go, GameConfig::darkerColor);
    }
}

}  // namespace brindle
