#pragma once
// Tutorial: the how-to-play slides the song list screen opens. Each step shows one picture and
// its description; the next button walks through them and, after the last one, closes the
// panel and rewinds it for the next time.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace brindle {

class Tutorial : public engine::Component {
public:
    int currentStep = 0;
    int maxStep = 3;  // the last step's index; from the slides on the first frame
    std::vector<engine::SpritePtr> sprites;
    std::vector<std::string> descriptions;
    engine::Ref<engine::Image> currentImage;
    engine::Ref<engine::Text> currentDescription;

    void Start() override;  // maxStep from the slides, then init()
    void show();            // the panel on
    void hide();            // the panel off
    void init();            // back to the first slide
    void nextStep();        // the next slide, or close and rewind after the last

private:
    void ShowStep(int step);
};

}  // namespace brindle
