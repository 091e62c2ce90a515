// GameController: touches, judgement, score and health. Only the lane of a touch matters for
// finding its tile: the tile must be at the tap line, wherever the finger is on the screen.
#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/input/Haptics.h"
#include "engine/input/Input.h"
#include "game/audio/AudioManager2.h"
#include "game/progress/GameConfig.h"
#include "game/progress/LevelController.h"
#include "game/session/gameplay/GameController.h"
#include "game/session/gameplay/Scoring.h"
#include "game/session/hud/GameUI.h"
#include "game/session/hud/HealthBar.h"
#include "game/session/hud/ImageAnimate.h"
#include "game/session/hud/TextScoreBonusEffect.h"

namespace brindle {

namespace {

// The effect is held by Ref, so one destroyed during the wait is skipped. The pool is a raw
// pointer and must outlive the wait; PlayPooledEffect passes pools that its callers take from the
// controller's own fields.
engine::Routine ReturnTouchEffect(PoolSceneObject* pool, engine::Ref<engine::GameObject> fx,
                                  float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // Back to the pool still active: its sparks finish falling while it waits to be reused.
    if (auto* g = fx.get()) pool->backToCache(g);
}

}  // namespace

// ---- the touch step ----

void GameController::HandleTouches() {
    if (engine::Input::touchCount() == 0) {
        touchedBoxs.clear();
        return;
    }
    // Tiles pressed or held by any finger this frame. The loop after the touches compares it with
    // touchedBoxs, last frame's list, to find the tiles that were let go, so it has to be complete
    // by then.
    std::vector<BoxBase*> current;
    for (const engine::Touch& touch : engine::Input::touches()) {
        engine::Vector2 p = touch.position;
        if (mainCamera) p = mainCamera->ScreenToWorldPoint(touch.position);
        // A press or a lift is judged at its own moment; a finger held down, at the frame.
        const bool event = touch.phase == engine::TouchPhase::Began ||
                           touch.phase == engine::TouchPhase::Ended ||
                           touch.phase == engine::TouchPhase::Canceled;
        // Has to come before the tiles are looked up, because the hit tests and the hold lengths
        // below are measured from the judged line. It is reset after each touch, so one finger's
        // event time never carries over to the next finger.
        SetJudgeMoment(event ? touch.time : -1);
        switch (touch.phase) {
            case engine::TouchPhase::Began: {
                // The list is sorted lowest first and only its front is pressed: with two tiles of
                // a lane in the window, one tap takes the one nearer its end and leaves the other
                // for the next tap.
                std::vector<BoxBase*> list = getBoxTouched(p.x, p.y, 0, false, false);
                if (!list.empty()) {
                    handleTouchOnNote(list.front());
                    current.push_back(list.front());
                }
                HandleTouch(p.x, p.y, current);
                break;
            }
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary:
                // Only long tiles react to a finger that stays down. The last argument is true so
                // that a hold already marked as touched is still found; without it the hold would
                // stop counting right after its press.
                for (BoxBase* tile : getBoxTouched(p.x, p.y, 0, true, true)) {
                    handleLongTouchedOnNote(tile);
                    current.push_back(tile);
                }
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                for (BoxBase* tile : getBoxTouched(p.x, p.y, 0, false, true)) {
                    // A hold counts up to the moment the finger came up.
                    if (tile->isTouched) handleLongTouchedOnNote(tile);
                    // Ending the tile here also takes it out of touchedBoxs, so the loop after the
                    // touches does not end it a second time.
                    handleTouchEndOnNote(tile);
                }
                break;
        }
        SetJudgeMoment(-1);
        if (gameState != PLAYING) break;  // the touch ended the attempt (health ran out)
    }
    // A finger that left its tile (slid out of the lane) lets go of it.
    for (const engine::Ref<BoxBase>& held : touchedBoxs) {
        BoxBase* tile = held.get();
        if (!tile) continue;
        // The match is by boxID, and against the tiles of all fingers: a hold stays held while at
        // least one finger is on it.
        const bool still = std::any_of(current.begin(), current.end(),
                                       [tile](BoxBase* t) { return t->boxID == tile->boxID; });
        if (still) continue;
        // Out of the window because its top went past the line since the last frame: the
        // hold was held to its end, not to where the last frame saw it.
        if (tile->IsLongTouchUIfinish()) handleLongTouchedOnNote(tile);
        tile->touchEnd();
    }
    touchedBoxs.assign(current.begin(), current.end());
}

// A negative time means the frame itself: the drop stays 0. Otherwise the drop is fall speed times
// the moving time since the event: at 8 units per second, a press 10 ms before the frame lowers
// the line by 0.08 units. An event stamped later than the frame counts as no drop, not as a raised
// line.
void GameController::SetJudgeMoment(double eventTime) {
    judgeLineDrop_ = 0;
    if (eventTime < 0 || !judgeAtEventTime) return;
    // What the tiles fell between the event and this frame: the line stood that much lower
    // against them then. Within this frame only (SessionClock::MovingTimeAt clamps).
    const double fell = clock_.movingTime() - clock_.MovingTimeAt(eventTime);
    judgeLineDrop_ = static_cast<float>(static_cast<double>(boxSpeed) * std::max(0.0, fell));
}

std::vector<BoxBase*> GameController::TilesInUse() const {
    std::vector<BoxBase*> out;
    for (const PoolSceneObject* pool : {&boxSquarePool, &boxSquareLongPool})
        for (const auto& r : pool->listInUse)
            if (auto* g = r.get())
                if (auto* tile = g->GetComponent<BoxBase>()) out.push_back(tile);
    return out;
}

// Looks for tiles in two rounds. The exact window comes first; the wide one is tried only if the
// exact one found nothing and isTouchEnd is false. Held and lifting fingers pass true, so the wide
// window only helps new presses. Objects that are inactive or already destroyed are skipped, and
// an empty list means that nothing was hit.
std::vector<BoxBase*> GameController::getBoxTouched(float x, float y, float z, bool isOnlyLongNote,
                                                    bool isTouchEnd) {
    std::vector<BoxBase*> found;
    auto pass = [&](const PoolSceneObject& pool, bool isLong, bool exact) {
        for (const auto& r : pool.listInUse) {
            engine::GameObject* g = r.get();
            if (!g || !g->activeInHierarchy()) continue;
            auto* tile = g->GetComponent<BoxBase>();
            if (!tile) continue;
            const bool hit = exact ? isTouchedBoxExactly(x, y, z, *tile, isLong, isTouchEnd)
                                   : isTouchedBox(x, y, z, *tile, isLong, isTouchEnd);
            if (hit) found.push_back(tile);
        }
    };
    if (!isOnlyLongNote) pass(boxSquarePool, false, true);
    pass(boxSquareLongPool, true, true);
    if (found.empty() && !isTouchEnd) {
        if (!isOnlyLongNote) pass(boxSquarePool, false, false);
        pass(boxSquareLongPool, true, false);
    }
    // Tiles fall, so the lowest one is the first to reach the line and must lead the list for
    // HandleTouches to press it. The stable sort keeps short tiles before long ones at equal
    // height, as the short pool is searched first.
    std::stable_sort(found.begin(), found.end(), [](const BoxBase* a, const BoxBase* b) {
        return a->transform()->LocalPosition().y < b->transform()->LocalPosition().y;
    });
    return found;
}

// Compares the finger's world x with the tile's local x, which agree as long as the tile container
// has no sideways offset or scale. The height test uses the judged line and ignores the finger's
// y. An opponent's tile never matches, and a tile already touched matches only as a long one with
// isTouchEnd set.
bool GameController::isTouchedBoxExactly(float x, float, float, const BoxBase& tile,
                                         bool isLongNote, bool isTouchEnd) const {
    const float dx = x - tile.transform()->LocalPosition().x;
    if (!Scoring::InExactTapWindow(dx, judgeLineHeight(), tile.worldHeight(), tile.sizeY))
        return false;
    if (tile.isOpponent) return false;
    // A hold in progress has isTouched set, so it would fail the last test; this lets it be found
    // again to keep counting or to be released.
    if (isLongNote && isTouchEnd) return true;
    return !tile.isTouched;
}

// Same rules as isTouchedBoxExactly except for the window, which here also depends on boxSpeed. A
// change to who may be touched belongs in both methods.
bool GameController::isTouchedBox(float x, float, float, const BoxBase& tile, bool isLongNote,
                                  bool isTouchEnd) const {
    const float dx = x - tile.transform()->LocalPosition().x;
    if (!Scoring::InWideTapWindow(dx, judgeLineHeight(), tile.worldHeight(), tile.sizeY, boxSpeed))
        return false;
    if (tile.isOpponent) return false;
    if (isLongNote && isTouchEnd) return true;
    return !tile.isTouched;
}

void GameController::handleTouchOnNote(BoxBase* tile) {
    if (!tile || tile->isOpponent) return;
    // The offset is negative while the tile is still above the judged line and positive once it
    // has passed: a tile 0.1 above the line gives -0.1.
    tile->touchedBox(judgeLineHeight() - tile->worldHeight(), boxContainerHeight());
}

void GameController::handleLongTouchedOnNote(BoxBase* tile) {
    if (!tile || !tile->canTouchLong) return;
    // How far the tile has sunk past the judged line, so it grows while the hold goes on. Both
    // calls below get the same value, so the drawn hold and the notes taken from it refer to one
    // moment.
    const float s = judgeLineHeight() - tile->worldHeight();
    tile->longTouchedBox(s);
    tile->getListNotes(s);
}

void GameController::handleTouchEndOnNote(BoxBase* tile) {
    if (!tile) return;
    tile->touchEnd();
    // Dead references are dropped in the same sweep, because reading boxID through one would fail.
    touchedBoxs.erase(std::remove_if(touchedBoxs.begin(), touchedBoxs.end(),
                                     [tile](const engine::Ref<BoxBase>& r) {
                                         return !r || r->boxID == tile->boxID;
                                     }),
                      touchedBoxs.end());
}

void GameController::HandleTouch(float x, float y, const std::vector<BoxBase*>& listBoxTouched) {
    // A tap costs health only within OFFSET_BOX_TOUCHED of the tap line, above or below; an empty
    // tap elsewhere on the screen is free.
    if (!IsPressLine(y) || !listBoxTouched.empty()) return;
    const int lane = GetLanePress(x);
    if (lane >= 0 && lane < LANE_COUNT) MissPressButton(lane);
}

bool GameController::IsPressLine(float y) const {
    const float line = tapLineHeight();
    return line - GameConfig::OFFSET_BOX_TOUCHED <= y && y <= line + GameConfig::OFFSET_BOX_TOUCHED;
}

// Picks the marker nearest in x, with no limit on the distance, so a tap beyond the outer lanes
// still belongs to one. With markers at -2.4, -0.8, 0.8 and 2.4, x = 0.1 gives lane 2 (0.7 away
// against 0.9). A tie goes to the lower lane, and -1 comes back only if no marker exists.
int GameController::GetLanePress(float x) const {
    int best = -1;
    float bestDistance = 0;
    for (int lane = 0; lane < LANE_COUNT; ++lane) {
        const engine::Transform* marker = defaulBoxPos[static_cast<size_t>(lane)].get();
        if (!marker) continue;
        const float d = std::fabs(marker->Position().x - x);
        if (best < 0 || d < bestDistance) {
            best = lane;
            bestDistance = d;
        }
    }
    return best;
}

void GameController::MissPressButton(int lane) {
    // A second empty tap in the frame that ended the attempt must not start a second ending.
    if (gameState != PLAYING) return;
    ++emptyTapCount;
    PlayTouchAnim(lane);
    if (mapData && mapData->myPlayer) mapData->myPlayer->MissNote(lane);
    engine::Haptics::Medium();
    // Volume goes to 0 after an empty tap and stays there until TruePressButton sets it back to 1.
    if (musicController && musicController->musicPlayer)
        musicController->musicPlayer->SetVolume(true, 0);
    if (!notDie && healthBar) healthBar->Decrease(1);
    if (auto* audio = AudioManager2::Instance())
        audio->PlaySFX("missnote" + std::to_string(engine::Random::Range(1, 4)));
    // An empty tap breaks the run of perfect hits but leaves missCount alone, so it does not enter
    // GetAccuracy.
    perfectContinueCount = 0;
}

// Opponent hits restore the volume as well, but only the player's own hit is felt as a vibration.
void GameController::TruePressButton(bool isOpponent) {
    if (musicController && musicController->musicPlayer)
        musicController->musicPlayer->SetVolume(true, 1);
    if (!isOpponent) engine::Haptics::Light();
}

void GameController::TileMissed(const BoxBase& tile) {
    TileHit hit;
    // A tile without notes is recorded at time 0. The judgement fields keep their defaults, as
    // there was no press to measure.
    hit.time = tile.listNotes.empty() ? 0.0f : tile.listNotes.front().startTime;
    tileHits.push_back(hit);
}

// The state is checked only on entry, so the miss that empties the health bar is still counted and
// shown. With notDie set no health is lost, yet the miss counts and the run ends all the same.
void GameController::MissNote(int health) {
    if (gameState != PLAYING) return;
    if (!notDie && healthBar) healthBar->Decrease(health);
    ++missCount;
    if (gameUI) gameUI->UpdateScoreInfo();
    perfectContinueCount = 0;
}

void GameController::updateScore(int add) {
    score = engine::Mathf::AddClamped(score, add);  // a chart's hold can be worth any amount
    if (gameUI) gameUI->UpdateScoreInfo();
}

void GameController::IncreaseHealth(int n) {
    if (healthBar) healthBar->Increase(n);
}

int GameController::GetBoxTouchedState(const BoxBase& tile) const {
    return Scoring::GetBoxTouchedState(tile.worldHeight() - judgeLineHeight());
}

int GameController::PlayBoxTouchedEffectText(BoxBase& tile) {
    const int state = GetBoxTouchedState(tile);
    // How late the press was: the tile's bottom stood d above the line it was judged against,
    // so it would have crossed d / boxSpeed later.
    TileHit hit;
    hit.time = tile.listNotes.empty() ? 0.0f : tile.listNotes.front().startTime;
    // Negative is early, positive is late: a tile 0.4 above the line at 8 units per second gives
    // -0.4 / 8 * 1000 = -50 ms.
    hit.errorMs = -(tile.worldHeight() - judgeLineHeight()) / boxSpeed * 1000.0f;
    hit.state = state;
    tileHits.push_back(hit);
    // The run is updated before the label is played, so the suffix already includes this hit.
    perfectContinueCount = Scoring::NextPerfectRun(perfectContinueCount, state);
    // The labels are made on the first hit that has map data and reused after that; until then
    // hits are judged without a label.
    if (!labels_ && mapData) labels_ = TextScoreBonusEffect::ForStage(*mapData);
    if (auto* fx = labels_.get())
        fx->PlayEffectByState(state, Scoring::StreakSuffix(perfectContinueCount));
    // The check keeps a state outside 0 to 3 from writing past the four counters.
    if (state >= 0 && state < 4) ++judgementCounts[static_cast<size_t>(state)];
    const engine::Vector3 at = tile.transform()->Position();
    addBallEffect(at.x, at.z);
    return state;
}

// Reads the run that PlayBoxTouchedEffectText updates, so a call made after it counts the current
// hit in the run and a call made before it does not.
int GameController::GetScoreTouchedBonus(int state) {
    return Scoring::GetScoreTouchedBonus(state, perfectContinueCount);
}

int GameController::difficultyBonus() const {
    const LevelController* level = LevelController::ins();
    return level ? LevelController::ScoreBonus(level->gameDifficultMode) : 1;
}

// The list may be shorter than the number of lanes or hold empty entries; such a lane simply has
// no animation. The two loop methods below follow the same rule.
void GameController::PlayTouchAnim(int lane) {
    if (lane < 0 || static_cast<size_t>(lane) >= listTouchEffect.size()) return;
    if (auto* a = listTouchEffect[static_cast<size_t>(lane)].get()) a->PlayOnce();
}

void GameController::StartLoopTouchAnim(int lane) {
    if (lane < 0 || static_cast<size_t>(lane) >= listTouchEffect.size()) return;
    if (auto* a = listTouchEffect[static_cast<size_t>(lane)].get()) a->PlayLoop();
}

void GameController::StopLoopTouchAnime(int lane) {
    if (lane < 0 || static_cast<size_t>(lane) >= listTouchEffect.size()) return;
    if (auto* a = listTouchEffect[static_cast<size_t>(lane)].get()) a->Stop();
}

void GameController::addTouchEffect(float x, float y, float z) {
    PlayPooledEffect(touchEffectPool, touchEffectTemplate, {x, y, z});
}

void GameController::addBallEffect(float x, float z) {
    PlayPooledEffect(ballEffectPool, ballEffectTemplate, {x, tapLineHeight(), z});
}

// Takes a waiting effect from the pool or builds one from its template when none is free. A
// template that yields nothing means no effect, never a failed hit.
void GameController::PlayPooledEffect(PoolSceneObject& pool, const std::string& templateName,
                                      engine::Vector3 at) {
    engine::GameObject* fx = pool.getInCache();
    if (!fx) {
        fx = engine::Templates::Instantiate(templateName, transform());
        if (!fx) return;
        pool.cacheNew(fx);
    }
    // Moved before Play, so a reused effect bursts at the new spot and not where it was last
    // shown.
    fx->transform()->SetPosition(at);
    if (auto* ps = fx->GetComponent<engine::ParticleSystem>()) ps->Play();
    StartCoroutine(ReturnTouchEffect(&pool, fx, waitTouchEffect));
}

// Without a music controller there is no levelData to rate the score against, so the result is 0
// stars.
int GameController::getGameStar(int s) const {
    if (!musicController) return 0;
    return Scoring::getGameStar(s, musicController->levelData);
}

float GameController::GetAccuracy() const {
    return Scoring::GetAccuracy(totalNumBoxPass, missCount);
}

}  // namespace brindle
