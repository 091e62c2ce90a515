#include "game/home/HighScoreLabel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/progress/GameStatic.h"
#include "game/util/StringUtilsText.h"

namespace brindle {

std::string HighScoreLabel::Caption(int best) {
    return std::string(PREFIX) + StringUtilsText::getNumberDot(best);
}

void HighScoreLabel::RefreshInfo(const std::string& newId) {
    id = newId;
    if (!text) {
        // A label of its own children first (the line may sit on a badge), else its own.
        for (auto* child : gameObject()->GetComponentsInChildren<engine::Text>(true))
            if (child->gameObject() != gameObject()) {
                text = child;
                break;
            }
        if (!text) text = GetComponent<engine::Text>();
    }
    int best = GameStatic::getHighScore(id);
    if (text) text->text = Caption(best);
    gameObject()->SetActive(best > 0);
}

}  // namespace brindle
