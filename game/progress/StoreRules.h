#pragma once
// The ball store's rules and the nickname's length, without a scene: what a ball costs, which
// status its cell shows, what buying and selecting one does to the stored balance, how
// diamonds are earned, and whether a typed nickname is long enough.
//
// Diamonds: one for every star a song earns the first time — a result whose stars beat the
// song's best pays the difference (GameStatic::saveResultStars), so replaying a song for the
// same stars pays nothing and every song is worth at most three.
//
// Buying (SelectBall): the ball is bought when it is not yet ("unlock_ball_" + number) and
// the balance ("num_diamond") covers its price, then selected ("ball_id"); every change of one
// choice is saved in one commit, so a crash never takes the diamonds without the ball.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace brindle {

// What a ball cell shows.
enum BALL_STATUS { LOCKED = 0, UNSELECTED = 1, SELECTED = 2 };

class StoreRules {
public:
    static constexpr int NUM_BALL = 7;         // balls in the store
    static constexpr int BALL_ART_COUNT = 10;  // pictures and tints; ball i uses i mod 10
    static constexpr int MAX_STARS = 3;
    static constexpr int NICKNAME_MIN_LENGTH = 5;   // letters
    static constexpr int NICKNAME_MAX_LENGTH = 20;  // letters

    // Prices of balls 0…NUM_BALL-1 in diamonds: two free ones, then dearer, all of them
    // within the diamonds the built-in songs can pay.
    static const std::vector<int>& DefaultBallPrices();
    // The tints that suit the light ball pictures.
    static const std::array<engine::Color, BALL_ART_COUNT>& DefaultBallColors();
    // Index into the picture and tint lists for ball `id` (id mod 10, never negative).
    static int ArtIndex(int id);
    // "art/balls/ball_" + ArtIndex(id).
    static std::string BallSpriteName(int id);

    // The price of ball `id` in `prices`; a ball past the end of the list (or a negative
    // price) costs 0.
    static int PriceOf(const std::vector<int>& prices, int id);
    // SELECTED for the selected ball, UNSELECTED for one bought or free, LOCKED otherwise.
    static BALL_STATUS StatusOf(int id, int price, int selectedId, bool bought);
    // StatusOf with the stored selection and purchases.
    static BALL_STATUS StoredStatus(int id, int price);

    enum class Choice {
        AlreadySelected,   // nothing changes
        NotEnoughDiamond,  // nothing changes
        Selected,          // a ball bought before, or free: the balance stays
        Bought,            // the price left the balance, the ball is now the player's
    };
    struct ChoiceResult {
        Choice choice = Choice::AlreadySelected;
        int balance = 0;   // the balance afterwards
        int previous = 0;  // the ball selected before
    };
    // The player taps ball `id` costing `price` (see the top of this file).
    static ChoiceResult SelectBall(int id, int price);

    // Diamonds a result of `stars` pays when the song's best was `oldBest`.
    static int DiamondsForStars(int oldBest, int stars);

    // A nickname (as StringUtils::CleanTypedText leaves it) of 5 to 20 letters.
    static bool IsNicknameLengthOk(std::string_view cleanName);
};

}  // namespace brindle
