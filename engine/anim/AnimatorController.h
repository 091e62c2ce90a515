#pragma once
// Animator controllers: the state machine an Animator runs. Parameters (trigger, float, bool,
// int), states (a clip, a speed, an optional float parameter that multiplies the speed, loop),
// transitions from a state or from any state (conditions on parameters, exit time), and a
// default state. One layer: "Base Layer". Read from JSON (content/anim/README.md); immutable
// once loaded and shared by every animator that uses it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorStateTransition {
    int from = -1;  // state index; −1: any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;               // normalised time of the source state
    bool canTransitionToSelf = true;  // any-state transitions only
    float offset = 0;                 // normalised start time in the target state
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;       // Animator::StringToHash(name)
    int fullPathHash = 0;   // of "Base Layer." + name
    AnimationClipPtr clip;  // may be null: an empty state of length 0
    float speed = 1;
    int speedParameter = -1;  // float parameter multiplying the speed; −1 none
    bool loop = false;
    std::vector<int> transitions;  // indices into the controller's transitions, in file order
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> transitions;
    std::vector<int> anyStateTransitions;  // indices into transitions, checked first
    int defaultState = 0;
    // Every clip of the controller: the file's "clips" list first, then clips only named by
    // states, in state order. Lengths in seconds.
    std::vector<AnimationClipPtr> animationClips;

    int FindState(std::string_view stateName) const;  // −1 when absent
    int FindStateByHash(int hash) const;              // name or full-path hash; −1 when absent
    int FindParameter(std::string_view paramName) const;

    // A controller file by path, or by resource name under the assets ("anim/hero"; ".json"
    // and ".controller.json" are tried). Cached by what was asked. nullptr, logged, when it is
    // missing or broken.
    static std::shared_ptr<const AnimatorController> Load(std::string_view nameOrPath);
    // From JSON text. Clips named by a string are read from baseDir (name + ".clip.json" or
    // name + ".json") or else from the resource "anim/" + name.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view text,
                                                           const std::string& baseDir,
                                                           std::string_view label);
    static void ClearCache();
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine
