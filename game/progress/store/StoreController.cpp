/*
 * Runs the store panel from its first frame to its closing. Awake publishes the panel through
 * GameStatic, Start builds the cells and then shows the panel with the current balance, and
 * closing destroys the whole object. Cells are not kept in a list: they are found again by name
 * under the grid, so the naming in loadBallInfo and the lookup in CellOf have to agree.
 */
#include "game/progress/store/StoreController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/progress/GameStatic.h"
#include "game/progress/StoreRules.h"
#include "game/progress/store/BallInfo.h"

namespace brindle {

void StoreController::Awake() {
    GameStatic::storeController = this;
}

void StoreController::Start() {
    loadBallInfo();
    showSelectedBallMenu();  // made to be seen: the song list's store button made it
}

void StoreController::OnDestroy() {
    // Cleared only if it still points here, so that destroying an old panel cannot wipe the entry
    // of a newer one whose Awake has already run.
    if (GameStatic::storeController.get() == this) GameStatic::storeController.Reset();
}

void StoreController::CheckWiring(engine::Wiring& w) const {
    w.Require(ballContainer, "ballContainer");
    w.Require(gridLayout, "gridLayout");
    w.Require(diamondText, "diamondText");
    w.Require(container, "container");
}

void StoreController::showSelectedBallMenu() {
    if (auto* c = container.get()) c->SetActive(true);
    // The balance is read afresh on each showing; a purchase made while the panel is open arrives
    // through updateDiamondNum.
    updateDiamondNum(GameStatic::getNumDiamond());
}

void StoreController::hideSelectedBallMenu() {
    if (auto* c = container.get()) c->SetActive(false);
    // Made for one visit of the song list's store button: nothing is left behind.
    engine::Destroy(gameObject());
}

void StoreController::updateDiamondNum(int n) {
    if (auto* t = diamondText.get()) t->text = std::to_string(n);
}

void StoreController::loadBallInfo() {
    if (loaded_) return;
    // Set before the checks below, so a second call never adds another set of cells with the same
    // names, even when the first one stopped early.
    loaded_ = true;
    engine::Transform* grid = ballContainer.get();
    if (!grid) return;
    for (int i = 0; i < numBall; ++i) {
        engine::GameObject* go = engine::Templates::Instantiate(cellTemplate, grid);
        BallInfo* cell = go ? go->GetComponent<BallInfo>() : nullptr;
        // Every cell comes from the same template, so the first failure ends the loop; an object
        // without a BallInfo is removed again.
        if (!cell) {
            engine::Log::Error("StoreController: no ball cell template " + cellTemplate);
            if (go) engine::Destroy(go);
            return;
        }
        // This name is the key CellOf searches by: ball 3 is "BallSelected3".
        go->SetName(CELL_NAME_PREFIX + std::to_string(i));
        // Must come before setInfo, which asks the store for the ball's tint.
        cell->store = this;
        const int price = PriceOf(i);
        // Each cell as the player owns it: selected, bought or free, or still to buy.
        cell->setInfo(i, price, SpriteOf(i), StoreRules::StoredStatus(i, price));
    }
}

BallInfo* StoreController::CellOf(int id) const {
    engine::Transform* grid = ballContainer.get();
    if (!grid) return nullptr;
    engine::Transform* t = grid->Find(CELL_NAME_PREFIX + std::to_string(id));
    return t ? t->gameObject()->GetComponent<BallInfo>() : nullptr;
}

engine::SpritePtr StoreController::SpriteOf(int id) const {
    if (ballsSprite.empty()) return nullptr;
    const int n = static_cast<int>(ballsSprite.size());
    // The double modulo keeps the index valid for negative ids too: with 7 entries, id 9 gives 2
    // and id -1 gives (-1 + 7) % 7 = 6.
    return ballsSprite[static_cast<size_t>(((id % n) + n) % n)];
}

engine::Color StoreController::ColorOf(int id) const {
    if (ballsColor.empty()) return engine::Color::White();
    const int n = static_cast<int>(ballsColor.size());
    // Wraps by the colour list's own size, so colours and sprites may repeat at different lengths.
    return ballsColor[static_cast<size_t>(((id % n) + n) % n)];
}

int StoreController::PriceOf(int id) const {
    return StoreRules::PriceOf(ballsPrice, id);
}

}  // namespace brindle
