#pragma once
// SwapCharacterSelect: the character swap picker of a song cell — the player's portrait and
// the opponent's, side by side. The player's part is chosen whenever a song is shown (Init);
// a tap on the opponent chooses it, so the player sings the other side's lines in the session.
// Where the opponent's part is still locked, the portrait is a black silhouette under a lock,
// and a tap offers a rewarded ad:
//   reward earned  the part opens for good (SwapUnlock::UnlockSwapChar), the portrait turns
//                  white, the part is chosen at once; analytics "SwapCharacter:Unlock:" + id
//   no ad          toast "No ads! Please try again later!"
//   ad skipped     toast "You skip ads! Finish ads to unlock character!"
// The song cell copies isSwapCharacter() into the level state when the song starts; the
// session then swaps the stage and the sides.
//
// The cell is reused by the list for other rows: an ad's outcome that arrives after the cell
// moved on stores the unlock of the song it was watched for, and touches the picker only when
// it still shows that song.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "game/catalogue/Song.h"
#include "game/catalogue/list/SongUI.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace brindle {

class SwapCharacterSelect : public SwapCharacterSelectBase {
public:
    static constexpr const char* UNLOCK_EVENT = "SwapCharacter:Unlock:";

    // ---- set by the builder ----
    engine::Ref<engine::Image> char1Image;  // the player's portrait
    engine::Ref<engine::Image> char2Image;  // the opponent's: white when open, black locked
    engine::Ref<engine::GameObject> gSelect1, gSelect2;  // selection marks
    engine::Ref<engine::GameObject> gLockChar2;          // the lock over the opponent

    // ---- state ----
    SongRef song;
    bool swapCharacter = false;  // the opponent's part is chosen

    void CheckWiring(engine::Wiring& w) const override;

    // Clears the choice, shows the song's portraits, chooses the player's part, shows the lock.
    void Init(const SongRef& song) override;
    bool isSwapCharacter() const override { return swapCharacter; }
    void SelectChar1();   // the player's portrait
    void SelectChar2();   // the opponent's (the ad when locked)
    void UpdateState();   // the lock and the opponent's colour
    bool IsOpen() const;  // the shown song's opponent part is open
    bool isWaitingForAd() const { return adPending_; }

private:
    static void Rewarded(engine::Ref<SwapCharacterSelect> picker, const std::string& songId);
    bool adPending_ = false;  // a tap while the ad is up waits for its outcome
};

}  // namespace brindle
