// Every scene and template the program registers, built once each: none may leave a reference
// its components need unset (a missing health bar would make misses free, a missing label
// would show nothing), so the builders and the components' needs stay in step.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Wiring.h"
#include "engine/core/World.h"
#include "engine/testing/AudioTesting.h"
#include "engine/testing/Harness.h"
#include "engine/testing/RenderTesting.h"
#include "game/app/App.h"

namespace {

engine::HarnessOptions WithAssets() {
    engine::HarnessOptions o;
    o.assetsDir = BRINDLE_TEST_ASSETS_DIR;
    return o;
}

}  // namespace

TEST(Wiring, EveryRegisteredSceneAndTemplateIsBuiltWhole) {
    engine::Harness h(WithAssets());
    engine::InstallNullRenderer(h);
    engine::InstallLoopbackAudio(h);
    brindle::RegisterScenes();

    const auto templates = engine::Templates::Names();
    const auto scenes = engine::SceneManager::Names();
    ASSERT_FALSE(templates.empty());
    ASSERT_GE(scenes.size(), 4u);
    for (const auto& name : templates) {
        SCOPED_TRACE("template " + name);
        if (engine::GameObject* go = engine::Templates::Instantiate(name))
            engine::DestroyImmediate(go);
    }
    for (const auto& name : scenes) {
        SCOPED_TRACE("scene " + name);
        h.LoadScene(name);
    }
    for (const auto& line : h.log().Entries())
        EXPECT_EQ(line.message.find(engine::Wiring::MARK), std::string::npos) << line.message;
}
