#include "game/session/tile/BoxBase.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/progress/GameConfig.h"
#include "game/session/stage/Character.h"
#include "game/session/stage/MapData.h"

namespace brindle {
namespace {

const engine::SpritePtr* ByLane(const std::vector<engine::SpritePtr>& list, int lane) {
    if (lane < 0 || static_cast<size_t>(lane) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(lane)];
}

void Show(const engine::Ref<engine::SpriteRenderer>& r, bool on) {
    if (auto* sr = r.get()) sr->SetEnabled(on);
}

}  // namespace

// ---- the arithmetic ----

// Tile sizes come from the chart (a downloaded one too), so a hold can be any float: the
// whole numbers below are held within int's range before they are used.
int BoxBase::TileScore(bool isLong, float maxSizeTouchY, int bonus, int difficulty) {
    const int points = engine::Mathf::AddClamped(bonus, difficulty);
    if (!isLong) return engine::Mathf::AddClamped(points, 1);
    const int held = engine::Mathf::CeilToInt(maxSizeTouchY / GameConfig::DEFAULT_BOX_SIZE);
    return engine::Mathf::AddClamped(held, points);
}

int BoxBase::calculateLength(float size) {
    const int units = engine::Mathf::CeilToInt(size / GameConfig::DEFAULT_BOX_SIZE * 0.5f);
    return std::clamp(units, 1, std::max(1, GameConfig::MAX_HEALTH_LONG_NOTE_CHANGE));
}

BoxBase::FocusMove BoxBase::DecideFocus(const FocusView& v, float minTime, float minDistance) {
    const bool waitedEnough = v.now - v.lastFocusTime > minTime;
    // The session's first tile hands the focus to whoever sings next, every frame it is at the
    // line; later tiles only at their first frame there, when the turn changes far enough ahead.
    const bool firstTile = !v.hasPrevious && v.hasNext;
    const bool turnChanges = v.hasNext && v.nextIsOpponent != v.isOpponent && waitedEnough &&
                             !v.metLineBefore && v.nextHeight - v.height > minDistance;
    if (firstTile || turnChanges) return FocusMove::ToNext;
    if (v.isOpponentFocus != v.isOpponent && waitedEnough && !v.metLineBefore)
        return FocusMove::ToSelf;
    return FocusMove::None;
}

// ---- set-up ----

void BoxBase::setInfo(SessionHost* host, TilePool* tilePool) {
    gameController = host;
    pool = tilePool;
}

void BoxBase::initBox(int id, int numNote, float speed_, float length,
                      const std::vector<MusicNoteData>& notes,
                      const std::vector<MusicNoteData>& notesExtra, float x, float y, float z,
                      int lane_, int animIndex_, bool isOpponent_, bool isShowNote_) {
    startTouchSizeY = 0;
    maxSizeTouchY = 0;
    isShowTouchedState = false;
    canTouchLong = false;
    isCalculateScore = false;
    isLastBox = false;
    isTriggerEnterTop = isTriggerEnterBottom = isTriggerExitBottom = isTriggerPerfect = false;
    isTouched = false;
    boxTouchedState = BAD;
    // A pooled tile must not keep the links of its last life: the spawner links it afresh,
    // and a stale next tile would send the camera to the wrong singer.
    nextBox.Reset();
    previousBox.Reset();

    speed = speed_;
    boxID = id;
    num = numNote;
    listNotes = notes;
    listNotesExtra = notesExtra;
    lane = lane_;
    isOpponent = isOpponent_;
    isShowNote = isShowNote_;
    animIndex = animIndex_;

    transform()->SetLocalPosition({x, y, z});
    ++spawn_;
    Settle();

    if (auto* head = icon.get()) {
        const auto* art = ByLane(isOpponent ? iconSpriteListOpponent : iconSpriteList, lane);
        if (art) head->SetSprite(*art);
        head->SetEnabled(isShowNote);
    }
    if (auto* body = line.get()) {
        if (const auto* art = ByLane(isOpponent ? lineSpriteListOpponent : lineSpriteList, lane)) {
            body->SetSprite(*art);
            if (auto* clone = lineClone.get()) clone->SetSprite(*art);
        }
        body->SetEnabled(isShowNote);
    }
    if (auto* cap = lineEnd.get()) {
        if (const auto* art = ByLane(isOpponent ? endSpriteListOpponent : endSpriteList, lane))
            cap->SetSprite(*art);
        cap->SetEnabled(isShowNote);
    }
    ShowClone(false);
}

void BoxBase::Settle() {
    if (gameObject()->activeInHierarchy()) StartCoroutine(SettleRoutine(spawn_));
}

engine::Routine BoxBase::SettleRoutine(int spawn) {
    co_await engine::WaitForFixedUpdate();
    // A tile hit before this (spawned right at the line) keeps its hit: clearing it would let
    // it be hit, scored and sung a second time.
    if (spawn != spawn_ || isTouched) co_return;
    isCalculateScore = false;
    canTouchLong = false;
    Show(icon, isShowNote);
}

void BoxBase::setScaleBox(float scaleY, int numNote) {
    sizeY = scaleY;
    auto* body = lineObj.get();
    if (!body) return;
    if (!IsLongNote(numNote, scaleY)) {
        body->SetActive(false);
        return;
    }
    body->SetActive(true);
    // The body picture is one world unit high with its pivot at the bottom.
    body->transform()->SetLocalScale({1, scaleY, 1});
    if (auto* cap = lineEnd.get()) {
        const float capHeight = cap->sprite() ? cap->sprite()->size().y : 0.0f;
        cap->transform()->SetLocalPosition({0, std::max(0.0f, scaleY - capHeight), 0});
    }
}

// ---- queries ----

float BoxBase::WorldY() const {
    return transform()->Position().y;
}

float BoxBase::worldHeight() const {
    return WorldY();
}

float BoxBase::getTopAnchor() const {
    return WorldY() + sizeY;
}

bool BoxBase::IsLongTouchUIfinish() const {
    const SessionHost* host = gameController.get();
    return host && host->tapLineHeight() >= getTopAnchor() + OFFSET_Y_END_LONG_NOTE;
}

int BoxBase::calculateScore() const {
    SessionHost* host = gameController.get();
    if (!host) return 0;
    return TileScore(isLong(), maxSizeTouchY, host->GetScoreTouchedBonus(boxTouchedState),
                     host->difficultyBonus());
}

Character* BoxBase::Singer() const {
    SessionHost* host = gameController.get();
    MapData* stage = host ? host->stage() : nullptr;
    if (!stage) return nullptr;
    return (isOpponent ? stage->opPlayer : stage->myPlayer).get();
}

std::vector<MusicNoteData> BoxBase::getListNotes(float currentTouchSize) {
    std::vector<MusicNoteData> passed;
    const float held = std::fabs(currentTouchSize) - startTouchSizeY;
    for (auto& note : listNotes) {
        if (note.isPlayed || note.sizeY > held) continue;
        note.isPlayed = true;
        passed.push_back(note);
    }
    return passed;
}

void BoxBase::ShowClone(bool on) {
    if (auto* clone = cloneLineObj.get()) clone->SetActive(on);
}

// ---- hit, hold, release ----

bool BoxBase::touchedBox(float startSizeY, float /*boxContainerPos*/) {
    if (isTouched) return false;
    SessionHost* host = gameController.get();
    if (host) host->TruePressButton(isOpponent);
    if (host && !isOpponent) host->IncreaseHealth(1);

    Show(icon, false);
    startTouchSizeY = startSizeY;
    isTouched = true;
    startTouchPositionY = WorldY();

    if (host && !isOpponent && !isShowTouchedState) {
        boxTouchedState = host->PlayBoxTouchedEffectText(*this);
        isShowTouchedState = true;
        if (boxTouchedState == PERFECT) {
            const engine::Vector3 p = transform()->Position();
            host->addTouchEffect(p.x, p.y, p.z);
        }
    }

    Character* singer = Singer();
    if (isLong()) {
        canTouchLong = true;
        Show(line, false);
        if (isShowNote) {
            ShowClone(true);
            if (auto* clone = cloneLineObj.get(); clone && lineObj) {
                clone->transform()->SetPosition(lineObj->transform()->Position());
                clone->transform()->SetLocalScale(lineObj->transform()->LocalScale());
            }
        }
        // The long note starts before a hold that is already complete ends it, so the singer
        // is never left in a long pose that nothing will release.
        if (host && !isOpponent) host->StartLoopTouchAnim(lane);
        if (singer) singer->SingLongStart(animIndex);
        if (IsLongTouchUIfinish()) touchEnd();
    } else {
        if (host && !isOpponent) host->PlayTouchAnim(lane);
        if (singer) singer->Sing(animIndex);
        touchEnd();
    }
    return true;
}

void BoxBase::longTouchedBox(float sizeTouchedY) {
    if (!isLong() || isCalculateScore) return;
    // Progress past the top is the frame's overshoot: a hold held to its end counts exactly
    // its height, at whatever frame rate the frame that saw it came.
    maxSizeTouchY = std::max(maxSizeTouchY, std::min(sizeTouchedY, sizeY));
    if (auto* clone = cloneLineObj.get()) {
        engine::Transform* t = clone->transform();
        const SessionHost* host = gameController.get();
        const engine::Vector3 p = t->Position();
        t->SetPosition({p.x, host ? host->tapLineHeight() : p.y, p.z});
        const engine::Vector3 s = t->LocalScale();
        t->SetLocalScale({s.x, std::max(0.0f, sizeY - sizeTouchedY), 1});
    }
    if (IsLongTouchUIfinish()) touchEnd();
}

void BoxBase::touchEnd() {
    if (!isTouched || isCalculateScore) return;
    SessionHost* host = gameController.get();
    if (host && !isOpponent) host->updateScore(calculateScore());
    if (isLong()) {
        // Only player tiles loop the lane's touch animation; an opponent's release must not
        // stop a player's hold in the same lane.
        if (host && !isOpponent) host->StopLoopTouchAnime(lane);
        if (Character* singer = Singer()) singer->SingLongEnd(animIndex);
        if (host && !isOpponent)
            host->IncreaseHealth(std::max(0, calculateLength(maxSizeTouchY) - 1));
    }
    isCalculateScore = true;
    ShowClone(false);
    if (isLong()) Show(lineEnd, false);  // nothing of a finished hold is left to show
}

void BoxBase::checkGameOver() {
    SessionHost* host = gameController.get();
    // Opponent tiles play themselves; one that meets the bottom marker first (the marker raised
    // above the line for AUTO_PLAY) is not the player's miss.
    if (isTouched || isOpponent || !host || !host->isPlaying()) return;
    host->TileMissed(*this);
    host->MissNote(isLong() ? calculateLength(sizeY) : 1);
}

void BoxBase::endMoving() {
    ShowClone(false);
    gameObject()->SetActive(false);
    SessionHost* host = gameController.get();
    if (host && pool) pool->backToCache(gameObject(), false);
    if (host) host->countBoxPass();
}

// ---- the per-frame step ----

void BoxBase::PerfectLine() {
    SessionHost* host = gameController.get();
    if (!host) return;
    FocusView v;
    const BoxBase* next = nextBox.get();
    v.hasPrevious = static_cast<bool>(previousBox);
    v.hasNext = next != nullptr;
    v.nextIsOpponent = next && next->isOpponent;
    v.nextHeight = next ? next->worldHeight() : 0;
    v.isOpponent = isOpponent;
    v.height = WorldY();
    v.metLineBefore = isTriggerPerfect;
    v.now = engine::Time::time();
    v.lastFocusTime = host->lastFocusTime;
    v.isOpponentFocus = host->isOpponentFocus;
    const FocusMove move =
        DecideFocus(v, GameConfig::MIN_TIME_CHANGE_FOCUS, GameConfig::MIN_DIS_CHANGE_FOCUS);
    if (move != FocusMove::None) {
        const bool side = move == FocusMove::ToNext ? v.nextIsOpponent : isOpponent;
        MapData* stage = host->stage();
        Character* singer = nullptr;
        if (stage) singer = (side ? stage->opPlayer : stage->myPlayer).get();
        host->FocusCharacter(singer);
        host->lastFocusTime = v.now;
        host->isOpponentFocus = side;
    }
    isTriggerPerfect = true;
}

void BoxBase::Update() {
    SessionHost* host = gameController.get();
    if (!host || !host->isPlaying()) return;
    const bool autoPlayer = GameConfig::AUTO_PLAY && !isOpponent;
    const float y = WorldY();

    if (!isTriggerEnterTop && EnteredTop(host->topMarkerHeight(), y)) {
        isTriggerEnterTop = true;
        host->countBoxInScreen();
    }
    if (!isTriggerEnterBottom && ReachedBottom(host->bottomMarkerHeight(), y)) {
        isTriggerEnterBottom = true;
        if (autoPlayer)
            touchedBox(host->tapLineHeight() - y, host->boxContainerHeight());
        else
            checkGameOver();
    }
    if (!isTriggerExitBottom && LeftBottom(host->bottomMarkerHeight(), y, sizeY)) {
        isTriggerExitBottom = true;
        if (autoPlayer && isTouched && !isCalculateScore) {
            maxSizeTouchY = sizeY;
            touchEnd();
        }
        endMoving();
        return;  // back in the pool: nothing more this frame
    }
    if (AtTapLine(host->tapLineHeight(), y)) {
        PerfectLine();
        if (isOpponent) touchedBox(0, host->boxContainerHeight());
    }
    if (isOpponent || autoPlayer) {
        // The hold progress is the distance travelled since the hit.
        if (isLong() && isTouched) longTouchedBox(startTouchPositionY - y);
        return;
    }
    // Held to its top: the hold is complete whether or not the touch step has passed this
    // frame's progress yet, so the score does not hang on the order the two run in.
    if (isLong() && isTouched && IsLongTouchUIfinish()) longTouchedBox(host->tapLineHeight() - y);
}

}  // namespace brindle
