/*
 * Builds a small scene in code and drives one character at a time from the keyboard. The scene
 * builder describes each cast member as stage-file JSON and has StageBuilder turn it into a
 * Character, so the test goes through the same building code as a character entry in a stage. The
 * controller holds the results in a list with a current index. Each frame it reads the keys,
 * forwards them to the character at that index and writes the action to the label.
 */
#include "game/session/stage/TestCharacterController.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/session/stage/StageBuilder.h"

namespace brindle {
namespace {

using engine::KeyCode;

// The position in each key table is the direction number passed to Character and the index into
// DIRECTION_NAMES, so all four tables must keep the same order.
constexpr KeyCode SING_KEYS[4] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3,
                                  KeyCode::Alpha4};
constexpr KeyCode LONG_KEYS[4] = {KeyCode::Q, KeyCode::W, KeyCode::E, KeyCode::R};
constexpr KeyCode MISS_KEYS[4] = {KeyCode::Z, KeyCode::X, KeyCode::C, KeyCode::V};
const char* const DIRECTION_NAMES[4] = {"left", "down", "up", "right"};

// A cast member as a stage file would describe it, feet at the origin.
nlohmann::json CastEntry(const std::string& id) {
    // "na" gets no icon keys at all, rather than empty ones.
    const bool singer = id != "na";
    nlohmann::json j = {{"name", id},
                        {"sheet", "art/characters/" + id + "_sheet"},
                        {"sprite", "idle_0"},
                        {"controller", "anim/" + id},
                        {"idleClip", id + "_idle"},
                        {"position", {0, -2.0}},
                        {"scale", {1.4, 1.4}},
                        {"order", 20}};
    if (singer) {
        j["icon"] = "art/characters/icon_" + id;
        j["iconDie"] = "art/characters/icon_" + id + "_die";
    }
    return j;
}

void BuildScene() {
    auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    cam->gameObject()->SetTag("MainCamera");
    // The size is half the view's height: 3.2 / 0.5625 is about 5.69, which leaves room for the
    // label at 4.4 and the help text at -4.3.
    cam->orthographicSize = 3.2f / (540.0f / 960.0f);  // 6.4 world units across a portrait screen
    cam->backgroundColor = engine::Color::FromBytes(61, 36, 48);

    auto* root = engine::GameObject::Create("TestCharacter");
    auto* controller = root->AddComponent<TestCharacterController>();
    // A character that could not be built is left out, so the list may be shorter than CastIds()
    // and its indices need not match.
    for (const auto& id : TestCharacterController::CastIds())
        if (Character* c = StageBuilder::BuildCharacter(CastEntry(id), root->transform(), id))
            controller->characters.push_back(c);

    auto* text = engine::GameObject::Create("Label", root);
    text->transform()->SetLocalPosition({0, 4.4f, 0});
    auto* mesh = text->AddComponent<engine::TextMesh>();
    mesh->characterSize = 0.4f;
    mesh->sortingOrder = 100;
    controller->label = mesh;

    auto* help = engine::GameObject::Create("Help", root)->AddComponent<engine::TextMesh>();
    help->transform()->SetLocalPosition({0, -4.3f, 0});
    help->characterSize = 0.26f;
    help->maxWidth = 6.0f;
    help->color = engine::Color::FromBytes(230, 220, 255);
    help->text = "1-4 sing   Q-R hold   Z-V miss\nSpace beat   Tab next";
}

}  // namespace

const std::vector<std::string>& TestCharacterController::CastIds() {
    static const std::vector<std::string> ids = {"bim", "papa", "meo", "robo", "sao", "na"};
    return ids;
}

void TestCharacterController::RegisterScene() {
    engine::SceneManager::Register(SCENE, BuildScene);
}

// Null for an index outside the list, and also when the character behind the reference is gone, so
// callers must test the result.
Character* TestCharacterController::Current() const {
    if (current < 0 || static_cast<size_t>(current) >= characters.size()) return nullptr;
    return characters[static_cast<size_t>(current)].get();
}

void TestCharacterController::ShowCharacter(int index) {
    if (characters.empty()) return;
    const int n = static_cast<int>(characters.size());
    // The remainder of a negative number is negative in C++, hence the second step: with six
    // characters, -1 becomes 5 and 6 becomes 0.
    current = ((index % n) + n) % n;
    for (int i = 0; i < n; ++i)
        if (auto* c = characters[static_cast<size_t>(i)].get())
            c->gameObject()->SetActive(i == current);
    Say("idle");
}

void TestCharacterController::Say(const std::string& action) {
    auto* mesh = label.get();
    const Character* c = Current();
    if (mesh && c) mesh->text = c->gameObject()->name() + " - " + action;
}

void TestCharacterController::Start() {
    if (characters.empty())
        if (auto* found = engine::FindObjectOfType<Character>()) characters.push_back(found);
    ShowCharacter(current);
}

void TestCharacterController::Update() {
    using engine::Input;
    // Tab comes before the null test, so an empty slot can still be stepped past, and other keys
    // pressed in this frame reach the newly shown character.
    if (Input::GetKeyDown(KeyCode::Tab)) ShowCharacter(current + 1);
    Character* c = Current();
    if (!c) return;
    for (int d = 0; d < 4; ++d) {
        const std::string dir = DIRECTION_NAMES[d];
        if (Input::GetKeyDown(SING_KEYS[d])) {
            c->Sing(d);
            Say("sing " + dir);
        }
        if (Input::GetKeyDown(LONG_KEYS[d])) {
            c->SingLongStart(d);
            Say("hold " + dir);
        }
        if (Input::GetKeyUp(LONG_KEYS[d])) {
            c->SingLongEnd(d);
            Say("release " + dir);
        }
        if (Input::GetKeyDown(MISS_KEYS[d])) {
            c->MissNote(d);
            Say("miss " + dir);
        }
    }
    if (Input::GetKeyDown(KeyCode::Space)) {
        c->Idle(BEAT_BPM);
        Say("beat");
    }
}

}  // namespace brindle
