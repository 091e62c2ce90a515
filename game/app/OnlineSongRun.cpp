/*
 * Gets one song ready by its id and hands it to a callback, as a chain of steps that each start
 * the next. Start tries the local list, Fetched goes on when the service's list arrives, Download
 * begins the transfer, and Done or Fail ends the chain. Update polls the transfer for progress
 * lines until busy_ falls. The callbacks hold a bare this, so the component must outlive them; its
 * object is kept across scene loads.
 */
#include "game/app/OnlineSongRun.h"

#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/IdCheck.h"
#include "game/catalogue/GSRestAPI.h"
#include "game/catalogue/OnlineSongList.h"
#include "game/catalogue/SongDownload.h"

namespace brindle {
namespace {

std::string Megabytes(uint64_t bytes) {
    return fmt::format("{:.1f} MB", static_cast<double>(bytes) / 1e6);
}

}  // namespace

OnlineSongRun* OnlineSongRun::Install(std::string songId, Ready ready, Failed failed) {
    auto* go = engine::GameObject::Create("OnlineSongRun");
    engine::DontDestroyOnLoad(go);
    auto* run = go->AddComponent<OnlineSongRun>();
    // Filled in after AddComponent has returned, so this relies on Start, which reads songId_,
    // running later.
    run->songId_ = std::move(songId);
    run->ready_ = std::move(ready);
    run->failed_ = std::move(failed);
    return run;
}

std::string OnlineSongRun::ServiceAddress() const {
    GSRestAPI* api = GSRestAPI::Ensure();
    api->LoadSettings();
    return api->ServiceAddress();
}

void OnlineSongRun::Start() {
    if (auto info = OnlineSongList::Find(songId_); info && SongDownloads::IsDownloaded(*info)) {
        std::printf("download: %s is on the device\n", songId_.c_str());
        return Done(*info);
    }
    GSRestAPI* api = GSRestAPI::Ensure();
    api->LoadSettings();
    if (!api->IsConfigured())
        return Fail("no song " + engine::QuoteIdForLog(songId_) +
                    " in the song list, and no song service is set (--backend URL, or "
                    "backend.base_url and its keys in settings.json)");
    if (!OnlineSongList::Fetch([this](OnlineFailure f) { Fetched(f); }))
        Fail("the song list is being fetched already");
}

void OnlineSongRun::Fetched(OnlineFailure f) {
    if (f != OnlineFailure::None)
        return Fail("cannot get the song list from " + ServiceAddress() + ": " +
                    OnlineFailureName(f));
    auto info = OnlineSongList::Find(songId_);
    if (!info)
        return Fail("no song " + engine::QuoteIdForLog(songId_) +
                    " in the song list or on the song service at " + ServiceAddress());
    // The fresh list may name a song whose files are on the device already, so nothing is
    // downloaded twice.
    if (SongDownloads::IsDownloaded(*info)) return Done(*info);
    Download(*info);
}

void OnlineSongRun::Download(const OnlineSongInfo& info) {
    std::uint64_t total = 0;
    for (const auto& c : info.charts) total += c.size;
    for (const auto& a : info.audio) total += a.size;
    std::printf("download: %s 0%% of %s\n", songId_.c_str(), Megabytes(total).c_str());
    std::fflush(stdout);
    // The 0% line is out, so Update stays quiet until 10%.
    printed_ = 0;
    // info is captured by copy because the caller's one is gone by the time the download ends.
    SongDownloads::Start(info, [this, info](OnlineFailure f, const std::string& why) {
        if (f != OnlineFailure::None)
            return Fail("the download of " + engine::QuoteIdForLog(songId_) +
                        " failed: " + OnlineFailureName(f) + (why.empty() ? "" : " (" + why + ")"));
        std::printf("download: %s 100%% done\n", songId_.c_str());
        Done(info);
    });
}

void OnlineSongRun::Update() {
    if (!busy_) return;
    auto p = SongDownloads::ProgressOf(songId_);
    if (!p) return;
    const int tenth = p->Percent() / 10;
    // 37% gives tenth 3, printed only if printed_ is below 3; a jump from 19% to 42% prints one
    // line. The 100% line is left to the completion callback.
    if (tenth <= printed_ || tenth >= 10) return;
    printed_ = tenth;
    std::printf("download: %s %d%% (%s of %s)\n", songId_.c_str(), p->Percent(),
                Megabytes(p->done).c_str(), Megabytes(p->total).c_str());
    std::fflush(stdout);
}

void OnlineSongRun::Done(const OnlineSongInfo& info) {
    // Cleared before the callback, which may already ask busy().
    busy_ = false;
    std::fflush(stdout);
    if (ready_) ready_(info.ToSong());
}

void OnlineSongRun::Fail(const std::string& why) {
    busy_ = false;
    if (failed_) failed_(why);
}

}  // namespace brindle
