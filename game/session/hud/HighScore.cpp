/*
 * Looks up the stored best for an id, writes it into a label found once and then kept, and shows
 * the object only while that best is above 0.
 */
#include "game/session/hud/HighScore.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/session/gameplay/Scoring.h"
#include "game/progress/GameStatic.h"

namespace brindle {

engine::Text* HighScore::Label() {
    if (!text) {
        for (auto* child : transform()->Children())
            if (auto* t = child->gameObject()->GetComponentInChildren<engine::Text>(true)) {
                text = t;
                break;
            }
        if (!text) text = GetComponent<engine::Text>();
    }
    return text.get();
}

void HighScore::Start() {
    // The argument is `id` itself, so RefreshInfo assigns the string to itself, which std::string
    // allows.
    RefreshInfo(id);
}

void HighScore::RefreshInfo(const std::string& newId) {
    id = newId;
    const int best = id.empty() ? 0 : GameStatic::getHighScore(id);
    if (engine::Text* label = Label()) label->text = Scoring::HighScoreText(best);
    gameObject()->SetActive(best > 0);
}

}  // namespace brindle
