/*
 * Checks which sound effects showing a panel and pressing a button request, and in what order. A
 * recording audio object is registered as the current IAudioBase, so both triggers feed one list
 * that is compared once. Destroying that object then clears the registration, and a further press
 * has to get by without it.
 */
#include "game/util/UISounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Selectable.h"
#include "game/audio/IAudioBase.h"
#include "tests/game/support/SilentAudio.h"

using namespace brindle;

namespace {

// Hears which effects are asked for.
class EarAudio : public brindle::test::SilentAudio {
public:
    std::vector<std::string> effects;
    void PlaySFX(const std::string& trackName, const std::string&) override {
        effects.push_back(trackName);
    }
};

}  // namespace

TEST(UISoundsTest, ShowingAndClickingPlayTheirEffectsThroughTheManager) {
    engine::Harness h;
    auto* ear = engine::GameObject::Create("AudioManager2")->AddComponent<EarAudio>();
    IAudioBase::Register(ear, ear);

    auto* panel = engine::GameObject::Create("Panel");
    // The panel stays inactive while it is put together, so soundFx is already set when the panel
    // is first enabled.
    panel->SetActive(false);
    auto* sparks = panel->AddComponent<engine::ParticleSystem>();
    sparks->playOnAwake = false;
    sparks->loop = false;
    panel->AddComponent<PlayOnEnable>()->soundFx = "newSong";
    auto* quiet = engine::GameObject::Create("Quiet");
    quiet->AddComponent<PlayOnEnable>();  // no effect named: nothing to play
    panel->SetActive(true);
    EXPECT_TRUE(sparks->isPlaying());
    // Hiding and showing again is a second enable, which accounts for the second "newSong" in the
    // expected list.
    panel->SetActive(false);
    panel->SetActive(true);

    auto* go = engine::GameObject::Create("Start");
    auto* button = go->AddComponent<engine::Button>();
    go->AddComponent<ButtonController>();
    h.Step();
    button->Press();
    EXPECT_EQ(ear->effects, (std::vector<std::string>{"newSong", "newSong", "clickText"}));

    engine::DestroyImmediate(ear->gameObject());
    EXPECT_EQ(IAudioBase::Current(), nullptr);
    button->Press();  // silent, not a crash
}
