// SongUI: what a row shows. Starting, unlocking and the favourite heart are in SongUIFlow.cpp.
#include "game/catalogue/list/SongUI.h"
#include "game/util/Texts.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/catalogue/OnlineSongList.h"
#include "game/catalogue/OnlineTexts.h"
#include "game/catalogue/list/CatalogueTexts.h"
#include "game/catalogue/list/SongDiscAvatar.h"
#include "game/catalogue/list/SongListKit.h"
#include "game/catalogue/list/TabHeader.h"
#include "game/progress/GameStatic.h"
#include "game/session/hud/HighScore.h"
#include "game/ui/ScreenKit.h"

namespace brindle {

using engine::GameObject;

namespace {

// Fills a song row from a song, its stars and its unlock state. SetInfo stores the song, writes
// texts, stars and heart, then hands over to updateSongStatus, which weighs the lock against
// whether the song is on the device to pick controls, colour and status line. updateInfo is a
// shorter path for name, singer and disc. Optional parts are tested before use, so smaller cells
// share this code.
void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->text = text;
}

}  // namespace

// A cell may be enabled before SetInfo has given it a song; the empty id then leaves the stars
// alone.
void SongUI::OnEnable() {
    if (!songID.empty()) ShowStars(GameStatic::getHighScoreStar(songID));
}

void SongUI::CheckWiring(engine::Wiring& w) const {
    w.Require(songNameTxt, "songNameTxt");
    // Outside the list only the title is required. avatar, swapSlot and tabHeader are in neither
    // group because their uses accept null.
    if (!isListCell) return;
    w.Require(indexTxt, "indexTxt");
    w.Require(singerTxt, "singerTxt");
    w.Require(Stars, "Stars");
    w.Require(favoriteStar, "favoriteStar");
    w.Require(playButton, "playButton");
    w.Require(unlockButton, "unlockButton");
    w.Require(iconLock, "iconLock");
    w.Require(gSelectMode, "gSelectMode");
    w.Require(selectMode, "selectMode");
    w.Require(guildText, "guildText");
    w.Require(numAdsRemainText, "numAdsRemainText");
    w.Require(onlineNotice, "onlineNotice");
    w.Require(downloadButton, "downloadButton");
    w.Require(downloadText, "downloadText");
    w.Require(downloadBar, "downloadBar");
    w.Require(mainBackground, "mainBackground");
    w.Require(backgroundColor.size() == 2, "backgroundColor (two colours)");
    w.Require(highScore, "highScore");
}

// With star 2, objects 0 and 1 show and the rest hide; 0 or less hides them all. Without the cast
// to int, a negative star would convert to a huge unsigned number and show every one.
void SongUI::ShowStars(int star) {
    for (size_t i = 0; i < Stars.size(); ++i)
        SongListKit::Show(Stars[i], static_cast<int>(i) < star);
}

void SongUI::SetInfo(const std::string& index, const SongRef& song_, int star, int numAdsRemain,
                     bool isFavorite, bool isUnlock, int totalNumAdsToUnlock_) {
    // Set before the rest because updateSongStatus, the best score and the disc read them and
    // would otherwise draw the cell's previous song.
    song = song_;
    songID = song ? song->id : "";
    SetText(indexTxt, index);
    SongListKit::FitOneLine(songNameTxt.get(), song ? song->songName : "", TITLE_FONT_SIZE,
                            TITLE_MIN_FONT_SIZE);
    SongListKit::FitOneLine(singerTxt.get(), song ? song->singer : "", SINGER_FONT_SIZE,
                            SINGER_MIN_FONT_SIZE);
    ShowStars(star);
    if (auto* heart = favoriteStar.get()) heart->setActive(isFavorite);
    updateSongStatus(isUnlock, numAdsRemain);
    totalNumAdsToUnlock = totalNumAdsToUnlock_;
    if (auto* best = highScore.get()) best->RefreshInfo(songID);
    if (auto* swap = swapCharacterSelect.get()) swap->Init(song);
    if (auto* disc = avatar.get(); disc && SongDiscAvatar::ins())
        disc->SetSprite(ScreenKit::Art(SongDiscAvatar::ins()->getAvatar(songID)));
}

// Can be called alone after a rewarded ad, without a full SetInfo. Play and unlock controls both
// need the song on the device, while the lock icon and the background follow isUnlock alone.
void SongUI::updateSongStatus(bool isUnlock, int numAds) {
    lastUnlock_ = isUnlock;
    lastAds_ = numAds;
    // An online song plays like a built-in one once it is on the device; before that the row
    // offers its download (or says it needs a connection when the service never listed it).
    const bool online = song && song->IsOnline;
    // Looked up for online songs only, so an earlier row's entry may remain. Its downloadable flag
    // counts below only while onDevice_ is false, which never happens for a built-in song.
    if (online) online_ = OnlineSongList::Find(songID);
    onDevice_ = !online || DownloadState() == SongDownloadState::Downloaded;
    SongListKit::Show(playButton, isUnlock && onDevice_);
    SongListKit::Show(unlockButton, !isUnlock && onDevice_);
    SongListKit::Show(iconLock, !isUnlock);
    SongListKit::Show(gSelectMode, isUnlock && onDevice_);
    SongListKit::Show(swapSlot, isUnlock && onDevice_);  // the swap picker with the play controls
    SongListKit::Show(onlineNotice, !onDevice_ && !(online_ && online_->downloadable));

    if (auto* bg = mainBackground.get(); bg && backgroundColor.size() == 2)
        bg->color = backgroundColor[isUnlock ? 1 : 0];
    if (auto* strip = tabHeader.get()) strip->gameObject()->SetActive(isUnlock);
    const bool offered = online_ && online_->downloadable;
    std::string status = Texts::Get(
        !onDevice_
            ? (offered ? OnlineTexts::CELL_STATUS_TO_DOWNLOAD : CatalogueTexts::STATUS_ONLINE)
        : isUnlock ? (online ? OnlineTexts::CELL_DOWNLOADED : CatalogueTexts::STATUS_UNLOCKED)
                   : CatalogueTexts::STATUS_LOCKED);
    // A downloaded song that is still locked gets both labels; the choice above gave it the locked
    // text alone.
    if (online && onDevice_ && !isUnlock)
        status = Texts::Get(OnlineTexts::CELL_DOWNLOADED) + " · " + status;
    SetText(guildText, status);
    if (!isUnlock)
        SetText(numAdsRemainText,
                Texts::Format(CatalogueTexts::ADS_REMAINING_PREFIX, {std::to_string(numAds)}));
    ShowDownload();
}

void SongUI::updateInfo(const SongRef& song_) {
    song = song_;
    songID = song ? song->id : "";
    SetText(songNameTxt, song ? song->songName : "");
    if (singerTxt) SetText(singerTxt, song ? song->singer : "");
    if (auto* disc = avatar.get(); disc && SongDiscAvatar::ins())
        disc->SetSprite(ScreenKit::Art(SongDiscAvatar::ins()->getAvatar(songID)));
}

void SongUI::SetVoteNumber(int voteNum) {
    if (auto* votes = numVoteTxt.get()) {
        votes->text = Texts::Format(CatalogueTexts::VOTE_SUFFIX, {std::to_string(voteNum)});
        votes->gameObject()->SetActive(true);
    }
    if (auto* rank = rankText.get()) rank->gameObject()->SetActive(false);
}

// An inactive routineHost is passed over just like a missing one, and the cell then runs the
// routine itself.
engine::Component* SongUI::Host() {
    if (auto* host = routineHost.get(); host && host->gameObject()->activeInHierarchy())
        return host;
    return this;
}

}  // namespace brindle
