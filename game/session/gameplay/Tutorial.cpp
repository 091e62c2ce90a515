/*
 * Steps through slides held in two parallel lists, sprites and descriptions, with currentStep as
 * the shared index. Start publishes the panel in GameStatic::tutorial.
 */
#include "game/session/gameplay/Tutorial.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/progress/GameStatic.h"

namespace brindle {

void Tutorial::Start() {
    // Only the pictures set the count: three give a last index of 2, and none gives -1, so the
    // first nextStep closes the panel.
    maxStep = static_cast<int>(sprites.size()) - 1;
    init();
    GameStatic::tutorial = this;
}

void Tutorial::show() {
    gameObject()->SetActive(true);
}

void Tutorial::hide() {
    gameObject()->SetActive(false);
}

void Tutorial::init() {
    currentStep = 0;
    ShowStep(0);
}

void Tutorial::nextStep() {
    if (currentStep < maxStep) {
        ++currentStep;
        ShowStep(currentStep);
    } else {
        hide();
        init();
    }
}

void Tutorial::ShowStep(int step) {
    if (step < 0) return;
    const auto i = static_cast<size_t>(step);
    // A slide without its picture or text keeps the one before rather than going blank.
    if (auto* img = currentImage.get(); img && i < sprites.size()) img->SetSprite(sprites[i]);
    if (auto* txt = currentDescription.get(); txt && i < descriptions.size())
        txt->text = descriptions[i];
}

}  // namespace brindle
