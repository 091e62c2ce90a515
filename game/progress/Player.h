#pragma once
// Player: one leaderboard entry as the backend and the leaderboard service report it.
#include <string>

namespace brindle {

struct Player {
    int score = 0;
    std::string PlayerName;
    std::string PlayerId;
    std::string gsId;      // the backend's player id
    std::string socialId;  // the player's social-network account id
    int trophies = 0;
    std::string PlayerImageUrl;
    bool PlayerIsBot = false;
    bool IsCurrentUser = false;
    float randomNumber = 0;
    int rank = 0;

    Player() = default;
    // Copies the entry as shown on a board: trophies and the random tiebreak stay at their
    // defaults on the copy.
    Player(const Player& o)
        : score(o.score),
          PlayerName(o.PlayerName),
          PlayerId(o.PlayerId),
          gsId(o.gsId),
          socialId(o.socialId),
          PlayerImageUrl(o.PlayerImageUrl),
          PlayerIsBot(o.PlayerIsBot),
          IsCurrentUser(o.IsCurrentUser),
          rank(o.rank) {}
    Player& operator=(const Player&) = default;
};

}  // namespace brindle
