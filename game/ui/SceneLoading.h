#pragma once
// SceneLoading: the scene-loading screen that SceneControllerBase puts up for the scene
// changes it performs itself. Made once, kept across scene loads and never destroyed; it is
// shown and hidden rather than faded, and keeps counting its pseudo-progress while hidden.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace brindle {

class SceneLoading : public engine::Component {
public:
    static constexpr const char* TEMPLATE_NAME = "SceneLoadingCanvas";
    static constexpr float HIDE_SECONDS = 0.2f;  // after End, until the screen is hidden

    // The instance; the first call makes it from the template, hidden.
    static SceneLoading* Instance();
    static SceneLoading* Current() { return mInstance.get(); }  // never makes one

    // ---- set on the template ----
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::GameObject> bg;
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::Image> progressFill;  // may be absent

    int loadStatus = 0;
    std::string unit = "%";

    // loadStatus = 0, Init, Show.
    void StartLoading();
    void EndLoading() { End(); }
    void Init();  // shows the count
    // Show also calls off a hide still pending from an earlier End.
    void Show();
    void Hide();
    // Shows 100 % and hides the screen 0.2 s later.
    void End();
    bool isShown() const;

    void Awake() override;
    void CheckWiring(engine::Wiring& w) const override;
    void Update() override;

    static void RegisterTemplate();

private:
    engine::Routine HideAfter(float seconds);
    engine::Coroutine hiding_;
    static inline engine::Ref<SceneLoading> mInstance;
};

}  // namespace brindle
