#include "game/progress/ColorConfig.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/progress/GameConfig.h"

namespace brindle {
namespace {

// Sprite and world text of the object, each that is present.
void Paint(engine::GameObject* go, engine::Color color) {
    if (auto* sprite = go->GetComponent<engine::SpriteRenderer>()) sprite->color = color;
    if (auto* text = go->GetComponent<engine::TextMesh>()) text->color = color;
}

}  // namespace

void ColorConfig::Start() {
    engine::GameObject* go = gameObject();
    if (isMain) {
        Paint(go, GameConfig::mainColor);
    } else if (isButton) {
        if (auto* sprite = GetComponent<engine::SpriteRenderer>())
            sprite->color = GameConfig::buttonColor;
    } else if (isButtonUI) {
        // Interface images take uiButtonColor; the interface toolkit paints them.
    } else if (isBrighter) {
        Paint(go, GameConfig::brighterColor);
    } else if (isDarker) {
        Paint(go, GameConfig::darkerColor);
    }
}

}  // namespace brindle
