/*
 * Plays one state of a controller at a time on a game object. AnimatorSystem::Animate steps the
 * registered animators: a step moves the state's time, applies the clip's pose, fires the events
 * passed and then takes at most one transition. A state is entered through Enter, which sets the
 * time, poses the object and raises serial_, so code that has called receivers can tell that the
 * state changed under it. params_ runs parallel to the controller's parameter list, and bindings_
 * remembers per clip which objects its tracks drive.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {
// Loops of a clip that one step may pass while firing events (a hitch on a short clip).
constexpr int MAX_EVENT_LOOPS_PER_STEP = 8;
// Gives such a state a normalised time, so its exit times work: an exit time of 0.5 is reached
// after half a second at speed 1.
constexpr float EMPTY_STATE_LENGTH = 1;  // seconds: a state without a clip still has time
// Frame times are floats: a clip end at 0.3 s must count as reached by 0.2 s + 0.1 s.
constexpr double TIME_EPS = 1e-5;  // seconds, and normalised time
}  // namespace

// What one track drives. The Refs let ApplyPose notice that an object or component is gone before
// it writes to it.
struct Animator::Binding {
    int track = 0;
    Ref<GameObject> object;
    Ref<SpriteRenderer> sprite;
    // The two interface pointers below are raw and cannot tell when their object dies, so they may
    // be used only while this Ref is set.
    Ref<Component> other;  // the component behind spriteTarget / colorTarget
    AnimatedSpriteTarget* spriteTarget = nullptr;
    AnimatedColorTarget* colorTarget = nullptr;
    // −2 is neither a key index nor KeyAt's −1, so the first key found after binding counts as new
    // and its sprite gets set.
    int lastKey = -2;
};

struct Animator::ClipBindings {
    const AnimationClip* clip = nullptr;
    std::vector<Binding> sprites;
    std::vector<Binding> properties;
    bool resolved = false;
};

// Accepts the bare name or the name behind the layer prefix: for "Run", both "Run" and "Base
// Layer.Run" match. The length is compared first, so a longer name that merely begins the same way
// fails.
bool AnimatorStateInfo::IsName(std::string_view n) const {
    if (name.empty()) return false;
    if (n == name) return true;
    constexpr std::string_view layer = "Base Layer.";
    return n.size() == layer.size() + name.size() && n.substr(0, layer.size()) == layer &&
           n.substr(layer.size()) == name;
}

// The multiplication wraps at 32 bits by design, and the result is often negative as an int: empty
// text gives −2128831035. A negative hash is therefore a normal value and not an error code.
int Animator::StringToHash(std::string_view text) {
    uint32_t h = 2166136261u;  // FNV-1a
    // unsigned char keeps bytes above 127 from being sign-extended, which would flip the upper
    // bits of the hash and make it differ between platforms.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Constructor and destructor are defined here because bindings_ owns ClipBindings through
// unique_ptr, whose deletion needs the complete type.
Animator::Animator() = default;
Animator::~Animator() = default;

// ---- controller ----

void Animator::SetController(AnimatorControllerPtr controller) {
    controller_ = std::move(controller);
    params_.clear();
    // Bindings are found by clip address, so they must not outlive the controller that holds the
    // clips: a later clip could be allocated at the same address.
    bindings_.clear();
    state_ = -1;
    if (!controller_) return;
    // Must come before Enter and keep the controller's order, since conditions and speed
    // parameters index params_ directly.
    for (const auto& p : controller_->parameters)
        params_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    Enter(controller_->defaultState, 0);
}

bool Animator::LoadController(std::string_view nameOrPath) {
    auto c = AnimatorController::Load(nameOrPath);
    if (!c) return false;
    SetController(std::move(c));
    return true;
}

// ---- parameters ----

int Animator::Param(std::string_view name, const char* op) const {
    // Having no controller counts as a missing parameter. The warning comes on each call; setters
    // then do nothing and getters return 0 or false.
    int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i < 0)
        Log::Warningf("Animator.{}: parameter '{}' does not exist on '{}'", op, name, this->name());
    return i;
}

// A trigger is a bool that stays set until a transition conditioned on it is taken or ResetTrigger
// clears it, so it can be set well before the transition becomes possible.
void Animator::SetTrigger(std::string_view name) {
    int i = Param(name, "SetTrigger");
    if (i >= 0) params_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    int i = Param(name, "ResetTrigger");
    if (i >= 0) params_[static_cast<size_t>(i)].b = false;
}
void Animator::SetFloat(std::string_view name, float v) {
    int i = Param(name, "SetFloat");
    // NaN and infinity become 0, so they reach neither the comparisons of conditions nor the
    // playback rate.
    if (i >= 0) params_[static_cast<size_t>(i)].f = std::isfinite(v) ? v : 0;
}
float Animator::GetFloat(std::string_view name) const {
    int i = Param(name, "GetFloat");
    return i >= 0 ? params_[static_cast<size_t>(i)].f : 0;
}
void Animator::SetBool(std::string_view name, bool v) {
    int i = Param(name, "SetBool");
    if (i >= 0) params_[static_cast<size_t>(i)].b = v;
}
bool Animator::GetBool(std::string_view name) const {
    int i = Param(name, "GetBool");
    return i >= 0 && params_[static_cast<size_t>(i)].b;
}
void Animator::SetInteger(std::string_view name, int v) {
    int i = Param(name, "SetInteger");
    if (i >= 0) params_[static_cast<size_t>(i)].i = v;
}
int Animator::GetInteger(std::string_view name) const {
    int i = Param(name, "GetInteger");
    return i >= 0 ? params_[static_cast<size_t>(i)].i : 0;
}
bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}
int Animator::parameterCount() const {
    return controller_ ? static_cast<int>(controller_->parameters.size()) : 0;
}

// ---- states ----

float Animator::StateLength(const AnimatorState& s) const {
    return s.clip && s.clip->length > 0 ? s.clip->length : (s.clip ? 0 : EMPTY_STATE_LENGTH);
}

float Animator::SpeedMultiplier(const AnimatorState& s) const {
    return s.speedParameter >= 0 ? params_[static_cast<size_t>(s.speedParameter)].f : 1.0f;
}

// Not wrapped or clamped: 3 s into a 2 s clip gives 1.5, whether the state loops or not. Exit
// times beyond 1 rely on this.
float Animator::NormalizedTime() const {
    if (!controller_ || state_ < 0) return 0;
    float len = StateLength(controller_->states[static_cast<size_t>(state_)]);
    // A clip without length starts at 1, so an exit time of 1 is met on the first step; after that
    // the value grows by one per second of state time.
    if (len <= 0) return time_ > 0 ? 1.0f + static_cast<float>(time_) : 1.0f;  // instant clip
    return static_cast<float>(time_ / len);
}

// The index must be valid and controller_ set; callers check both. Entering the current state
// again restarts it.
void Animator::Enter(int state, float normalizedTime) {
    state_ = state;
    const AnimatorState& s = controller_->states[static_cast<size_t>(state)];
    // Infinity and NaN count as 0, and negative times are raised to 0. In a 2 s clip, 0.25 then
    // starts at 0.5 s.
    float nt = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
    time_ = static_cast<double>(nt) * StateLength(s);
    // Tells the next forward step to include events at the very start; a state entered part-way
    // leaves out events at its entry time.
    fromStart_ = time_ <= 0;
    ++serial_;
    ApplyPose();
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!controller_) {
        Log::Warningf("Animator.Play: '{}' has no controller", name());
        return;
    }
    int i = controller_->FindState(stateName);
    if (i < 0) {
        Log::Warningf("Animator.Play: state '{}' could not be found on '{}'", stateName, name());
        return;
    }
    // Goes on through the hash overload, so the layer check and the handling of negative infinity
    // exist in one place.
    Play(controller_->states[static_cast<size_t>(i)].fullPathHash, layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!controller_) return;
    if (layer > 0) {
        Log::Warningf("Animator.Play: layer {} does not exist (one layer)", layer);
        return;
    }
    int i = controller_->FindStateByHash(stateHash);
    if (i < 0) {
        Log::Warningf("Animator.Play: state hash {} could not be found on '{}'", stateHash, name());
        return;
    }
    // Negative infinity asks for the state without asking for a restart. A finite time, even 0,
    // does restart a state that is already playing.
    if (std::isinf(normalizedTime) && normalizedTime < 0) {
        if (i == state_) return;  // already playing: keep going
        normalizedTime = 0;
    }
    Enter(i, normalizedTime);
}

bool Animator::HasState(int layer, int stateHash) const {
    return layer == 0 && controller_ && controller_->FindStateByHash(stateHash) >= 0;
}

bool Animator::HasState(std::string_view stateName) const {
    return controller_ && controller_->FindState(stateName) >= 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    // The caller gets a default info, with an empty name that IsName never matches.
    if (layer != 0 || !controller_ || state_ < 0) return info;
    const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
    info.name = s.name;
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.nameHash;
    info.normalizedTime = NormalizedTime();
    info.length = StateLength(s);
    info.speed = s.speed;
    info.speedMultiplier = SpeedMultiplier(s);
    info.loop = s.loop;
    return info;
}

// ---- stepping ----

void Animator::Step(float seconds) {
    // Written as !(seconds > 0) so that NaN is refused along with zero and negative steps.
    if (!controller_ || state_ < 0 || !(seconds > 0)) return;
    const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
    float prevNt = NormalizedTime();
    double prev = time_;
    // The state's speed, its parameter and the animator's own speed multiply: 2 × 0.5 × 1 plays at
    // normal rate. A negative product plays backwards, and an overflow to infinity is treated as a
    // pause below.
    double rate = static_cast<double>(s.speed) * SpeedMultiplier(s) * speed;
    if (!std::isfinite(rate)) rate = 0;
    time_ += seconds * rate;
    if (time_ < 0) time_ = 0;  // playing backwards stops at the start
    bool inclusive = fromStart_;
    // Cleared only when time really moves on, so a state paused at its start still fires its
    // events at 0 once it runs. The old value was saved above for this step.
    if (time_ > prev) fromStart_ = false;
    ApplyPose();

    // Compared after the events in place of state_, because a receiver may re-enter the same
    // state, which would leave state_ unchanged.
    uint64_t serial = serial_;
    Ref<Animator> self(this);
    // Events fire only when time moves forward. Transitions are still tried below while paused or
    // playing backwards, so a parameter can end a state that stands still.
    if (s.clip && !s.clip->events.empty() && time_ > prev) {
        if (!FireEvents(prev, time_, inclusive)) return;  // destroyed by a receiver
    }
    if (!self || serial != serial_ || !controller_) return;  // an event changed the state
    TryTransitions(prevNt, NormalizedTime());
}

// Fires what lies after `from` up to and including `to`, both in unwrapped state time. Returns
// false only when the animator itself was destroyed; a changed state ends the firing too but
// returns true, and Step finds it by the serial.
bool Animator::FireEvents(double from, double to, bool inclusiveFrom) {
    Ref<Animator> self(this);
    uint64_t serial = serial_;
    AnimationClipPtr clip = controller_->states[static_cast<size_t>(state_)].clip;  // kept alive
    const bool loops = controller_->states[static_cast<size_t>(state_)].loop && clip->length > 0;
    const double len = clip->length;
    auto fire = [&](const AnimationEvent& e) {
        Dispatch(e);
        // self is tested first: once the animator is gone, serial_ must not be read.
        return self && serial == serial_;
    };
    if (!loops) {
        for (const auto& e : clip->events) {
            double t = e.time;
            if ((t > from + TIME_EPS || (inclusiveFrom && t >= from)) && t <= to + TIME_EPS)
                if (!fire(e)) return static_cast<bool>(self);
        }
        return true;
    }
    // Numbers of the loops that hold the two ends. With a 1 s clip and a step from 0.9 to 1.2
    // these are 0 and 1, and an event at 0.1 is due at 1 × 1 + 0.1 = 1.1, so it fires.
    int first = static_cast<int>(std::floor(from / len));
    int last = static_cast<int>(std::floor(to / len));
    // The oldest loops are dropped: 0 to 5 s on a 0.25 s clip spans loops 0 to 20, of which 12 to
    // 20 are kept.
    if (last - first > MAX_EVENT_LOOPS_PER_STEP) first = last - MAX_EVENT_LOOPS_PER_STEP;
    for (int k = std::max(first, 0); k <= last; ++k) {
        for (const auto& e : clip->events) {
            double t = k * len + e.time;
            if ((t > from + TIME_EPS || (inclusiveFrom && t >= from)) && t <= to + TIME_EPS)
                if (!fire(e)) return static_cast<bool>(self);
        }
    }
    return true;
}

void Animator::Dispatch(const AnimationEvent& e) {
    GameObject* go = gameObject();
    if (!go) return;
    bool received = false;
    // Snapshot: a receiver may add components.
    std::vector<Ref<Component>> comps;
    for (const auto& c : go->Components()) comps.emplace_back(c.get());
    for (auto& c : comps) {
        auto* r = dynamic_cast<AnimationEventReceiver*>(c.get());
        // r is null as well when the component has died since the snapshot, because a dynamic_cast
        // of null gives null; that is why it is tested before c is used.
        if (!r || c->destroyed()) continue;
        if (r->ReceiveAnimationEvent(e)) received = true;
    }
    // Warned once per name for this animator, since a looping clip would otherwise repeat it on
    // each pass. Reached only when no handler ran.
    if (!received && std::find(warned_.begin(), warned_.end(), e.functionName) == warned_.end()) {
        warned_.push_back(e.functionName);
        Log::Warningf("animation event '{}' on '{}' has no receiver", e.functionName, name());
    }
}

// The conditions are joined by "and"; a transition without conditions passes.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
    for (const auto& c : t.conditions) {
        // The word struct is needed: inside the class, plain Param names the lookup method.
        const struct Param& p = params_[static_cast<size_t>(c.parameter)];
        auto type = controller_->parameters[static_cast<size_t>(c.parameter)].type;
        float v = type == AnimatorControllerParameterType::Int ? static_cast<float>(p.i) : p.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = p.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !p.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // Equality works on the int value and cuts off the threshold's fraction, so a
                // threshold of 3.0 matches 3.
                ok = p.i == static_cast<int>(c.threshold);
                break;
            case AnimatorConditionMode::NotEqual:
                ok = p.i != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Transitions from any state come before the state's own, each in list order, and the first that
// fits wins. The times are normalised, from before and after the step.
bool Animator::TryTransitions(float prevNt, float nt) {
    const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
    auto exitReached = [&](const AnimatorStateTransition& t) {
        if (!t.hasExitTime) return true;
        // A looping state with an exit time inside the clip may leave on any loop, the moment
        // playback passes that point; otherwise once the time is reached.
        const float e = t.exitTime - static_cast<float>(TIME_EPS);
        // The floors count how often the exit point was passed. For 0.75, going from 1.7 to 1.8
        // gives floor(0.95) = 0 and floor(1.05) = 1, so it was passed; from 1.8 to 1.9 both are 1.
        // Conditions must hold in that very step, or the transition waits for the next loop.
        if (s.loop && t.exitTime < 1) return nt >= e && std::floor(prevNt - e) < std::floor(nt - e);
        return nt >= e;
    };
    // Uses up only the triggers this transition names, and only once it is taken; a trigger in a
    // transition that failed stays set. They are cleared before Enter, so the new state does not
    // see them.
    auto take = [&](const AnimatorStateTransition& t) {
        for (const auto& c : t.conditions)
            if (controller_->parameters[static_cast<size_t>(c.parameter)].type ==
                AnimatorControllerParameterType::Trigger)
                params_[static_cast<size_t>(c.parameter)].b = false;
        Enter(t.to, t.offset);
        return true;
    };
    for (int i : controller_->anyStateTransitions) {
        const auto& t = controller_->transitions[static_cast<size_t>(i)];
        // Without this, a condition that stays true would restart the target state on each step.
        if (!t.canTransitionToSelf && t.to == state_) continue;
        if (exitReached(t) && ConditionsHold(t)) return take(t);
    }
    for (int i : s.transitions) {
        const auto& t = controller_->transitions[static_cast<size_t>(i)];
        if (exitReached(t) && ConditionsHold(t)) return take(t);
    }
    return false;
}

// ---- poses ----

GameObject* Animator::ResolvePath(const std::string& path) {
    if (path.empty()) return gameObject();
    Transform* t = transform() ? transform()->Find(path) : nullptr;
    if (!t) {
        // warned_ also holds event names; a string found in it is not logged again.
        if (std::find(warned_.begin(), warned_.end(), path) == warned_.end()) {
            warned_.push_back(path);
            Log::Warningf("animator on '{}': no child at '{}'", name(), path);
        }
        return nullptr;
    }
    return t->gameObject();
}

// States that share a clip share its bindings. The entries are held by pointer, so a returned
// reference survives growth of the vector.
Animator::ClipBindings& Animator::BindingsFor(const AnimationClip& clip) {
    for (auto& b : bindings_)
        if (b->clip == &clip) return *b;
    auto b = std::make_unique<ClipBindings>();
    b->clip = &clip;
    bindings_.push_back(std::move(b));
    return *bindings_.back();
}

// Needed after children or components change, since resolved bindings are not looked up again by
// themselves. The current clip is resolved at once, others when they are next posed.
void Animator::Rebind() {
    for (auto& b : bindings_) b->resolved = false;
    ApplyPose();
}

void Animator::ApplyPose() {
    if (!controller_ || state_ < 0 || !gameObject()) return;
    const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
    if (!s.clip) return;
    const AnimationClip& clip = *s.clip;
    ClipBindings& cb = BindingsFor(clip);
    if (!cb.resolved) {
        // Set even if a path fails, so a missing child is not searched for on each step; Rebind
        // tries again.
        cb.resolved = true;
        cb.sprites.clear();
        cb.properties.clear();
        for (size_t i = 0; i < clip.spriteTracks.size(); ++i) {
            Binding b;
            b.track = static_cast<int>(i);
            if (GameObject* go = ResolvePath(clip.spriteTracks[i].path)) {
                b.object = go;
                // A SpriteRenderer takes precedence; the interface is looked up only without one.
                // If the target is not a Component, `other` stays empty and the target is not
                // driven.
                b.sprite = go->GetComponent<SpriteRenderer>();
                if (!b.sprite)
                    if ((b.spriteTarget = go->GetComponent<AnimatedSpriteTarget>()))
                        b.other = dynamic_cast<Component*>(b.spriteTarget);
            }
            cb.sprites.push_back(std::move(b));
        }
        for (size_t i = 0; i < clip.propertyTracks.size(); ++i) {
            Binding b;
            b.track = static_cast<int>(i);
            if (GameObject* go = ResolvePath(clip.propertyTracks[i].path)) {
                b.object = go;
                b.sprite = go->GetComponent<SpriteRenderer>();
                if ((b.colorTarget = go->GetComponent<AnimatedColorTarget>()))
                    b.other = dynamic_cast<Component*>(b.colorTarget);
            }
            cb.properties.push_back(std::move(b));
        }
    }
    // Turns state time into clip time. With a 0.5 s clip at 1.25 s, a looping state samples 0.25
    // and a non-looping one holds 0.5.
    float len = clip.length;
    float t = static_cast<float>(time_);
    if (len > 0)
        t = s.loop ? static_cast<float>(std::fmod(time_, static_cast<double>(len)))
                   : std::min(t, len);
    // A loop that has just wrapped exactly shows its last pose rather than its first.
    if (len > 0 && s.loop && t == 0 && time_ > 0) t = len;

    for (auto& b : cb.sprites) {
        const SpriteTrack& tr = clip.spriteTracks[static_cast<size_t>(b.track)];
        int key = tr.KeyAt(t);
        if (key == b.lastKey || key < 0) continue;
        b.lastKey = key;
        const SpritePtr& sp = tr.keys[static_cast<size_t>(key)].sprite;
        // A frame missing from its sheet leaves the previous picture showing.
        if (!sp) continue;
        if (auto* r = b.sprite.get())
            r->SetSprite(sp);
        else if (b.other && b.spriteTarget)
            b.spriteTarget->SetAnimatedSprite(sp);
    }
    for (auto& b : cb.properties) {
        GameObject* go = b.object.get();
        if (!go) continue;
        const PropertyTrack& tr = clip.propertyTracks[static_cast<size_t>(b.track)];
        PropertyKey k = tr.Sample(t);
        Transform* tf = go->transform();
        switch (tr.property) {
            case AnimatedProperty::Active: {
                // Keys are floats, so 0.5 and above counts as on. SetActive is called only on a
                // change.
                bool on = k.value[0] >= 0.5f;
                if (go->activeSelf() != on) go->SetActive(on);
                break;
            }
            case AnimatedProperty::Position:
                tf->SetLocalPosition({k.value[0], k.value[1], k.value[2]});
                break;
            case AnimatedProperty::Scale:
                tf->SetLocalScale({k.value[0], k.value[1], k.value[2]});
                break;
            case AnimatedProperty::Rotation:
                tf->SetLocalRotation(k.value[0]);
                break;
            case AnimatedProperty::Color:
            case AnimatedProperty::Alpha: {
                // A colour track replaces all four channels; an alpha track starts from the
                // present colour and changes only its alpha, so tinting done elsewhere is kept.
                auto apply = [&](Color c) {
                    if (tr.property == AnimatedProperty::Color)
                        return Color{k.value[0], k.value[1], k.value[2], k.value[3]};
                    c.a = k.value[0];
                    return c;
                };
                if (auto* r = b.sprite.get())
                    r->color = apply(r->color);
                else if (b.other && b.colorTarget)
                    b.colorTarget->SetAnimatedColor(apply(b.colorTarget->AnimatedColor()));
                break;
            }
        }
    }
}

// ---- lifecycle ----

void Animator::Start() {
    // Children added while the object was being built are in place now.
    if (!bindings_.empty()) Rebind();
}

// The restart runs Enter alone, so parameters keep the values they had before the object was
// deactivated.
void Animator::OnEnable() {
    if (auto* sys = AnimatorSystem::Current()) sys->Register(this);
    if (restartOnEnable_) {
        restartOnEnable_ = false;
        if (controller_) Enter(controller_->defaultState, 0);
    }
}

void Animator::OnDisable() {
    // Find rather than Current: unregistering must not create a system, for instance while the
    // engine is shutting down.
    if (auto* sys = AnimatorSystem::Find()) sys->Unregister(this);
    // Still enabled: the object was deactivated, which restarts the default state later.
    if (enabled() && !destroyed()) restartOnEnable_ = true;
}

// ---- system ----

AnimatorSystem* AnimatorSystem::Find() {
    Engine* e = Engine::Current();
    return e ? e->FindSystem<AnimatorSystem>() : nullptr;
}

AnimatorSystem* AnimatorSystem::Current() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (auto* s = e->FindSystem<AnimatorSystem>()) return s;
    auto s = std::make_shared<AnimatorSystem>();
    // Taken before the move below, which leaves s empty.
    auto* raw = s.get();
    e->AddSystem(std::move(s));
    return raw;
}

// A second registration is ignored; a duplicate entry would step the animator twice per pass.
void AnimatorSystem::Register(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end())
        animators_.push_back(a);
}

void AnimatorSystem::Unregister(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    // Erasing during the pass would shift later entries down and make Animate skip one, so the
    // slot is only emptied.
    if (iterating_)
        *it = nullptr;  // compacted after the pass
    else
        animators_.erase(it);
}

size_t AnimatorSystem::count() const {
    return static_cast<size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](auto* a) { return a != nullptr; }));
}

void AnimatorSystem::Animate() {
    float scaled = Time::deltaTime(), real = Time::unscaledDeltaTime();
    iterating_ = true;
    // Goes by index and reads the size anew each time, because a receiver may enable another
    // animator: the push_back could invalidate iterators, and the newcomer is still stepped in
    // this pass.
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (!a || !a->isActiveAndEnabled()) continue;
        // Nothing may touch `a` after this call, since an event receiver can destroy it.
        a->Step(a->updateMode == AnimatorUpdateMode::UnscaledTime ? real : scaled);
    }
    iterating_ = false;
    std::erase(animators_, nullptr);
}

}  // namespace engine
