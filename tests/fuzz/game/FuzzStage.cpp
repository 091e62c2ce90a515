// Stage files (content/maps/<song id>.json): background layers, the three characters with
// their sheets and controllers, the start, end and lose sequences, tap area and tile art, built
// into a scene the way a session builds its stage.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/Json.h"
#include "game/session/stage/StageBuilder.h"
#include "tests/fuzz/FuzzEngine.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brindle::fuzz::QuietLog();
    brindle::fuzz::FuzzEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stage = engine::Json::Parse(brindle::fuzz::Text(data, size));
    if (!stage) return 0;
    auto* root = engine::GameObject::Create("FuzzRoot");
    brindle::StageBuilder::Build(*stage, root->transform(), "fuzz");
    engine::Destroy(root);
    brindle::fuzz::FuzzEngine()
        .Step();  // the stage's components wake, run a frame, and go with the root
    return 0;
}
