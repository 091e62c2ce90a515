#pragma once
// TestCharacterController: the development scene "TestCharacter", for checking a singer's art and
// animations by hand. It shows one character of the cast at a time, in the middle of a portrait
// screen, driven from the keyboard:
//
//   1 2 3 4   sing left, down, up, right          Q W E R   hold a long note while pressed
//   Z X C V   miss left, down, up, right          Space     a beat (idle at 120 bpm)
//   Tab       the next character
//
// Without characters of its own it drives the first Character found in its scene.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "game/session/stage/Character.h"

namespace brindle {

class TestCharacterController : public engine::Component {
public:
    static constexpr const char* SCENE = "TestCharacter";
    static constexpr int BEAT_BPM = 120;

    std::vector<engine::Ref<Character>> characters;  // one shown at a time
    int current = 0;
    engine::Ref<engine::TextMesh> label;  // the character's name and the last action

    // The cast as the stages place them: "bim", "papa", "meo", "robo", "sao", "na".
    static const std::vector<std::string>& CastIds();
    // Registers the scene "TestCharacter".
    static void RegisterScene();

    Character* Current() const;
    void ShowCharacter(int index);  // wraps around

    void Start() override;
    void Update() override;

private:
    void Say(const std::string& action);
};

}  // namespace brindle
