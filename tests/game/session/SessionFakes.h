#pragma once
// Test doubles for the session's pieces: a session controller that records what tiles and the
// sequencer ask of it, a tile pool, and singers whose controller only holds parameters (no
// transitions), so a trigger stays set until something clears it and tests can read it.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/session/tile/BoxBase.h"
#include "game/session/stage/Character.h"
#include "game/session/stage/MapData.h"
#include "game/session/gameplay/SessionHost.h"

namespace brindle::test {

// A controller with the triggers of `directions` directions (4 or 8), "Idle", "MissNote<d>"
// and the float "IdleSpeed", one state with a `idleSeconds` clip and no transitions.
inline engine::AnimatorControllerPtr SingerController(int directions, float idleSeconds = 1) {
    std::string params = R"({"name": "Idle", "type": "trigger"},
                            {"name": "IdleSpeed", "type": "float", "default": 1})";
    for (int d = 0; d < directions; ++d)
        for (const char* p : {"Sing", "SingLongStart", "SingLongEnd", "MissNote"})
            params +=
                R"(, {"name": ")" + std::string(p) + std::to_string(d) + R"(", "type": "trigger"})";
    const std::string text = R"({"name": "singer", "parameters": [)" + params +
                             R"(], "clips": [{"name": "idle", "loop": true, "length": )" +
                             std::to_string(idleSeconds) +
                             R"(}], "states": [{"name": "Idle", "clip": "idle",
                             "speedParameter": "IdleSpeed"}]})";
    return engine::AnimatorController::Parse(text, "", "test singer");
}

// A singer at `x` with feet on the floor; its sprite is a 1 x 2 world-unit white box.
inline Character* MakeSinger(const std::string& name, float x, int directions = 8,
                             engine::Transform* parent = nullptr) {
    auto* go = engine::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition({x, 0, 0});
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(engine::Sprite::Placeholder());
    sprite->SetSize(1, 2);
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(SingerController(directions));
    auto* c = go->AddComponent<Character>();
    c->idleClip = animator->controller()->animationClips.at(0);
    return c;
}

// Is the trigger set (and not yet taken)?
inline bool Pending(Character* c, const std::string& trigger) {
    return c->animator->GetBool(trigger);
}
// Clears every trigger of a test singer.
inline void ClearTriggers(Character* c) {
    for (const auto& p : c->animator->controller()->parameters)
        if (p.type == engine::AnimatorControllerParameterType::Trigger)
            c->animator->ResetTrigger(p.name);
}

class FakePool : public TilePool {
public:
    std::vector<engine::GameObject*> returned;
    void backToCache(engine::GameObject* g, bool isVisible) override {
        g->SetActive(isVisible);
        returned.push_back(g);
    }
};

// The session controller, reduced to its markers, its state and a record of the calls.
class FakeHost : public SessionHost {
public:
    float speed = 8;  // world units per second
    bool playing = true;
    float top = 5.5f, bottom = -4.5f, line = -2.9f;  // marker heights, world units
    engine::Ref<engine::Transform> container;
    engine::Ref<MapData> map;
    int judgement = BoxBase::PERFECT;
    int difficulty = 1;  // normal

    std::vector<int> startGameCalls, misses, scores, healthUps, touchAnims, loopStarts, loopStops;
    std::vector<bool> truePresses;
    std::vector<engine::Vector3> touchEffects;
    std::vector<Character*> focusCalls;
    int judged = 0, inScreen = 0, passed = 0;

    float tileSpeed() const override { return speed; }
    void startGame(int state) override { startGameCalls.push_back(state); }
    bool isPlaying() const override { return playing; }
    float topMarkerHeight() const override { return top; }
    float bottomMarkerHeight() const override { return bottom; }
    float tapLineHeight() const override { return line; }
    float boxContainerHeight() const override { return container ? container->Position().y : 0.0f; }
    MapData* stage() override { return map.get(); }
    void TruePressButton(bool isOpponent) override { truePresses.push_back(isOpponent); }
    void MissNote(int health) override { misses.push_back(health); }
    void updateScore(int s) override { scores.push_back(s); }
    void IncreaseHealth(int n) override { healthUps.push_back(n); }
    int PlayBoxTouchedEffectText(BoxBase&) override {
        ++judged;
        return judgement;
    }
    int GetScoreTouchedBonus(int state) override {
        switch (state) {
            case BoxBase::PERFECT:
                return 1 + 2;  // a run of one
            case BoxBase::GOOD:
                return 2;
            case BoxBase::COOL:
                return 1;
            default:
                return 0;
        }
    }
    int difficultyBonus() const override { return difficulty; }
    void PlayTouchAnim(int lane) override { touchAnims.push_back(lane); }
    void StartLoopTouchAnim(int lane) override { loopStarts.push_back(lane); }
    void StopLoopTouchAnime(int lane) override { loopStops.push_back(lane); }
    void addTouchEffect(float x, float y, float z) override { touchEffects.push_back({x, y, z}); }
    void countBoxInScreen() override { ++inScreen; }
    void countBoxPass() override { ++passed; }
    void FocusCharacter(Character* c) override { focusCalls.push_back(c); }
};

}  // namespace brindle::test
