#pragma once
// StoreController: the ball store panel, opened from the song list. A grid of ball cells
// (BallInfo), one per ball, each with its picture tinted in its colour, its price in
// diamonds and what it is to the player — "Locked" with its price, bought or free (no text),
// or "Selected" — and the diamond balance. A tap on a cell buys and / or selects that ball
// (BallInfo::selectBall); everything is stored at once. The chosen ball is the one that pops
// at the tap line in the session.
//
// Cells are built on the store's first frame (loadBallInfo), once per store object, each with
// its real status. The panel is made each time the song list's store button is pressed and
// removed again when it closes.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "engine/render/Sprite.h"

namespace engine {
class GameObject;
class GridLayoutGroup;
class Text;
class Transform;
}  // namespace engine

namespace brindle {

class BallInfo;

class StoreController : public engine::Component {
public:
    static constexpr const char* BALL_CELL_TEMPLATE = "BallCell";
    static constexpr const char* CELL_NAME_PREFIX = "BallSelected";  // + ball number

    // ---- content, set by the builder ----
    std::vector<engine::SpritePtr> ballsSprite;  // ball i uses entry i mod the list's size
    std::vector<engine::Color> ballsColor;       // likewise
    std::vector<int> ballsPrice;                 // diamonds; a ball past the end costs 0
    int numBall = 7;
    std::string cellTemplate = BALL_CELL_TEMPLATE;

    // ---- set by the builder ----
    engine::Ref<engine::Transform> ballContainer;  // the grid holding the cells
    engine::Ref<engine::GridLayoutGroup> gridLayout;
    engine::Ref<engine::Text> diamondText;      // the balance
    engine::Ref<engine::GameObject> container;  // what opening and closing show and hide

    void Awake() override;  // the game statics' store
    void Start() override;  // the cells, the balance
    void OnDestroy() override;
    void CheckWiring(engine::Wiring& w) const override;

    void showSelectedBallMenu();  // shown, the balance written
    void hideSelectedBallMenu();  // closed: the panel goes
    void updateDiamondNum(int n);
    // One cell per ball, named CELL_NAME_PREFIX + number, each showing its stored status.
    void loadBallInfo();

    BallInfo* CellOf(int id) const;  // by its name; null when there is none
    engine::SpritePtr SpriteOf(int id) const;
    engine::Color ColorOf(int id) const;
    int PriceOf(int id) const;

private:
    bool loaded_ = false;
};

}  // namespace brindle
