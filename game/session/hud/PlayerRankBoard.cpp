/*
 * Writes a player's values into the row's texts, skipping those not set, and shows or hides the
 * row by switching its whole GameObject.
 */
#include "game/session/hud/PlayerRankBoard.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/util/CommonFunction.h"

namespace brindle {

void PlayerRankBoard::setPlayerRankInfo(const std::string& playerName, int rank, int trophyNum) {
    if (rankName) rankName->text = playerName;
    if (rankNumber) rankNumber->text = std::to_string(rank);
    if (trophyNumber) trophyNumber->text = CommonFunction::getNumberDot(trophyNum);
}

void PlayerRankBoard::setVisible(bool visible) {
    gameObject()->SetActive(visible);
}

}  // namespace brindle
