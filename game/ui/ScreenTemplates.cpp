#include "game/ui/ScreenTemplates.h"

#include "engine/core/Templates.h"
#include "game/ui/AlphaLoading.h"
#include "game/ui/CommonPopupWindow.h"
#include "game/ui/SceneLoading.h"
#include "game/ui/ToastManager.h"
#include "game/util/CommonUITools.h"

namespace brindle {

void RegisterScreenTemplates() {
    using engine::Templates;
    if (!Templates::Has(AlphaLoading::TEMPLATE_NAME)) AlphaLoading::RegisterTemplate();
    if (!Templates::Has(SceneLoading::TEMPLATE_NAME)) SceneLoading::RegisterTemplate();
    if (!Templates::Has(ToastManager::TEMPLATE_NAME)) Toast::RegisterTemplate();
    CommonPopupWindow::RegisterTemplates();  // each window's template only when missing
    // Pictures fetched by the helpers below the screens raise this overlay while they load.
    CommonUITools::loadingOverlay = [](bool on) {
        if (AlphaLoading* overlay = AlphaLoading::Instance())
            on ? overlay->StartLoading() : overlay->EndLoading();
    };
}

}  // namespace brindle
