#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestRig.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
Vector2 ScreenCentre(RectTransform* rt) {
    return RectTransform::ScreenPointFromWorld(
        rt->TransformPoint({rt->rect().center().x, rt->rect().center().y, 0}));
}
}  // namespace

TEST(Toggle, AGroupKeepsExactlyOneOn) {
    UIRig r;
    auto* group = r.root->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> t;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        t.push_back(UI::CreateToggle(r.root, "Toggle", "Option"));
        t[i]->rectTransform()->SetAnchoredPosition({0, 300.0f - 200.0f * i});
        t[i]->SetGroup(group);
        t[i]->onValueChanged.AddListener(
            [&, i](bool on) { changes.push_back(std::to_string(i) + (on ? " on" : " off")); });
    }
    t[0]->SetIsOn(true);
    changes.clear();
    auto box = [&](int i) { return ScreenCentre(t[i]->graphic->rectTransform()); };
    r.Tap(box(1));
    EXPECT_EQ(changes, (std::vector<std::string>{"0 off", "1 on"}));
    EXPECT_TRUE(t[1]->isOn());
    EXPECT_FALSE(t[0]->graphic->enabled());  // the check mark follows
    EXPECT_TRUE(t[1]->graphic->enabled());
    r.Tap(box(1));  // the one that is on stays on
    EXPECT_TRUE(t[1]->isOn());
    EXPECT_EQ(changes.size(), 2u);

    group->allowSwitchOff = true;
    r.Tap(box(1));
    EXPECT_FALSE(group->AnyTogglesOn());
    t[2]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{t[2]}));
}

TEST(Slider, TapsAndDragsSetTheValueWithinItsRange) {
    UIRig r;
    auto* s = UI::CreateSlider(r.root, "Volume", {800, 60});  // 400 px wide around x = 270
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    r.Tap({70 + 300, 480});  // three quarters along
    EXPECT_NEAR(s->value(), 0.75f, 1e-3f);
    EXPECT_NEAR(s->fillRect->anchorMax().x, 0.75f, 1e-3f);
    EXPECT_NEAR(s->handleRect->anchorMin().x, 0.75f, 1e-3f);

    r.Drag({370, 480}, {-600, 0});  // far past the left end
    EXPECT_EQ(s->value(), 0);

    s->maxValue = 10;
    s->wholeNumbers = true;
    seen.clear();
    s->SetValue(3.4f);
    s->SetValue(3.2f);  // rounds to the same whole number: no second call
    s->SetValue(99);
    EXPECT_EQ(seen, (std::vector<float>{3, 10}));
    s->SetValueWithoutNotify(5);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);
}

TEST(InputField, TypingEditsUpToItsLimitAndEndsOnReturnOrATapElsewhere) {
    UIRig r;
    auto* f = UI::CreateInputField(r.root, "Name", "Nickname");
    f->characterLimit = 8;
    std::vector<std::string> edits, ends;
    f->onValueChanged.AddListener([&](const std::string& s) { edits.push_back(s); });
    f->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
    EXPECT_TRUE(f->placeholder->enabled());

    r.in.TypeText(1, "ignored");  // not focused: typing goes nowhere
    r.h.Step();
    EXPECT_EQ(f->text(), "");
    r.Tap({270, 480});
    EXPECT_TRUE(f->isFocused());
    EXPECT_TRUE(Input::isTextInputActive());
    EXPECT_FALSE(f->placeholder->enabled());
    r.in.TypeText(0, "Xin chào bạn");  // 12 letters, shown on the next frame
    r.h.Step();
    EXPECT_EQ(f->text(), "Xin chào");  // cut at 8 code points, not 8 bytes
    r.in.TapKey(0, KeyCode::Backspace);
    r.h.Step(2);
    EXPECT_EQ(f->text(), "Xin chà");  // one letter, two bytes, gone
    r.in.TapKey(0, KeyCode::Return);
    r.h.Step(2);
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Xin chà"}));
    EXPECT_EQ(edits.back(), "Xin chà");
    EXPECT_EQ(f->textComponent->text, "Xin chà");  // no caret once editing ended

    r.Tap({270, 480});
    r.Tap({20, 20});  // elsewhere: editing ends
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ends.size(), 2u);
    EXPECT_FALSE(Input::isTextInputActive());
}

TEST(ScrollRect, PulledPastAnEdgeItSpringsBackOrNeverGoesPastIt) {
    UIRig r;
    auto* sr = UI::CreateScrollView(r.root, "View", {800, 800});
    sr->content->SetSizeDelta({0, 2000});
    sr->inertia = false;
    // Pull the top of the content down by 100 px (200 units) past the top edge.
    r.in.PressFingerNext(0, {270, 400});
    r.h.Step();
    for (int i = 1; i <= 10; ++i) {
        r.in.MoveFingerNext(0, {270, 400 + 10.0f * i});
        r.h.Step();
    }
    float pulled = sr->content->anchoredPosition().y;
    EXPECT_LT(pulled, -20);   // it went past the edge...
    EXPECT_GT(pulled, -200);  // ...but less than the finger: the edge resists
    r.in.ReleaseFingerNext(0);
    r.h.Step(60);
    EXPECT_NEAR(sr->content->anchoredPosition().y, 0, 0.01f);
    EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 1);

    sr->movementType = ScrollRect::MovementType::Clamped;
    r.Drag({270, 400}, {0, 100});
    EXPECT_EQ(sr->content->anchoredPosition().y, 0);
    r.Drag({270, 600}, {0, -2000}, 20);  // far down: stops at the bottom
    EXPECT_NEAR(sr->content->anchoredPosition().y, 2000 - 784, 0.01f);
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 0, 1e-4f);
}
