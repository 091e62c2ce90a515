#pragma once
// ResultHooks: what the layers above the session add to the result panel, set once at start
// (the promotions library, ads_promo). Unset, the panel has no share button and offers no
// rating; tests set and clear them.
#include <functional>

namespace brindle {

class GameResult;

struct ResultHooks {
    // The share button's action; the button shows only while this is set.
    static inline std::function<void(GameResult&)> share;
    // A shown result with two or more stars, once its stars have grown in (or its rank has
    // run): offered once per showing, unless the panel's own offerRating is set.
    static inline std::function<void(GameResult&)> offerRating;
    // True while something the player answers or waits for is over the panel (the rating
    // prompt, a share being captured): the automatic continue waits until it is done.
    static inline std::function<bool()> holdsContinue;
};

}  // namespace brindle
