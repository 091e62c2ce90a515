#pragma once
// The player's choices on the harness: the song list fixture (cells, toasts, a small song list)
// with the swap picker, store and nickname templates registered, design events recorded, and
// the ad mediation with simulated networks that fill at once ("instant"), never ("none"), or
// whose viewer closes every ad before its end ("skip").
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Settings.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/ui/Selectable.h"
#include "game/ads/AdsManager.h"
#include "game/progress/store/StoreKit.h"
#include "tests/game/catalogue/list/ListFixture.h"

namespace store_test {

struct DesignEvents : engine::Analytics {
    std::vector<std::string> ids;
    void Progression(engine::ProgressionStatus, const std::string&, std::optional<int>) override {}
    void Design(const std::string& id, std::optional<float>) override { ids.push_back(id); }
    void Ad(engine::AdAction, engine::AdType, const std::string&, const std::string&) override {}
};

class StoreTest : public list_test::ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        brindle::StoreKit::RegisterStoreTemplates();
        events = std::make_shared<DesignEvents>();
        engine::Services::SetAnalytics(events);
    }
    // The ad mediation: "instant", "none" or "skip" (ads that fill, shown to a viewer who
    // closes them after 1 s of 5).
    void Ads(const std::string& mode) {
        engine::Settings::Override(brindle::AdsManager::SETTING_PRESENTER, "off");
        if (mode == "skip") {
            for (const char* n : {"a", "b"})
                engine::Settings::Override(std::string("ads.") + n + ".viewer", "skip");
            brindle::AdsManager::ApplyCommandLineMode("simulated");
        } else {
            brindle::AdsManager::ApplyCommandLineMode(mode);
        }
        brindle::AdsManager::Place();
        h.StepSeconds(1.5);  // the first loads report
    }
    // A canvas of the reference size with the toasts, for a template to be built on.
    engine::RectTransform* Canvas() {
        auto* go = brindle::ScreenKit::NewCanvas("Canvas", 0);
        go->AddComponent<engine::EventSystem>();
        auto* canvas = static_cast<engine::RectTransform*>(go->transform());
        brindle::ToastHolder::CreateIn(canvas);
        return canvas;
    }
    // The active button `name` (under `under` when given), pressed; false when none.
    static bool Press(const std::string& name, const engine::GameObject* under = nullptr) {
        for (auto* b : engine::FindObjectsOfType<engine::Button>())
            if (b->gameObject()->name() == name && b->gameObject()->activeInHierarchy() &&
                (!under || b->transform()->IsChildOf(under->transform()))) {
                b->Press();
                return true;
            }
        ADD_FAILURE() << "no active button " << name;
        return false;
    }
    std::shared_ptr<DesignEvents> events;
};

}  // namespace store_test
