/*
 * Checks the controller that a scene carries: moving between scenes with a history, the loading
 * screen over a change, and the popups it opens or closes. The history is the static
 * sceneHistories, so it outlives any one controller; the fixture clears it before each test.
 * Open() builds a scene with its controller and popup manager and runs the first frame, which most
 * of the checks depend on. A scene change updates the history at the call, while the scene itself
 * changes on a later step.
 */
#include "game/ui/SceneControllerBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/testing/ScriptedInput.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/AlphaLoading.h"
#include "game/ui/CommonPopupWindow.h"
#include "game/ui/PopupWindowManager.h"
#include "game/ui/SceneLoading.h"
#include "tests/game/ui/ScreenFixture.h"

using brindle::AlphaLoading;
using brindle::CommonPopupWindow;
using brindle::PopupWindowManager;
using brindle::SceneControllerBase;
using brindle::SceneLoading;
using History = std::vector<std::string>;

namespace {

class SceneControllerTest : public screens_test::ScreenTest {
protected:
    // A controller in scene `scene`, with a popup manager on a canvas beside it.
    SceneControllerBase* Open(const std::string& scene) {
        // Loading replaces the scene's objects, so a second Open() gives new values to canvas,
        // controller and manager; pointers copied from an earlier call must not be used
        // afterwards.
        h.LoadScene(scene);
        canvas = MakeCanvas();
        auto* go = engine::GameObject::Create("Controller");
        controller = go->AddComponent<SceneControllerBase>();
        // Has to exist before the step below, because the controller looks for its popup manager
        // on its first frame.
        manager = PopupWindowManager::CreateIn(canvas);
        h.Step();  // the controller's first frame
        return controller;
    }
    engine::RectTransform* canvas = nullptr;
    SceneControllerBase* controller = nullptr;
    PopupWindowManager* manager = nullptr;
};

}  // namespace

TEST_F(SceneControllerTest, GoingForwardPushesAndGoingBackConsumesTheEntry) {
    Open("ModeSelect");
    controller->ChangeScene("LevelSelect");
    EXPECT_EQ(SceneControllerBase::sceneHistories, History{"ModeSelect"});
    h.Step();
    ASSERT_EQ(SceneControllerBase::GetSceneName(), "LevelSelect");

    // The registered scenes are empty, so the scene just reached has no controller until Open()
    // builds one. Going back from here empties {"ModeSelect"} and does not push "LevelSelect".
    Open("LevelSelect");
    EXPECT_TRUE(controller->OnClickBack());
    h.Step();
    EXPECT_EQ(SceneControllerBase::GetSceneName(), "ModeSelect");
    EXPECT_TRUE(SceneControllerBase::sceneHistories.empty());
}

TEST_F(SceneControllerTest, HistoryOperations) {
    enum Kind { Change, ChangeNoStack, Back, ClickBack };
    struct Case {
        const char* name;
        History before;
        Kind kind;
        std::string arg;
        History after;
    };
    // Going back cuts the target and whatever lies above it: "B" in {A, B, C} leaves {A}. Cutting
    // at the bottom entry, or naming one that is absent, leaves {SceneMyPage}. SceneMyPage as the
    // target is searched from the top, so {SceneMyPage, A, SceneMyPage, B} becomes {SceneMyPage,
    // A}, and if it is absent the history ends empty.
    const std::vector<Case> cases = {
        {"to the title clears everything", {"A", "B"}, Change, "SceneTitle", {}},
        {"to my page clears everything", {"A"}, Change, "SceneMyPage", {}},
        {"back to the top pops it", {"A", "Game"}, Change, "Game", {"A"}},
        {"forward pushes the scene left", {"A", "B"}, Change, "Game", {"A", "B", "Home"}},
        {"forward from nothing pushes the scene left", {}, Change, "Game", {"Home"}},
        {"unstacked leaves it", {"A"}, ChangeNoStack, "Game", {"A"}},
        {"back to a name not in it", {"A", "B"}, Back, "Q", {"SceneMyPage"}},
        {"back to a middle entry", {"A", "B", "C"}, Back, "B", {"A"}},
        {"back to the bottom entry", {"A", "B", "C"}, Back, "A", {"SceneMyPage"}},
        {"back to my page, topmost one",
         {"SceneMyPage", "A", "SceneMyPage", "B"},
         Back,
         "SceneMyPage",
         {"SceneMyPage", "A"}},
        {"back to my page when it is not there", {"A", "B"}, Back, "SceneMyPage", {}},
        {"click back on an empty history", {}, ClickBack, "", {}},
        {"click back goes to the top", {"A", "Game"}, ClickBack, "", {"A"}},
    };
    // The loop never steps the harness, so the current scene stays "Home" and that is the name
    // each forward change pushes.
    Open("Home");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneControllerBase::sceneHistories = c.before;
        switch (c.kind) {
            case Change:
                controller->ChangeScene(c.arg);
                break;
            case ChangeNoStack:
                controller->ChangeScene(c.arg, false);
                break;
            case Back:
                controller->BackToHistory(c.arg);
                break;
            case ClickBack:
                // The result tells whether there was an entry to go back to.
                EXPECT_EQ(controller->OnClickBack(), !c.before.empty());
                break;
        }
        EXPECT_EQ(SceneControllerBase::sceneHistories, c.after);
    }
}

TEST_F(SceneControllerTest, ChangeScenePutsUpTheSceneLoadingScreenAndTheNextSceneTakesItDown) {
    Open("Home");
    ASSERT_NE(SceneLoading::Current(), nullptr);
    EXPECT_FALSE(SceneLoading::Current()->isShown()) << "a new screen starts hidden";
    controller->ChangeScene("Game");
    EXPECT_TRUE(SceneLoading::Current()->isShown());
    EXPECT_EQ(SceneLoading::Current()->loadStatus, 0);

    Open("Game");  // its controller ends the screen on its first frame
    h.StepSeconds(0.25);
    EXPECT_FALSE(SceneLoading::Current()->isShown());
}

TEST_F(SceneControllerTest, ABackOnAnEmptyHistoryAsksForTheTitleAndDoesNotLeaveTheScreenCovered) {
    Open("Home");
    // "SceneTitle" is not among the fixture's registered scenes, so the request fails with a
    // logged error and nothing is pending. No new controller will arrive to take the loading
    // screen down, so it has to go away by itself.
    EXPECT_FALSE(controller->OnClickBack());
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "SceneTitle"));
    EXPECT_FALSE(engine::SceneManager::LoadPending());
    h.StepSeconds(0.25);
    EXPECT_FALSE(SceneLoading::Current()->isShown());
}

TEST_F(SceneControllerTest, TheFirstFrameTakesAndInitialisesTheSceneManager) {
    Open("Home");
    // The manager was created without a controller; the first frame links the two in both
    // directions.
    EXPECT_EQ(controller->GetPopupWindowManager(), manager);
    EXPECT_TRUE(manager->isInitialized());
    EXPECT_EQ(manager->getSceneController(), controller);
}

TEST_F(SceneControllerTest, TheBackKeyClosesTheRegisteredPopupFirst) {
    auto& input = engine::InstallScriptedInput(h);
    Open("Home");
    auto* popup = manager->Get<CommonPopupWindow>();
    ASSERT_NE(popup, nullptr);
    popup->Show("Notice", "Hello");
    EXPECT_EQ(controller->lastPopupNeedBack(), popup);
    // The key is scheduled for the frame that the next Step() runs.
    input.TapKey(engine::Time::frameCount() + 1, engine::KeyCode::Escape);
    h.Step();
    // The popup counts as closed, and gives up its claim on the back key, at once; its object
    // stays active for the closing and is inactive by 0.6 s.
    EXPECT_FALSE(popup->IsOpen);
    EXPECT_EQ(controller->lastPopupNeedBack(), nullptr);
    EXPECT_FALSE(controller->CheckBackButtonCondition()) << "nothing left to close";
    h.StepSeconds(0.6);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
}

TEST_F(SceneControllerTest, TheErrorPopupEndsTheOverlayAndItsOkGoesHome) {
    Open("Game");
    AlphaLoading::Instance()->StartLoading();
    controller->PopupError(500, "Mất kết nối<br>thử lại");
    // The error popup ends a running overlay itself, since the failed work will not bring a new
    // screen to do it.
    EXPECT_TRUE(AlphaLoading::Current()->isEnding());
    auto* popup = manager->Get<CommonPopupWindow>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->titleText->text, "Error");
    // "<br>" in the message becomes a line break in the body.
    EXPECT_EQ(popup->BodyText()->text, "Mất kết nối\nthử lại");
    EXPECT_TRUE(popup->okButtonContainer->activeSelf());
    EXPECT_FALSE(popup->cancelButtonContainer->activeSelf());
    EXPECT_FALSE(popup->xCloseButtonContainer->activeSelf());
    EXPECT_TRUE(popup->overlayBg->activeSelf());

    // No action was passed, so OK falls back to loading "Home".
    popup->okButton->Press();
    h.Step();
    EXPECT_EQ(SceneControllerBase::GetSceneName(), "Home");
}

TEST_F(SceneControllerTest, TheCommonMessageReplacesTheGivenOneAndAnActionGivenIsKept) {
    Open("Game");
    int confirmed = 0;
    // The third argument swaps the message for the common text; the action replaces the default
    // trip to "Home", which is why no load is pending after OK.
    controller->PopupError(1, "ignored<br>text", true, [&] { ++confirmed; });
    auto* popup = manager->Get<CommonPopupWindow>();
    EXPECT_EQ(popup->BodyText()->text, "Something went wrong! Please try again later!");
    popup->okButton->Press();
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(engine::SceneManager::LoadPending());
}

TEST_F(SceneControllerTest, AnErrorPopupWithoutAManagerIsLoggedNotACrash) {
    h.LoadScene("Home");
    auto* c = engine::GameObject::Create("Controller")->AddComponent<SceneControllerBase>();
    // The first frame passes with no manager to find, so the message has only the log to go to.
    h.Step();
    c->PopupError(1, "boom");
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "boom"));
}
