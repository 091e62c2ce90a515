#pragma once
// AlphaLoading: the loading overlay every scene change runs behind. A full-screen picture
// fades in over 0.5 s and counts a pseudo-progress percentage (LoadingProgress); told to end,
// it shows 100 %, fades out over 0.2 s and removes itself 0.2 s later. It survives scene loads,
// so the leaving screen starts it and the arriving screen ends it.
//
//   AlphaLoading::Instance()->StartLoading();   // leaving
//   AlphaLoading::Instance()->EndLoading();     // arriving (makes one that ends at once if
//                                               // none was up)
//
// While it is loading it catches every touch (nothing under it can be pressed); once ending it
// lets them through. It also ends itself after `maxTimeDestroy` seconds, so a load that never
// arrives does not leave the game covered for ever.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"

namespace engine {
class CanvasGroup;
class Graphic;
class Image;
class Text;
}  // namespace engine

namespace brindle {

class AlphaLoading : public engine::Component {
public:
    static constexpr const char* TEMPLATE_NAME = "AlphaLoadingCanvas";
    static constexpr float FADE_IN_SECONDS = 0.5f;
    static constexpr float FADE_OUT_SECONDS = 0.2f;
    static constexpr float REMOVE_SECONDS = 0.2f;  // after End, until the overlay is destroyed

    // The live overlay, made from the template (and kept across scene loads) when there is none.
    static AlphaLoading* Instance();
    // The live overlay, or null; never makes one.
    static AlphaLoading* Current() { return mInstance.get(); }

    // ---- set on the template ----
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::Graphic> bg;  // the full-screen picture whose opacity fades
    // The spinner, bar and percentage: drawn at bg's opacity. May be absent.
    engine::Ref<engine::CanvasGroup> content;
    engine::Ref<engine::Image> progressFill;  // a horizontal fill showing loadStatus; may be absent
    int maxTimeDestroy = 999999;              // seconds until the overlay ends itself

    // ---- state ----
    int loadStatus = 0;  // shown percentage, 0–100
    std::string unit = "%";
    float timeLoading = 0;  // seconds since the last Init

    // Init, then fade in over 0.5 s. On a living overlay the count goes on from where it is;
    // on one that was ending, the ending is called off and the count starts again from 0.
    void StartLoading();
    void EndLoading() { End(); }
    // Shows the count, restarts timeLoading and makes the picture transparent at once.
    void Init();
    // Fades out over 0.2 s, shows 100 % and destroys the overlay 0.2 s later.
    void End();
    bool isEnding() const { return ending_; }

    void Awake() override;
    void CheckWiring(engine::Wiring& w) const override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // The template "AlphaLoadingCanvas".
    static void RegisterTemplate();

private:
    engine::Routine RemoveAfter(float seconds);
    void ShowStatus();

    engine::Coroutine removal_;
    bool ending_ = false;
    static inline engine::Ref<AlphaLoading> mInstance;
};

}  // namespace brindle
