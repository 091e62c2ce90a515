/*
 * Builds popup windows under a PopupWindowManager and checks how they are made, shown, closed and
 * reported. The manager hands out one window per class, made from the templates it was given, and
 * the controller keeps the window opened last. Show slides a window in and then runs its open
 * callbacks; Hide slides it out, or closes it at once when given true, and then runs the close
 * callbacks. Windows are reused, so many tests show one twice to see what the first show left
 * behind. The last test covers Popup, which needs no manager.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/CommonPopupWindow.h"
#include "game/ui/MessagePopupWindows.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupWindowManager.h"
#include "game/ui/ScreenKit.h"
#include "game/util/Texts.h"
#include "tests/game/ui/ScreenFixture.h"

using namespace brindle;
using engine::LogLevel;

namespace {

class PopupTest : public screens_test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        canvas = MakeCanvas();
        controller = engine::GameObject::Create("Controller")->AddComponent<SceneControllerBase>();
        manager = PopupWindowManager::CreateIn(canvas, controller);
        // The list must be filled before the step below, in which the controller initialises the
        // manager from it.
        manager->popupWindowTemplateList = {"YesNoPopupWindow", "SimpleMessagePopupWindow",
                                            "ImageMessagePopupWindow"};
        h.Step();  // the controller initialises the manager
    }
    // Slides in or out completely.
    void Settle() { h.StepSeconds(BasePopupWindow::TIME_ANIM + 0.05); }
    // Taking a Ref lets a container that doesn't exist count as not shown instead of being
    // dereferenced.
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }

    engine::RectTransform* canvas = nullptr;
    SceneControllerBase* controller = nullptr;
    PopupWindowManager* manager = nullptr;
};

// Counts Initialize calls of the common popup.
class CountingPopup : public CommonPopupWindow {
public:
    // Counts first and then hands on to the base, so the window is still set up like any common
    // popup.
    void Initialize() override {
        ++initialized;
        CommonPopupWindow::Initialize();
    }
    int initialized = 0;
};

// No template makes this class, so asking a manager for it takes the error path.
class Stray : public BasePopupWindow {};

}  // namespace

TEST_F(PopupTest, OneWindowPerClassInitialisedOnce) {
    engine::Templates::Register("CountingPopup", [](engine::Transform* parent) {
        auto* rt = ScreenKit::NewRect("CountingPopup", parent);
        rt->gameObject()->AddComponent<CountingPopup>();
        return rt->gameObject();
    });
    // A second manager is needed because the fixture's was already initialised with another list.
    // No frame is stepped here, so Initialize is called by hand.
    auto* m = PopupWindowManager::CreateIn(canvas, controller);
    m->popupWindowTemplateList = {"CountingPopup"};
    m->Initialize();
    auto* first = m->Get<CountingPopup>();
    auto* second = m->Get<CountingPopup>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->initialized, 1);
    EXPECT_FALSE(first->gameObject()->activeSelf()) << "made, not shown";
    EXPECT_EQ(first->manager.get(), m);
}

TEST_F(PopupTest, AnInitializerRunsOnTheFirstGetOnlyAndOneSetLaterNever) {
    int early = 0, late = 0;
    manager->SetInitializer<YesNoPopupWindow>([&](YesNoPopupWindow*) { ++early; });
    manager->Get<YesNoPopupWindow>();
    // The window exists by now, so this initializer comes too late and is never called.
    // Initializers have to be set before the first Get of their class.
    manager->SetInitializer<YesNoPopupWindow>([&](YesNoPopupWindow*) { ++late; });
    manager->Get<YesNoPopupWindow>();
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 0);
}

TEST_F(PopupTest, MistakesAreLoggedAndAnsweredWithNothing) {
    // No template for the class.
    EXPECT_EQ(manager->Get<Stray>(), nullptr);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "no template for the window 'Stray'"));

    // Before Initialize.
    auto* fresh = PopupWindowManager::CreateIn(canvas, controller);
    // No frame has passed since this manager was made, so it has not been initialised and Get
    // answers null with an error.
    EXPECT_EQ(fresh->Get<CommonPopupWindow>(), nullptr);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "not initialised"));

    // A name listed twice: the first is kept and the rest still work.
    auto* twice = PopupWindowManager::CreateIn(canvas, controller);
    twice->popupWindowTemplateList = {"YesNoPopupWindow", "YesNoPopupWindow"};
    twice->Initialize();
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "listed twice"));
    EXPECT_NE(twice->Get<YesNoPopupWindow>(), nullptr);
    // The common popup was not listed: a manager offers it in addition to the windows it is given.
    EXPECT_NE(twice->Get<CommonPopupWindow>(), nullptr);
}

TEST_F(PopupTest, AWindowWithoutAManagerStillOpensAndCloses) {
    auto* window =
        BasePopupWindow::CreatePopup<SimpleMessagePopupWindow>("SimpleMessagePopupWindow", canvas);
    ASSERT_NE(window, nullptr);
    // Without a manager nobody else initialises the window, so the test must do it before Show.
    // The missing manager is logged as an error, but the window opens all the same.
    window->Initialize();
    window->Show("T", "M");
    EXPECT_TRUE(window->IsOpen);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "no manager with a scene controller"));
    window->Hide(true);
    EXPECT_FALSE(window->gameObject()->activeSelf());
}

// The controller holds a single window and not a stack. Opening b replaces a, and closing b leaves
// nothing registered rather than going back to a, even though a is still open.
TEST_F(PopupTest, TheLastOpenedWindowIsRegisteredAndClosingItClearsTheRegistration) {
    auto* a = manager->Get<SimpleMessagePopupWindow>();
    auto* b = manager->Get<YesNoPopupWindow>();
    a->Show("A", "a");
    EXPECT_EQ(controller->lastPopupNeedBack(), a);
    b->Show("B", "b", [] {});
    EXPECT_EQ(controller->lastPopupNeedBack(), b);
    b->Hide();
    EXPECT_EQ(controller->lastPopupNeedBack(), nullptr) << "A is open but no longer registered";
    EXPECT_TRUE(a->IsOpen);
}

TEST_F(PopupTest, ShowSlidesInThenRunsOpenCallbacksOnceAndHideSlidesOutThenCloseCallbacks) {
    auto* w = manager->Get<SimpleMessagePopupWindow>();
    int opened = 0, closed = 0;
    w->onOpenCb.Subscribe([&] { ++opened; });
    w->onCloseCb.Subscribe([&] { ++closed; });
    w->Show("T", "M");
    // Show puts the window at its start place at once, before any frame. After 0.25 s it must lie
    // strictly between that place and 0, so it slides and doesn't jump.
    EXPECT_FLOAT_EQ(w->windowTransform->LocalPosition().y, BasePopupWindow::TOP_Y);
    h.StepSeconds(0.25);
    float midway = w->windowTransform->LocalPosition().y;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, BasePopupWindow::TOP_Y);
    Settle();
    EXPECT_FLOAT_EQ(w->windowTransform->LocalPosition().y, 0);
    EXPECT_NEAR(w->windowBackImage->color.a, BasePopupWindow::BACKGROUND_ALPHA, 1e-4);
    EXPECT_EQ(opened, 1);

    w->Hide();
    EXPECT_TRUE(w->gameObject()->activeSelf()) << "slides out first";
    Settle();
    EXPECT_FALSE(w->gameObject()->activeSelf());
    EXPECT_EQ(closed, 1);

    // Running the callbacks used up the subscriptions, so this second round, closed at once with
    // Hide(true), leaves both counts at 1.
    w->Show("T", "M");  // callbacks ran once; nobody subscribed again
    Settle();
    w->Hide(true);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(PopupTest, ShownAgainWhileClosingItStaysOpen) {
    auto* w = manager->Get<SimpleMessagePopupWindow>();
    w->Show("T", "M");
    Settle();
    w->Hide();
    // The window is part of the way out when it is shown again. Two full settles follow, so that a
    // leftover from the first Hide would have time to switch it off.
    h.StepSeconds(0.2);
    w->Show("T", "again");
    Settle();
    Settle();
    EXPECT_TRUE(w->gameObject()->activeSelf());
    EXPECT_TRUE(w->IsOpen);
    EXPECT_FLOAT_EQ(w->windowTransform->LocalPosition().y, 0);
}

TEST_F(PopupTest, HideAllClosesEveryWindowMadeShownOrNot) {
    auto* shown = manager->Get<SimpleMessagePopupWindow>();
    auto* never = manager->Get<YesNoPopupWindow>();
    int neverClosed = 0;
    // HideAll treats a window that was never shown like the others, so its close callbacks run
    // too. A close callback can't rely on an open having come before it.
    never->onCloseCb.Subscribe([&] { ++neverClosed; });
    shown->Show("T", "M");
    manager->HideAll();
    Settle();
    EXPECT_FALSE(shown->gameObject()->activeSelf());
    EXPECT_FALSE(never->IsOpen);
    EXPECT_EQ(neverClosed, 1);
}

TEST_F(PopupTest, TheCommonPopupShowsOnlyTheButtonsThatHaveActions) {
    auto* p = manager->Get<CommonPopupWindow>();
    struct Case {
        const char* name;
        bool ok, cancel, close;
    };
    const std::vector<Case> cases = {
        {"ok only", true, false, false},
        {"nothing: only the back key closes it", false, false, false},
        {"ok and cancel", true, true, false},
        {"all three", true, true, true},
    };
    int runs = 0;
    std::function<void()> action = [&] { ++runs; };
    const std::function<void()> none;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The actions are given in the order ok, cancel, mask, cross. The window is not hidden
        // between rows, so each Show has to work out all three containers anew. The mask stays
        // active even when it has no action.
        p->Show("T", "B", c.ok ? action : none, c.cancel ? action : none, nullptr,
                c.close ? action : none);
        EXPECT_EQ(Shown(p->okButtonContainer), c.ok);
        EXPECT_EQ(Shown(p->cancelButtonContainer), c.cancel);
        EXPECT_EQ(Shown(p->xCloseButtonContainer), c.close);
        EXPECT_TRUE(p->mask->gameObject()->activeSelf());
    }
    runs = 0;
    p->Show("T", "B", action);
    // Pressing a button does not close the common popup. An action that should close it has to
    // call Hide itself.
    p->okButton->Press();
    p->mask->Press();  // no mask action: nothing
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(p->IsOpen) << "a button runs its action and nothing else";
}

TEST_F(PopupTest, ACaptionGivenForOneShowIsNotLeftForTheNext) {
    auto* p = manager->Get<CommonPopupWindow>();
    auto ok = [] {};
    p->Show("T", "B", ok, ok, nullptr, nullptr, "Thử lại", "Thoát");
    EXPECT_EQ(ScreenKit::CaptionOf(p->okButton.get())->text, "Thử lại");
    EXPECT_EQ(ScreenKit::CaptionOf(p->cancelButton.get())->text, "Thoát");
    // The same window object is used again, so a show without captions must put the defaults back,
    // or the texts of the last caller would stay on the buttons.
    p->Show("T", "B", ok, ok);
    EXPECT_EQ(ScreenKit::CaptionOf(p->okButton.get())->text,
              Texts::Get(CommonPopupWindow::OK_TEXT));
    EXPECT_EQ(ScreenKit::CaptionOf(p->cancelButton.get())->text, "Cancel");
}

TEST_F(PopupTest, YesNoWindowNoClosesOnlyWithoutItsOwnAction) {
    auto* w = manager->Get<YesNoPopupWindow>();
    int yes = 0, no = 0;
    w->Show("Q", "?", [&] { ++yes; });
    w->yesButton->Press();
    EXPECT_TRUE(w->IsOpen);
    // With no action of its own, the No button closes the window. Once an action is given, as in
    // the second show, that action replaces the closing and the window stays open until the mask
    // is pressed.
    w->noButton->Press();
    EXPECT_FALSE(w->IsOpen);

    w->Show(
        "Q", "?", [&] { ++yes; }, [&] { ++no; });
    w->noButton->Press();
    EXPECT_TRUE(w->IsOpen);
    w->mask->Press();
    EXPECT_FALSE(w->IsOpen);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 1);
}

TEST_F(PopupTest, SimpleMessageOkClosesAndRunsItsActionWhichStaysForLaterShows) {
    auto* w = manager->Get<SimpleMessagePopupWindow>();
    int ok = 0;
    w->Show("T", "M", [&] { ++ok; });
    w->okButton->Press();
    EXPECT_FALSE(w->IsOpen);
    // A show without an action keeps the one from the show before, so this OK press counts as the
    // second run. The third show is closed by the cross, which does not run it, and the total
    // stays at 2.
    w->Show("T", "M");
    w->okButton->Press();
    w->Show("T", "M");
    w->xCloseButton->Press();
    EXPECT_EQ(ok, 2) << "the cross only closes";
}

TEST_F(PopupTest, ImageMessageFetchesItsPictureAndShapesItsHeight) {
    std::string path = h.dataDir() + "/banner.png";
    engine::PixelImage img(200, 100);
    ASSERT_TRUE(img.SavePNG(path));
    auto* w = manager->Get<ImageMessagePopupWindow>();
    w->Show("Mới", "Bài hát mới", path, true);
    EXPECT_TRUE(Shown(w->newIcon));
    // The picture arrives some frames after Show, so the test steps until the texture is set, for
    // a bounded time.
    EXPECT_TRUE(h.StepUntil([&] { return w->rawImage->texture != nullptr; }, 30));
    auto* layout = w->rawImage->GetComponent<engine::LayoutElement>();
    float width = w->rawImage->rectTransform()->sizeDelta().x;
    // The picture is 200 by 100, so its height is the width times 100/200, which is half the
    // width.
    EXPECT_FLOAT_EQ(layout->preferredHeight, width / 2);
    w->okButton->Press();
    // Closing lets go of the picture, so the next show does not start with the old one.
    EXPECT_EQ(w->rawImage->texture, nullptr);
}

TEST_F(PopupTest, ImageMessageWithoutAPictureFetchesNothingAndAFailedOneIsLogged) {
    auto* w = manager->Get<ImageMessagePopupWindow>();
    // Both strings in this list mean that there is no picture: the image object is hidden and no
    // fetch is started, so no error may turn up in the frames that follow.
    for (const char* none : {"", "0"}) {
        w->Show("T", "M", none);
        EXPECT_FALSE(w->rawImage->gameObject()->activeSelf());
    }
    h.Step(3);
    EXPECT_FALSE(h.log().Contains("can't download imageURL"));

    std::string missing = h.dataDir() + "/nope.png";
    w->Show("T", "M", missing);
    h.Step(3);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "can't download imageURL: " + missing));
    EXPECT_EQ(w->rawImage->texture, nullptr);
}

TEST_F(PopupTest, APictureArrivingAfterTheWindowMovedOnIsDropped) {
    std::string path = h.dataDir() + "/late.png";
    ASSERT_TRUE(engine::PixelImage(40, 40).SavePNG(path));
    auto* w = manager->Get<ImageMessagePopupWindow>();
    w->Show("T", "M", path);
    // The first fetch is still under way and can't be taken back, so its answer has to be checked
    // against the current show. The second show wants no picture, and the late one must not appear
    // in it.
    w->Show("T", "M", "0");  // shown anew before the first fetch answered
    h.Step(3);
    EXPECT_EQ(w->rawImage->texture, nullptr);
}

TEST_F(PopupTest, APlainPopupMovesBetweenItsTwoPlaces) {
    auto* panel = ScreenKit::NewRect("Panel", canvas, {400, 300});
    auto* hidden = ScreenKit::NewRect("HidePos", canvas, {1, 1}, {0, -2000});
    auto* shownAt = ScreenKit::NewRect("ShowPos", canvas, {1, 1}, {0, 100});
    auto* popup = panel->gameObject()->AddComponent<Popup>();
    popup->hidePos = hidden;
    popup->showPos = shownAt;
    h.Step();
    popup->showPopup();
    EXPECT_TRUE(popup->isShow());
    EXPECT_EQ(panel->anchoredPosition(), (engine::Vector2{0, 100}));

    // ReShow hides the popup before its first wait, so the change is visible without a step. It is
    // still hidden after 0.1 s and back at its shown place by 0.25 s.
    popup->StartCoroutine(popup->ReShow());
    EXPECT_FALSE(popup->isShow());
    EXPECT_EQ(panel->anchoredPosition(), (engine::Vector2{0, -2000}));
    EXPECT_TRUE(panel->gameObject()->activeSelf()) << "hidden by place only";
    h.StepSeconds(0.1);
    EXPECT_FALSE(popup->isShow());
    h.StepSeconds(0.15);
    EXPECT_TRUE(popup->isShow());
    EXPECT_EQ(panel->anchoredPosition(), (engine::Vector2{0, 100}));
}
