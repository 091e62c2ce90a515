/*
 * Runs the choice between a song's two portraits, with a rewarded ad in front of the second while
 * it is locked. Init puts the picker back to the first portrait; SelectChar2 either chooses at
 * once or starts an ad, whose reward goes through Rewarded and back into SelectChar2. Whether the
 * part is open is asked of SwapUnlock each time and not kept here, so UpdateState has to run after
 * an unlock to repaint the lock and the portrait.
 */
#include "game/progress/store/SwapCharacterSelect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/ui/Graphic.h"
#include "game/ads/AdsManager.h"
#include "game/catalogue/list/SongListKit.h"
#include "game/progress/SwapUnlock.h"
#include "game/progress/store/StoreTexts.h"
#include "game/ui/AlphaLoading.h"
#include "game/ui/ScreenKit.h"

namespace brindle {

namespace {

void SetPortrait(const engine::Ref<engine::Image>& image, const std::string& art) {
    engine::Image* img = image.get();
    if (!img || art.empty()) return;  // no icon: the portrait the picker was built with
    if (engine::SpritePtr sprite = ScreenKit::Art(art)) img->SetSprite(sprite);
}

}  // namespace

void SwapCharacterSelect::CheckWiring(engine::Wiring& w) const {
    w.Require(char1Image, "char1Image");
    w.Require(char2Image, "char2Image");
    w.Require(gSelect1, "gSelect1");
    w.Require(gSelect2, "gSelect2");
    w.Require(gLockChar2, "gLockChar2");
}

// The song is set first because UpdateState reads it through IsOpen. adPending_ is left alone: an
// ad started for an earlier row still blocks a second one until it settles.
void SwapCharacterSelect::Init(const SongRef& s) {
    song = s;
    swapCharacter = false;
    if (song) {
        SetPortrait(char1Image, song->myCharacterIcon);
        SetPortrait(char2Image, song->opCharacterIcon);
    }
    SelectChar1();
    UpdateState();
}

bool SwapCharacterSelect::IsOpen() const {
    return song && SwapUnlock::IsUnlockSwap(song->id);
}

void SwapCharacterSelect::SelectChar1() {
    SongListKit::Show(gSelect1, true);
    SongListKit::Show(gSelect2, false);
    swapCharacter = false;
}

void SwapCharacterSelect::SelectChar2() {
    if (!song) return;
    if (IsOpen()) {
        swapCharacter = true;
        SongListKit::Show(gSelect1, false);
        SongListKit::Show(gSelect2, true);
        return;
    }
    if (adPending_) return;
    AdsManager* ads = AdsManager::ins();
    if (!ads) {
        SongListKit::ShowToast(StoreTexts::NO_ADS);
        return;
    }
    adPending_ = true;
    // The callbacks may run after the cell is gone or shows another song, so they hold a Ref that
    // they test, and a copy of the id, instead of this and song.
    engine::Ref<SwapCharacterSelect> self = this;
    const std::string id = song->id;
    auto settled = [self] {
        if (auto* p = self.get()) p->adPending_ = false;
    };
    ads->ShowRewardedAd(
        [self, id, settled] {
            settled();
            Rewarded(self, id);
        },
        [settled] {
            settled();
            engine::Log::Info("No ads avaiable now");
            SongListKit::ShowToast(StoreTexts::NO_ADS);
        },
        [settled] {
            settled();
            SongListKit::ShowToast(StoreTexts::SKIPPED_ADS);
        });
}

// Static, so the unlock and the analytics event go through even when the picker no longer exists.
void SwapCharacterSelect::Rewarded(engine::Ref<SwapCharacterSelect> picker,
                                   const std::string& songId) {
    if (auto* overlay = AlphaLoading::Current()) overlay->EndLoading();
    SwapUnlock::UnlockSwapChar(songId);
    SwapCharacterSelect* p = picker.get();
    if (p && p->song && p->song->id == songId) {
        p->UpdateState();
        // Relies on the unlock being stored above: IsOpen is now true, so this takes the choosing
        // branch and not the ad one.
        p->SelectChar2();  // open now: chosen
    }
    engine::Services::GetAnalytics().Design(UNLOCK_EVENT + songId);
}

// Without a song IsOpen is false, so the lock shows.
void SwapCharacterSelect::UpdateState() {
    const bool open = IsOpen();
    SongListKit::Show(gLockChar2, !open);
    if (auto* img = char2Image.get())
        img->color = open ? engine::Color::White() : engine::Color::Black();
}

}  // namespace brindle
