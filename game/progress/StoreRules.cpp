/*
 * Works out ball prices, cell statuses and star rewards, and carries out the choice of a ball.
 * Most functions depend on their arguments alone, while StoredStatus and SelectBall fetch the
 * selection, purchases and balance through GameStatic. Only SelectBall writes to the store, and it
 * finishes its checks before the first write.
 */
#include "game/progress/StoreRules.h"

#include <algorithm>

#include "engine/io/Prefs.h"
#include "game/progress/GameStatic.h"
#include "game/progress/PrefKeys.h"
#include "game/util/StringUtils.h"

namespace brindle {

const std::vector<int>& StoreRules::DefaultBallPrices() {
    // The prices add up to 54 diamonds, which at three per song takes 18 songs with full stars.
    static const std::vector<int> prices = {0, 0, 3, 6, 10, 15, 20};
    return prices;
}

const std::array<engine::Color, StoreRules::BALL_ART_COUNT>& StoreRules::DefaultBallColors() {
    using engine::Color;
    static const std::array<Color, BALL_ART_COUNT> colors = {
        Color::FromBytes(0xff, 0xff, 0xff), Color::FromBytes(0xff, 0x3d, 0x9a),
        Color::FromBytes(0x19, 0xc3, 0xff), Color::FromBytes(0x7e, 0xe2, 0x3a),
        Color::FromBytes(0xff, 0xb3, 0x19), Color::FromBytes(0xa4, 0x5c, 0xff),
        Color::FromBytes(0xff, 0x7a, 0x59), Color::FromBytes(0x42, 0xd7, 0x7d),
        Color::FromBytes(0xff, 0xd2, 0x3f), Color::FromBytes(0x5e, 0xe0, 0xff),
    };
    return colors;
}

int StoreRules::ArtIndex(int id) {
    // In C++ the remainder keeps the sign of the dividend, hence the second step: -3 gives -3,
    // then 7, while 13 gives 3.
    return ((id % BALL_ART_COUNT) + BALL_ART_COUNT) % BALL_ART_COUNT;
}

std::string StoreRules::BallSpriteName(int id) {
    return "art/balls/ball_" + std::to_string(ArtIndex(id));
}

int StoreRules::PriceOf(const std::vector<int>& prices, int id) {
    if (id < 0 || static_cast<size_t>(id) >= prices.size()) return 0;
    return std::max(0, prices[static_cast<size_t>(id)]);
}

BALL_STATUS StoreRules::StatusOf(int id, int price, int selectedId, bool bought) {
    // Selection is tested first, so the selected ball shows as SELECTED even if it has a price and
    // was never bought.
    if (id == selectedId) return SELECTED;
    if (bought || price <= 0) return UNSELECTED;
    return LOCKED;
}

BALL_STATUS StoreRules::StoredStatus(int id, int price) {
    return StatusOf(id, price, GameStatic::getBallSelected(), GameStatic::isUnlockBall(id));
}

StoreRules::ChoiceResult StoreRules::SelectBall(int id, int price) {
    using engine::Prefs;
    ChoiceResult r;
    r.previous = GameStatic::getBallSelected();
    r.balance = GameStatic::getNumDiamond();
    if (id == r.previous) return r;  // AlreadySelected
    price = std::max(0, price);
    r.choice = Choice::Selected;
    // A free ball is selected without a purchase flag, so it would count as not bought if its
    // price later rose above 0.
    if (!GameStatic::isUnlockBall(id) && price > 0) {
        // Returning here leaves the store untouched. A balance of 12 against a price of 10 goes on
        // and leaves 2; a balance of 9 stops.
        if (r.balance < price) {
            r.choice = Choice::NotEnoughDiamond;
            return r;
        }
        r.balance -= price;
        r.choice = Choice::Bought;
        Prefs::SetInt(PrefKeys::NUM_DIAMOND, r.balance);
        Prefs::SetInt(std::string(PrefKeys::UNLOCK_BALL) + std::to_string(id), 1);
    }
    Prefs::SetInt(PrefKeys::BALL_ID, id);
    Prefs::Save();  // one commit for the balance, the purchase and the choice
    return r;
}

int StoreRules::DiamondsForStars(int oldBest, int stars) {
    // Both inputs are brought into range first: 5 stars count as 3, and a negative best counts as
    // 0. A best of 2 followed by 3 stars pays 1; a worse result pays 0.
    stars = std::clamp(stars, 0, MAX_STARS);
    return std::max(0, stars - std::max(0, oldBest));
}

bool StoreRules::IsNicknameLengthOk(std::string_view cleanName) {
    // CountCharacters is used because size() would count bytes; both limits are inclusive.
    const int n = StringUtils::CountCharacters(cleanName);
    return n >= NICKNAME_MIN_LENGTH && n <= NICKNAME_MAX_LENGTH;
}

}  // namespace brindle
