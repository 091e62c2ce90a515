#pragma once
// PlayerRankBoard: one leaderboard row: rank, player name, trophies.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace brindle {

class PlayerRankBoard : public engine::Component {
public:
    engine::Ref<engine::Text> rankNumber, rankName, trophyNumber;

    void setPlayerRankInfo(const std::string& playerName, int rank, int trophyNum);
    void setVisible(bool visible);
};

}  // namespace brindle
