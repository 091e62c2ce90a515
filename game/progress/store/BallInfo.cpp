/*
 * Fills one store cell and turns a tap on it into a purchase or a selection. The decision and the
 * balance belong to StoreRules::SelectBall; this code only carries its result to the screen: the
 * new balance to the store panel, and the changed status to this cell and the one selected before.
 * setInfo and selectBall both end in updateState, which keeps the status field and the visible
 * parts in step.
 */
#include "game/progress/store/BallInfo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/catalogue/list/SongListKit.h"
#include "game/progress/store/StoreController.h"
#include "game/progress/store/StoreTexts.h"
#include "game/session/hud/GameSounds.h"
#include "game/util/Texts.h"

namespace brindle {

void BallInfo::CheckWiring(engine::Wiring& w) const {
    w.Require(selectedText, "selectedText");
    w.Require(priceText, "priceText");
    w.Require(img, "img");
    w.Require(priceObj, "priceObj");
}

void BallInfo::setInfo(int ballId, int ballPrice, const engine::SpritePtr& sprite,
                       BALL_STATUS ballStatus) {
    price = ballPrice;
    id = ballId;
    if (auto* image = img.get()) {
        if (sprite) image->SetSprite(sprite);
        // The tint is looked up by id, so the store has to be assigned before setInfo is called;
        // without one the colour stays as built.
        if (auto* s = store.get()) image->color = s->ColorOf(id);
    }
    if (auto* t = priceText.get()) t->text = std::to_string(price);
    // A free ball is never locked.
    updateState(ballStatus == LOCKED && price <= 0 ? UNSELECTED : ballStatus);
}

// The price is shown only while the ball is locked and the mark only while it is selected; an
// unselected ball shows neither, and its status text is empty.
void BallInfo::updateState(BALL_STATUS s) {
    status = s;
    if (auto* t = selectedText.get())
        t->text = s == LOCKED     ? Texts::Get(StoreTexts::BALL_LOCKED)
                  : s == SELECTED ? Texts::Get(StoreTexts::BALL_SELECTED)
                                  : std::string();
    SongListKit::Show(priceObj, s == LOCKED);
    SongListKit::Show(selectedMark, s == SELECTED);
}

void BallInfo::selectBall() {
    GameSounds* sounds = GameSounds::ins();
    if (sounds) sounds->playButtonClick();
    const StoreRules::ChoiceResult r = StoreRules::SelectBall(id, price);
    switch (r.choice) {
        case StoreRules::Choice::AlreadySelected:
            // Both refusals return before any cell is touched, so the statuses on screen stay as
            // they were.
            return;
        case StoreRules::Choice::NotEnoughDiamond:
            engine::Log::Info("Not enough diamond!");
            return;
        case StoreRules::Choice::Bought:
            if (auto* s = store.get()) s->updateDiamondNum(r.balance);
            if (sounds) sounds->playNewBallAdded();
            break;
        case StoreRules::Choice::Selected:
            break;
    }
    // Only one cell may read as selected, so the former one is lowered first. CellOf gives null
    // when that ball has no cell here, and then there is nothing to lower.
    if (StoreController* s = store.get())
        if (BallInfo* previous = s->CellOf(r.previous); previous && previous != this)
            previous->updateState(UNSELECTED);
    updateState(SELECTED);
}

}  // namespace brindle
