// ColorConfig paints its object on the first frame with the colour its first set flag names,
// as the configuration holds it then (remote colours included).
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/progress/ColorConfig.h"
#include "game/progress/GameConfig.h"
#include "tests/game/progress/ProgressFixture.h"

namespace brindle::test {
namespace {

using ColorConfigTest = ProgressTest;

TEST_F(ColorConfigTest, FirstSetFlagPicksTheColour) {
    GameConfig::mainColor = engine::Color::Red();  // as a remote "maColor" would leave it
    struct Case {
        const char* name;
        bool main, button, brighter, darker;
        engine::Color sprite, text;
    } cases[] = {
        {"main", true, true, true, false, engine::Color::Red(), engine::Color::Red()},
        {"button", false, true, true, false, GameConfig::buttonColor, engine::Color::White()},
        {"brighter", false, false, true, true, GameConfig::brighterColor,
         GameConfig::brighterColor},
        {"darker", false, false, false, true, GameConfig::darkerColor, GameConfig::darkerColor},
        {"none", false, false, false, false, engine::Color::White(), engine::Color::White()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = engine::GameObject::Create(c.name);
        auto* sprite = go->AddComponent<engine::SpriteRenderer>();
        auto* text = go->AddComponent<engine::TextMesh>();
        auto* cc = go->AddComponent<ColorConfig>();
        cc->isMain = c.main;
        cc->isButton = c.button;
        cc->isBrighter = c.brighter;
        cc->isDarker = c.darker;
        EXPECT_EQ(sprite->color, engine::Color::White());  // nothing before the first frame
        h.Step();
        EXPECT_EQ(sprite->color, c.sprite);
        EXPECT_EQ(text->color, c.text);
    }
}

TEST_F(ColorConfigTest, InterfaceImagesAndTexts) {
    GameConfig::mainColor = engine::Color::Blue();
    auto* main = engine::GameObject::Create("label");
    auto* text = main->AddComponent<engine::Text>();
    main->AddComponent<ColorConfig>();
    auto* button = engine::GameObject::Create("button");
    auto* image = button->AddComponent<engine::Image>();
    auto* cc = button->AddComponent<ColorConfig>();
    cc->isMain = false;
    cc->isButtonUI = true;
    h.Step();
    EXPECT_EQ(text->color, engine::Color::Blue());
    EXPECT_EQ(image->color, GameConfig::uiButtonColor);
}

TEST_F(ColorConfigTest, PaintsOnceWithTheColourOfItsFirstFrame) {
    // Its own parts only, once: a colour arriving later (fresh remote values) repaints
    // nothing, and a child's sprite is the child's own business.
    auto* go = engine::GameObject::Create("label");
    auto* text = go->AddComponent<engine::TextMesh>();
    go->AddComponent<ColorConfig>();
    auto* child = engine::GameObject::Create("child", go)->AddComponent<engine::SpriteRenderer>();
    GameConfig::mainColor = engine::Color::Green();  // before the first frame: taken
    h.Step();
    EXPECT_EQ(text->color, engine::Color::Green());
    EXPECT_EQ(child->color, engine::Color::White());
    GameConfig::mainColor = engine::Color::Blue();
    h.Step();
    EXPECT_EQ(text->color, engine::Color::Green());
}

}  // namespace
}  // namespace brindle::test
