#pragma once
// What clips talk to: events placed on a clip's timeline reach receivers on the animator's own
// object by function name, and animated properties reach the pictures they change.
//
//   class Door : public Component, public AnimationEventReceiver {
//       void Awake() override {
//           AddAnimationEvent("OnOpened", [this](const AnimationEvent& e) { ... e.intParameter ...
//           });
//       }
//   };
//
// Each event carries one parameter in the clip file (a string, an int or a float); the others
// keep their defaults ("", 0, 0).
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

struct AnimationEvent {
    float time = 0;  // seconds into the clip
    std::string functionName;
    std::string stringParameter;
    int intParameter = 0;
    float floatParameter = 0;
};

class AnimationEventReceiver {
public:
    using Handler = std::function<void(const AnimationEvent&)>;
    virtual ~AnimationEventReceiver() = default;

    // Handles the events named `functionName` (replacing an earlier handler of that name).
    void AddAnimationEvent(std::string_view functionName, Handler handler);
    bool RemoveAnimationEvent(std::string_view functionName);
    bool HandlesAnimationEvent(std::string_view functionName) const;
    // Runs the handler; false when there is none. A handler that throws is logged.
    bool ReceiveAnimationEvent(const AnimationEvent& e);

private:
    std::map<std::string, Handler, std::less<>> handlers_;
};

// Pictures that a clip's sprite track may drive besides SpriteRenderer (UI images).
class AnimatedSpriteTarget {
public:
    virtual ~AnimatedSpriteTarget() = default;
    virtual void SetAnimatedSprite(const SpritePtr& sprite) = 0;
};

// Colours that a clip's colour and alpha tracks may drive besides SpriteRenderer (UI images,
// texts, canvas groups: a group takes the alpha only).
class AnimatedColorTarget {
public:
    virtual ~AnimatedColorTarget() = default;
    virtual Color AnimatedColor() const = 0;
    virtual void SetAnimatedColor(Color c) = 0;
};

}  // namespace engine
