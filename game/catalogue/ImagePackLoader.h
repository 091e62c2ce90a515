#pragma once
// ImagePackLoader: a check of the download cache's picture loading, on no screen of the game.
// On its first frame it loads "/test.png" from the persistent data folder into its raw image
// and logs "Load image:" with the result.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"

namespace engine {
class RawImage;
}

namespace brindle {

class ImagePackLoader : public engine::Component {
public:
    static constexpr const char* IMAGE_NAME = "/test.png";
    engine::Ref<engine::RawImage> image;  // set by whoever builds it

    void Start() override;
    void CheckWiring(engine::Wiring& w) const override { w.Require(image, "image"); }
};

}  // namespace brindle
