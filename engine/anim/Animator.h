#pragma once
// The Animator component runs an AnimatorController on its object: it keeps the parameter
// values, plays the current state's clip (sprite frames, properties of the object and its
// children, events to receivers on the object), and moves between states by the controller's
// transitions. Animators advance in the engine's animation step, after routines.
//
//   auto* a = go->AddComponent<Animator>();
//   a->LoadController("anim/hero");          // starts the default state
//   a->SetTrigger("Sing0");                  // taken by the next frame's transition check
//   a->SetFloat("IdleSpeed", 2);
//   a->Play("Win", 0, 0);                    // jump to a state, from its start
//   auto info = a->GetCurrentAnimatorStateInfo(0);   // info.IsName("Win"), info.normalizedTime
//
// Design:
// - One layer (0, "Base Layer"); layer −1 in Play means "the layer of the state": also 0.
// - Transitions are instant (no cross-fades: sprite art does not blend), so IsInTransition is
//   always false; at most one transition is taken per frame.
// - Play and SetController change the state at once: GetCurrentAnimatorStateInfo tells the new
//   state straight away, and its first pose is applied straight away.
// - Time: normalizedTime counts plays of the clip (2.5 = halfway through the third loop); a
//   state that does not loop holds its last pose and its normalizedTime keeps growing past 1.
// - Events fire once each time playback passes their time (once per loop); an event at time 0
//   fires when the state starts from its beginning. They run inside the animation step.
// - Disabling the component freezes the animator (it costs nothing); deactivating the object
//   and activating it again restarts the default state, keeping the parameter values.
// - Unknown parameters and states are logged as warnings and change nothing.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class SpriteRenderer;

struct AnimatorStateInfo {
    std::string name;  // the state's name ("" without a controller)
    int fullPathHash = 0;
    int shortNameHash = 0;
    float normalizedTime = 0;
    float length = 0;           // seconds: the clip's length (1 for a state without a clip)
    float speed = 1;            // the state's own speed
    float speedMultiplier = 1;  // its speed parameter's value, 1 without one
    bool loop = false;
    // The state's name, or "Base Layer." + name.
    bool IsName(std::string_view stateName) const;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
public:
    float speed = 1;  // multiplies every state's speed
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // ---- controller ----
    // Takes a controller (null clears it): parameters start at their defaults and the default
    // state plays from its start.
    void SetController(AnimatorControllerPtr controller);
    bool LoadController(std::string_view nameOrPath);  // AnimatorController::Load + Set
    const AnimatorController* runtimeAnimatorController() const { return controller_.get(); }
    const AnimatorControllerPtr& controller() const { return controller_; }

    // ---- parameters ----
    void SetTrigger(std::string_view name);  // set until a transition takes it
    void ResetTrigger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // also a trigger's pending state
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
    int parameterCount() const;

    // ---- states ----
    // normalizedTime: where to start (0 = the start, 1 = the end); the default −∞ starts a
    // different state from its start and leaves the current state playing on.
    void Play(std::string_view stateName, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    void Play(int stateHash, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    bool HasState(int layer, int stateHash) const;
    bool HasState(std::string_view stateName) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const { return false; }
    int layerCount() const { return 1; }

    // Advances by `seconds` of the animator's time (the animation step does this every frame).
    void Step(float seconds);
    // Looks the animated children up again (after they were added or replaced).
    void Rebind();

    static int StringToHash(std::string_view text);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Binding;
    struct ClipBindings;

    int Param(std::string_view name, const char* op) const;
    void Enter(int state, float normalizedTime);
    float StateLength(const AnimatorState& s) const;
    float SpeedMultiplier(const AnimatorState& s) const;
    float NormalizedTime() const;
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    bool TryTransitions(float prevNt, float nt);
    bool FireEvents(double from, double to, bool inclusiveFrom);
    void Dispatch(const AnimationEvent& e);
    void ApplyPose();
    ClipBindings& BindingsFor(const AnimationClip& clip);
    GameObject* ResolvePath(const std::string& path);

    AnimatorControllerPtr controller_;
    std::vector<struct Param> params_;
    int state_ = -1;
    double time_ = 0;  // seconds into the current state's clip, unwrapped
    bool fromStart_ = false;
    uint64_t serial_ = 0;  // bumps whenever the state is entered
    bool restartOnEnable_ = false;
    std::vector<std::unique_ptr<ClipBindings>> bindings_;
    std::vector<std::string> warned_;

public:
    Animator();
    ~Animator() override;
};

// The engine system that steps every active animator. Made on first use.
class AnimatorSystem : public EngineSystem {
public:
    void Animate() override;
    void Shutdown() override { animators_.clear(); }
    static AnimatorSystem* Current();  // added to the running engine when missing
    static AnimatorSystem* Find();     // without adding
    void Register(Animator* a);
    void Unregister(Animator* a);
    size_t count() const;

private:
    std::vector<Animator*> animators_;
    bool iterating_ = false;
};

}  // namespace engine
