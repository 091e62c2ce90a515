#include "game/ads/ShareScript.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/services/Permissions.h"
#include "engine/services/Services.h"
#include "game/ads/PromoTexts.h"
#include "game/progress/GameConfig.h"
#include "game/ui/ToastManager.h"
#include "game/util/Texts.h"

namespace brindle {

std::string ShareScript::ToastFor(const AppUtil::CaptureShare& r) {
    if (!r.written) return Texts::Get(PromoTexts::SHARE_NOT_WRITTEN);
    if (!r.outcome.handed) return Texts::Get(PromoTexts::SHARE_FAILED);
    if (!r.outcome.keptAt.empty())
        return Texts::Format(PromoTexts::SHARE_SAVED, {r.outcome.keptAt});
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
    co_await engine::WaitForSecondsRealtime(PERMISSION_WAIT_SECONDS);
    if (!granted_) {  // a grant that comes later is not used
        Finish({}, Texts::Get(PromoTexts::SHARE_NO_PERMISSION));
        co_return;
    }
    auto result = std::make_shared<AppUtil::CaptureShare>();
    co_await AppUtil::ShareWithCapture(GameConfig::SHARE_TEXT, std::nullopt, GameConfig::GAME_URL,
                                       [result](const AppUtil::CaptureShare& r) { *result = r; });
    Finish(*result, ToastFor(*result));
}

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
