#include <gtest/gtest.h>

#include "UITestRig.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
// Two buttons on the same spot of the screen centre (270, 480); `top` made last is drawn last.
struct TwoButtons : UIRig {
    Button* below = UI::CreateButton(root, "Below", "Below");
    Button* top = UI::CreateButton(root, "Top", "Top", {400, 120}, Color::FromBytes(234, 67, 53));
    int belowClicks = 0, topClicks = 0;
    TwoButtons() {
        below->onClick.AddListener([this] { ++belowClicks; });
        top->onClick.AddListener([this] { ++topClicks; });
    }
};
}  // namespace

TEST(EventSystem, AClickReachesTheTopmostButtonOnlyAndNothingWhileSwitchedOff) {
    TwoButtons r;
    r.Tap({270, 480});  // on the label of the top button: labels let touches through
    EXPECT_EQ(r.topClicks, 1);
    EXPECT_EQ(r.belowClicks, 0);

    r.events->SetEnabled(false);
    r.Tap({270, 480});
    EXPECT_EQ(r.topClicks, 1);
    EXPECT_EQ(r.belowClicks, 0);

    r.events->SetEnabled(true);
    r.Tap({270, 480});
    EXPECT_EQ(r.topClicks, 2);

    // The top one hidden, or let through by its group, the one below takes the click.
    r.top->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    r.Tap({270, 480});
    EXPECT_EQ(r.belowClicks, 1);
    r.top->gameObject()->SetActive(false);
    r.Tap({270, 480});
    EXPECT_EQ(r.belowClicks, 2);
    EXPECT_EQ(r.topClicks, 2);
    r.Tap({20, 20});  // nothing there
    EXPECT_EQ(r.belowClicks, 2);
}

TEST(EventSystem, AButtonThatIsNotInteractableSwallowsTheClick) {
    TwoButtons r;
    r.top->interactable = false;
    r.Tap({270, 480});
    EXPECT_EQ(r.topClicks, 0);
    EXPECT_EQ(r.belowClicks, 0);
    // A group above can lock it too.
    r.top->interactable = true;
    r.top->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    r.Tap({270, 480});
    EXPECT_EQ(r.topClicks, 0);
}

TEST(EventSystem, ReleasingAwayFromTheButtonOrSwitchingOffMidPressIsNoClick) {
    TwoButtons r;
    r.in.PressFingerNext(0, {270, 480});
    r.h.Step();
    EXPECT_TRUE(r.top->isPressed());
    EXPECT_NE(r.top->targetGraphic->tint, Color::White());  // the pressed tint
    r.in.MoveFingerNext(0, {270, 900});
    r.h.Step();
    r.in.ReleaseFingerNext(0);
    r.h.Step();
    EXPECT_EQ(r.topClicks, 0);
    EXPECT_FALSE(r.top->isPressed());

    r.in.PressFingerNext(0, {270, 480});
    r.h.Step();
    r.events->SetEnabled(false);  // the touch guard switches input off while a finger is down
    EXPECT_FALSE(r.top->isPressed());
    r.in.ReleaseFingerNext(0);
    r.h.Step();
    r.events->SetEnabled(true);
    r.h.Step();
    EXPECT_EQ(r.topClicks, 0);
}

TEST(EventSystem, DraggingAListMovesItAndClicksNoButtonInIt) {
    UIRig r;
    auto* sr = UI::CreateScrollView(r.root, "List", {800, 1000});  // 400x500 px on screen
    auto* content = sr->content.get();
    content->SetSizeDelta({0, 3000});
    auto* b = UI::CreateButton(content, "Row", "Row");
    b->rectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    b->rectTransform()->SetAnchoredPosition({0, -300});
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    r.h.Step();
    Vector3 c[4];
    b->rectTransform()->GetWorldCorners(c);
    Vector2 onButton = RectTransform::ScreenPointFromWorld((c[0] + c[2]) * 0.5f);

    // The finger goes up 100 px: the list follows it, 200 canvas units.
    r.in.PressFingerNext(0, onButton);
    r.h.Step();
    for (int i = 1; i <= 10; ++i) {
        r.in.MoveFingerNext(0, onButton + Vector2{0, -10.0f * i});
        r.h.Step();
    }
    EXPECT_NEAR(content->anchoredPosition().y, 200, 0.01f);
    EXPECT_FALSE(b->isPressed());  // the drag took the press away from the button
    r.in.ReleaseFingerNext(0);
    r.h.Step(30);
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(content->anchoredPosition().y, 210);  // and it glided on
    r.h.Step(300);
    float rest = content->anchoredPosition().y;
    r.h.Step();
    EXPECT_EQ(content->anchoredPosition().y, rest);  // until it stopped
    EXPECT_GT(rest, 300);  // the button is now above the view: clipped, it cannot be hit
    r.Tap(RectTransform::ScreenPointFromWorld(b->rectTransform()->TransformPoint({0, 0, 0})));
    EXPECT_EQ(clicks, 0);
    sr->SetVerticalNormalizedPosition(1);  // back to the top: a plain tap clicks it
    r.Tap(onButton);
    EXPECT_EQ(clicks, 1);
}
