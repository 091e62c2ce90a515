/*
 * Runs one share from the tap to the toast as a coroutine: permission, a short wait, the capture,
 * then Finish. The permission answer and the capture result arrive through callbacks, which leave
 * them in granted_ and last_ for the coroutine to read when it resumes. sharing_ is raised in
 * Share and lowered in Finish, so each way out of the routine has to pass through Finish or no
 * further share could start.
 */
#include "game/ads/ShareScript.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/services/Permissions.h"
#include "engine/services/Services.h"
#include "game/ads/PromoTexts.h"
#include "game/progress/GameConfig.h"
#include "game/ui/ToastManager.h"
#include "game/util/Texts.h"

namespace brindle {

// With home "/home/me", "/home/me/Pictures/a.png" becomes "~/Pictures/a.png". The added slash
// keeps "/home/me2/a.png" from matching.
std::string ShareScript::PlaceForToast(const std::string& path, const std::string& home) {
    std::string place = path;
    if (!home.empty() && home != "/" && place.rfind(home + "/", 0) == 0)
        place = "~" + place.substr(home.size());
    // A toast is one line: a long place keeps its last three parts (folder, subfolder, name),
    // or two when those are still too long.
    const auto letters = [](std::string_view s) {
        return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) {
            // Skips UTF-8 continuation bytes, so "é", two bytes long, counts as one letter.
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    };
    std::string shown = place;
    for (int parts = 3; parts >= 2 && letters(shown) > MAX_PLACE_LETTERS; --parts) {
        size_t cut = place.size();
        // Each pass steps back one slash. With three parts, "~/a/b/c/d.png" is cut before "/b" and
        // shows as "…/b/c/d.png".
        for (int k = 0; k < parts && cut != std::string::npos && cut > 0; ++k)
            cut = place.rfind('/', cut - 1);
        if (cut == std::string::npos || cut == 0) break;
        shown = "…" + place.substr(cut);
    }
    return shown;
}

// The tests follow the order of the work, so the toast names the first stage that failed. A place
// is told only when the picture was kept somewhere.
std::string ShareScript::ToastFor(const AppUtil::CaptureShare& r) {
    if (!r.written) return Texts::Get(PromoTexts::SHARE_NOT_WRITTEN);
    if (!r.outcome.handed) return Texts::Get(PromoTexts::SHARE_FAILED);
    if (!r.outcome.keptAt.empty())
        return Texts::Format(PromoTexts::SHARE_SAVED,
                             {PlaceForToast(r.outcome.keptAt, engine::Paths::HomePath())});
    return Texts::Get(PromoTexts::SHARE_SENT);
}

void ShareScript::Share() {
    if (sharing_) return;
    sharing_ = true;
    StartCoroutine(ShareRoutine());
}

engine::Routine ShareScript::ShareRoutine() {
    auto& storage = engine::Services::Storage();
    granted_ = storage.IsGranted();
    if (!granted_) {
        engine::Ref<ShareScript> self(this);
        storage.Request([self](bool granted) {
            if (!self) return;
            if (granted)
                self->granted_ = true;
            else
                engine::Log::Error("Error permision write extenal");
        });
    }
    // Also the time limit for the player's answer. The wait runs even when permission was there
    // from the start.
    co_await engine::WaitForSecondsRealtime(PERMISSION_WAIT_SECONDS);
    if (!granted_) {  // a grant that comes later is not used
        Finish({}, Texts::Get(PromoTexts::SHARE_NO_PERMISSION));
        co_return;
    }
    // The capture routine is made in its own statement: g++ 12 destroys the temporaries of a
    // co_await's operand twice, which dropped a captured result before it was read.
    last_ = {};
    engine::Ref<ShareScript> self(this);
    AppUtil::CaptureDone done = [self](const AppUtil::CaptureShare& r) {
        if (self) self->last_ = r;
    };
    engine::Routine capture = AppUtil::ShareWithCapture(GameConfig::SHARE_TEXT, std::nullopt,
                                                        GameConfig::GAME_URL, std::move(done));
    co_await std::move(capture);
    // last_ was cleared before the capture, so without a callback this is an empty result, not the
    // previous share's.
    const AppUtil::CaptureShare result = last_;
    Finish(result, ToastFor(result));
}

// The flag drops before onShared is called, so a listener already sees isSharing as false. It is
// called after a refused permission too, with an empty result.
void ShareScript::Finish(const AppUtil::CaptureShare& result, const std::string& toast) {
    sharing_ = false;
    if (!toast.empty()) {
        if (auto* toasts = ToastManager::Instance())
            toasts->showToast(toast);
        else
            engine::Log::Info("Share: " + toast);
    }
    if (onShared) onShared(result);
}

}  // namespace brindle
