#pragma once
// BallInfo: one cell of the ball store — the ball's picture in its tint, its price in
// diamonds, and its status: "Locked" with the price (not bought yet), nothing (bought or
// free), "Selected" (the ball in play). A tap selects the ball, buying it first when it is
// not bought yet and the balance covers its price; without enough diamonds nothing changes
// ("Not enough diamond!" goes to the log). Tapping the selected ball changes nothing.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "engine/render/Sprite.h"
#include "game/progress/StoreRules.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace brindle {

class StoreController;

class BallInfo : public engine::Component {
public:
    // ---- set by the builder ----
    engine::Ref<engine::Text> selectedText, priceText;
    engine::Ref<engine::Image> img;
    engine::Ref<engine::GameObject> priceObj;      // the price with its diamond
    engine::Ref<engine::GameObject> selectedMark;  // optional frame shown while selected
    engine::Ref<StoreController> store;            // set when the store builds the cell

    // ---- the ball ----
    int price = 0;
    int id = 0;
    BALL_STATUS status = LOCKED;

    void CheckWiring(engine::Wiring& w) const override;

    void selectBall();  // the cell's button
    // Fills the cell: the ball number, its price, its picture (tinted by the store), status.
    void setInfo(int id, int price, const engine::SpritePtr& sprite, BALL_STATUS status);
    void updateState(BALL_STATUS status);
};

}  // namespace brindle
