// SongUI: an online song's download — the button, its caption and the progress bar, and what
// a tap does: download (when the probe says the service can be reached), then play.
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/catalogue/NetworkConnectionStatus.h"
#include "game/catalogue/OnlineSongList.h"
#include "game/catalogue/OnlineTexts.h"
#include "game/catalogue/SongDownload.h"
#include "game/catalogue/list/CatalogueTexts.h"
#include "game/catalogue/list/ListSongController.h"
#include "game/catalogue/list/SongListKit.h"
#include "game/catalogue/list/SongUI.h"
#include "game/progress/home/SelectMode.h"
#include "game/util/Texts.h"

namespace brindle {

namespace {

// The probe's flag; without a probe (no song list screen) the way is assumed open.
bool Connected() {
    NetworkConnectionStatus* probe = NetworkConnectionStatus::ins.get();
    return !probe || probe->isConnected;
}

}  // namespace

SongDownloadState SongUI::DownloadState() const {
    if (!song || !song->IsOnline) return SongDownloadState::Downloaded;
    if (SongDownloads::IsDownloading(songID)) return SongDownloadState::Downloading;
    return online_ && SongDownloads::IsDownloaded(*online_) ? SongDownloadState::Downloaded
                                                            : SongDownloadState::NotDownloaded;
}

void SongUI::ShowDownload() {
    const bool offer = !onDevice_ && online_ && online_->downloadable;
    SongListKit::Show(downloadButton, offer);
    auto progress = offer ? SongDownloads::ProgressOf(songID) : std::nullopt;
    wasDownloading_ = progress.has_value();
    if (auto* bar = downloadBar.get()) {
        // The bar and the track it runs along.
        if (auto* track = bar->transform()->Parent())
            track->gameObject()->SetActive(progress.has_value());
        bar->fillAmount = progress ? progress->Fraction() : 0;
    }
    // Without a connection the button looks switched off (a tap says why).
    if (auto* button = downloadButton.get())
        if (auto* art = button->GetComponent<engine::Image>())
            art->color = progress || Connected() ? engine::Color::White()
                                                 : engine::Color(0.55f, 0.55f, 0.6f, 1);
    if (auto* caption = downloadText.get()) {
        std::string text = progress ? Texts::Get(OnlineTexts::CELL_DOWNLOADING) + " " +
                                          std::to_string(progress->Percent()) + "%"
                                    : Texts::Get(Connected() ? OnlineTexts::CELL_NOT_DOWNLOADED
                                                             : OnlineTexts::CELL_NEEDS_CONNECTION);
        if (caption->text != text) caption->text = std::move(text);  // every frame otherwise
    }
}

void SongUI::Update() {
    if (!song || !song->IsOnline || onDevice_) return;
    const bool downloading = SongDownloads::IsDownloading(songID);
    if (wasDownloading_ && !downloading) {
        updateSongStatus(lastUnlock_, lastAds_);  // it ended: in place, or offered again
        return;
    }
    ShowDownload();  // the percentage, and the caption as the probe's flag changes
}

void SongUI::downloadSong() {
    if (!song) return;
    const int difficulty = selectMode ? selectMode->currentDifficultMode : 1;
    const bool swap = swapCharacterSelect && swapCharacterSelect->isSwapCharacter();
    StartDownload(Host(), song, difficulty, swap, PLAY_EVENT);
}

bool SongUI::StartDownload(engine::Component* host, const SongRef& song, int difficulty, bool swap,
                           const std::string& event) {
    auto info = OnlineSongList::Find(song->id);
    if (!info || !info->downloadable) {
        // The service never listed it (or lists it without its files): nothing to fetch.
        SongListKit::ShowToast(CatalogueTexts::NEED_NETWORK);
        return false;
    }
    if (SongDownloads::IsDownloading(song->id)) return false;
    if (!Connected()) {
        SongListKit::ShowToast(OnlineTexts::NO_NETWORK);
        return false;
    }
    engine::Ref<engine::Component> owner = host;
    SongDownloads::Start(
        *info, [owner, song, difficulty, swap, event](OnlineFailure f, const std::string&) {
            engine::Component* h = owner.get();
            if (!h) return;  // the screen is gone; the song stays on the device for next time
            if (f != OnlineFailure::None) {
                SongListKit::ShowToast(OnlineTexts::ToastFor(f).c_str());
                return;
            }
            // In place: it plays like a built-in song, once it is unlocked.
            if (ListSongController::ValuesOf(*song).unlocked)
                StartFreePlay(h, song, difficulty, swap, event);
            else
                SongListKit::ShowToast(OnlineTexts::DOWNLOADED_TOAST);
        });
    return false;
}

}  // namespace brindle
