// The character test scene: keys drive the singer on show, Tab moves along the cast; and a
// picture of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/testing/ScriptedInput.h"
#include "engine/testing/RenderTesting.h"
#include "engine/testing/Harness.h"
#include "game/session/stage/TestCharacterController.h"

namespace brindle::test {
namespace {

using engine::KeyCode;

// Drives the character scene with scripted keys and reads back the animator state, label and
// colour of the singer on show. Setup loads the scene, finds its controller and runs one step
// before anything is checked. Key changes are queued on the scripted input and need a step of the
// harness to arrive, so the checks come after a step. The test is one continuous run: each part
// starts from the state the part before it left.
class TestCharacterSceneTest : public ::testing::Test {
protected:
    TestCharacterSceneTest()
        : h(engine::HarnessOptions{1.0 / 60.0, true, BRINDLE_TEST_ASSETS_DIR}),
          input(engine::InstallScriptedInput(h)) {}
    void SetUp() override {
        renderer = engine::InstallOffscreenRenderer(h, 540, 960);
        TestCharacterController::RegisterScene();
        h.LoadScene(TestCharacterController::SCENE);
        controller = engine::FindObjectOfType<TestCharacterController>();
        // Fatal, since the test and its helpers dereference the controller without checking it.
        ASSERT_NE(controller, nullptr);
        h.Step();
    }
    // Costs two steps, one for the press and one for the release, so whatever is read afterwards
    // is the state with the key already up.
    void Tap(KeyCode key) {
        input.PressKeyNext(key);
        h.Step();
        input.ReleaseKeyNext(key);
        h.Step();
    }
    std::string State() const {
        return controller->Current()->animator->GetCurrentAnimatorStateInfo(0).name;
    }
    std::string Label() const { return controller->label->text; }

    // Must stay declared before input: members are built in declaration order, and input is bound
    // from h.
    engine::Harness h;
    engine::ScriptedInput& input;
    engine::SdlRenderer* renderer = nullptr;
    TestCharacterController* controller = nullptr;
};

TEST_F(TestCharacterSceneTest, KeysDriveTheSingerOnShow) {
    ASSERT_EQ(controller->characters.size(), TestCharacterController::CastIds().size());
    EXPECT_EQ(controller->Current()->gameObject()->name(), "bim");
    EXPECT_EQ(State(), "Idle");

    Tap(KeyCode::Alpha3);
    EXPECT_EQ(State(), "Sing2");
    EXPECT_EQ(Label(), "bim - sing up");

    input.PressKeyNext(KeyCode::W);
    h.StepSeconds(0.5);
    EXPECT_EQ(State(), "SingLong1") << "held while the key is down";
    input.ReleaseKeyNext(KeyCode::W);
    h.Step(2);
    EXPECT_EQ(State(), "SingLongEnd1");

    Tap(KeyCode::V);
    EXPECT_EQ(State(), "Miss3");
    EXPECT_EQ(controller->Current()->spriteRenderer->color,
              controller->Current()->colorChangeWhenMiss);
    Tap(KeyCode::Space);
    EXPECT_EQ(controller->Current()->spriteRenderer->color, engine::Color::White());
    EXPECT_FLOAT_EQ(controller->Current()->speedIdle, 1) << "a 0.5 s bob at 120 bpm";

    Tap(KeyCode::Tab);
    EXPECT_EQ(controller->Current()->gameObject()->name(), "papa");
    EXPECT_FALSE(controller->characters[0]->gameObject()->activeSelf());
    EXPECT_TRUE(controller->characters[1]->gameObject()->activeSelf());
    // One Tab has been pressed already, so this adds size - 1 more: with a cast of four, index 1
    // goes to 2, 3 and back to 0.
    for (size_t i = 1; i < controller->characters.size(); ++i) Tap(KeyCode::Tab);
    EXPECT_EQ(controller->Current()->gameObject()->name(), "bim") << "round the cast";

    // Without a renderer only the picture is skipped; the checks above have already run.
    if (!renderer) return;
    Tap(KeyCode::Alpha1);
    const std::string dir = std::string(BRINDLE_BIN_DIR) + "/pictures";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->ReadPixels().SavePNG(dir + "/session-test-character.png"));
    std::printf("picture: %s/session-test-character.png\n", dir.c_str());
}

}  // namespace
}  // namespace brindle::test
