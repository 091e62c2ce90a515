#pragma once
// BoxBase: the tile of one note group, a short tile for a tap or a long tile for a hold. Tiles
// are children of the session's tile container, which moves them down; a tile never moves by
// itself. Its origin is its bottom edge (the head is drawn centred on it); a long tile's body
// runs up from there sizeY world units to its top anchor.
//
// Every playing frame a tile checks four markers of its host (SessionHost):
//   top marker     it has come on screen                  -> countBoxInScreen
//   bottom marker  a player tile arriving untouched        -> a miss (MissNote)
//   below bottom   the whole tile is past the bottom       -> back to its pool
//   tap line       the judgement line: opponent tiles play themselves here, long ones hold
//                  themselves until their top reaches the line; it also moves the camera focus
// Player tiles are hit, held and released by the session's touch handling (touchedBox,
// longTouchedBox, touchEnd). A finished tile scores (player tiles) and drives its singer.
//
//   tile  -----[##########]-----     hold: the body clone shrinks from the line upwards
//   line       ^hit      ^top reaches the line: the hold ends by itself
//
// GameConfig::AUTO_PLAY: player tiles are hit at the bottom marker (the session raises it to
// just above the line), held like the opponent's, and finished at the latest when they leave.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/session/chart/MusicNoteData.h"
#include "game/session/gameplay/Scoring.h"
#include "game/session/gameplay/SessionHost.h"

namespace brindle {

class BoxBase : public engine::Component {
public:
    // Judgements: the session's one list, named here too (BoxBase::PERFECT).
    using STATE = brindle::STATE;
    using enum brindle::STATE;

    static constexpr float OFFSET_Y_END_LONG_NOTE = 0;  // added to the top when a hold ends
    static constexpr float DEFAULT_BOX_SIZE_OF_NOTE_SINGLE = 2.8f;  // from this height: long

    // Art by lane 0-3 (left, down, up, right).
    std::vector<engine::SpritePtr> iconSpriteList, iconSpriteListOpponent;  // heads
    std::vector<engine::SpritePtr> lineSpriteList, lineSpriteListOpponent;  // hold bodies
    std::vector<engine::SpritePtr> endSpriteList, endSpriteListOpponent;    // caps on the bodies

    engine::Ref<engine::SpriteRenderer> icon;       // the head
    engine::Ref<engine::SpriteRenderer> line;       // the hold body (long tiles)
    engine::Ref<engine::SpriteRenderer> lineClone;  // the shrinking copy shown while held
    engine::Ref<engine::SpriteRenderer> lineEnd;    // the cap on top of the body
    engine::Ref<engine::GameObject> lineObj;        // the body, scaled to the tile height
    engine::Ref<engine::GameObject> cloneLineObj;   // the body clone

    int boxID = 0;  // ordinal in the session, from 1
    int num = 0;
    std::vector<MusicNoteData> listNotes, listNotesExtra;
    float speed = 0;  // the group's; kept, not used for motion
    float sizeY = 0;  // height, world units
    int lane = 0;
    int animIndex = 0;  // the group's note_id: the singer's direction
    bool isOpponent = false;
    bool isShowNote = true;
    bool isTouched = false;
    bool canTouchLong = false;
    bool isCalculateScore = false;  // finished: scored, no more holding
    bool isShowTouchedState = false;
    int boxTouchedState = BAD;
    float startTouchSizeY = 0;      // tap-line height minus tile height at the hit
    float startTouchPositionY = 0;  // tile world height at the hit
    float maxSizeTouchY = 0;        // furthest hold progress, world units
    bool isTriggerEnterTop = false, isTriggerEnterBottom = false, isTriggerExitBottom = false;
    bool isTriggerPerfect = false;  // has met the tap line
    bool isLastBox = false;
    engine::Ref<BoxBase> nextBox, previousBox;
    engine::Ref<SessionHost> gameController;
    TilePool* pool = nullptr;  // the host's; reached only while the host is alive

    // Once, when the tile is first made.
    void setInfo(SessionHost* host, TilePool* tilePool);
    // A pooled tile for a new note group at local (x, y, z) of the tile container.
    void initBox(int id, int numNote, float speed, float length,
                 const std::vector<MusicNoteData>& notes,
                 const std::vector<MusicNoteData>& notesExtra, float x, float y, float z, int lane,
                 int animIndex, bool isOpponent, bool isShowNote);
    void setScaleBox(float scaleY, int numNote);  // the height, world units

    bool touchedBox(float startSizeY, float boxContainerPos);  // the hit; false if already hit
    void longTouchedBox(float sizeTouchedY);                   // hold progress, world units
    bool IsLongTouchUIfinish() const;                          // the top has reached the tap line
    void touchEnd();                                           // release or finish
    void checkGameOver();                                      // the miss test at the bottom marker
    void endMoving();                                          // back to the pool
    // Sub-notes the hold has passed (marked played).
    std::vector<MusicNoteData> getListNotes(float currentTouchSize);
    float getTopAnchor() const;  // world height of the top
    float worldHeight() const;   // world height of the bottom edge
    bool isLong() const { return IsLongNote(num, sizeY); }

    int calculateScore() const;              // what touchEnd adds for a player tile
    static int calculateLength(float size);  // hold health units of a height

    void Update() override;  // the per-frame step, only while the session plays

    // ---- the arithmetic, for tests ----
    static bool IsLongNote(int num, float sizeY) {
        return sizeY >= DEFAULT_BOX_SIZE_OF_NOTE_SINGLE;
    }
    // Score of a finished tile: bonus + 1 + difficulty for a short tile;
    // ceil(hold / DEFAULT_BOX_SIZE) + bonus + difficulty for a long one.
    static int TileScore(bool isLong, float maxSizeTouchY, int bonus, int difficulty);

    // The marker tests, with the markers' heights and the tile's world height y.
    static bool EnteredTop(float topMarker, float y) { return topMarker >= y; }
    static bool ReachedBottom(float bottomMarker, float y) { return bottomMarker >= y; }
    static bool LeftBottom(float bottomMarker, float y, float sizeY) {
        return bottomMarker - y >= sizeY;
    }
    static bool AtTapLine(float tapLine, float y) { return tapLine >= y; }

    // The camera focus rule of a tile at the tap line.
    struct FocusView {
        bool hasPrevious = false;
        bool hasNext = false;
        bool nextIsOpponent = false;
        float nextHeight = 0;  // world
        bool isOpponent = false;
        float height = 0;  // world
        bool metLineBefore = false;
        float now = 0;            // seconds of game time
        float lastFocusTime = 0;  // seconds
        bool isOpponentFocus = true;
    };
    enum class FocusMove { None, ToNext, ToSelf };
    static FocusMove DecideFocus(const FocusView& v, float minTime, float minDistance);

private:
    void PerfectLine();
    void Settle();  // after the next physics step: flags and head of a freshly spawned tile
    engine::Routine SettleRoutine(int spawn);
    Character* Singer() const;
    float WorldY() const;
    void ShowClone(bool on);
    int spawn_ = 0;  // counts initBox, so a settle that comes late knows its spawn
};

}  // namespace brindle
