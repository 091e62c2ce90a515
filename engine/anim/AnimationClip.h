#pragma once
// Animation clips: what a state plays. A clip has a length in seconds and tracks that are
// sampled at a time: sprite frames (names in a sprite sheet), properties of the animator's
// object or of a child found by path (active, local position, scale, rotation, colour, alpha),
// and events at times. The file format is described in content/anim/README.md.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationEvents.h"
#include "engine/render/Sprite.h"

namespace engine {

struct SpriteKey {
    float time = 0;  // seconds
    std::string name;
    SpritePtr sprite;  // nullptr when the sheet has no such frame (logged at load)
};

struct SpriteTrack {
    std::string path;             // child path from the animator's object; "" = the object itself
    std::vector<SpriteKey> keys;  // by time
    // Index of the key shown at `time` (seconds within the clip); −1 before the first key.
    int KeyAt(float time) const;
};

enum class AnimatedProperty { Active, Position, Scale, Rotation, Color, Alpha };

struct PropertyKey {
    float time = 0;
    float value[4] = {0, 0, 0, 0};  // x y z / r g b a / one value in [0]
};

struct PropertyTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    bool stepped = false;  // hold each key until the next (active always steps)
    std::vector<PropertyKey> keys;
    // The track's value at `time`: held before the first key and after the last.
    PropertyKey Sample(float time) const;
};

class AnimationClip {
public:
    std::string name;
    float length = 0;      // seconds
    bool loop = false;     // what a state using the clip does unless it says otherwise
    float frameRate = 12;  // frames per second of frame lists written without times
    std::vector<SpriteTrack> spriteTracks;
    std::vector<PropertyTrack> propertyTracks;
    std::vector<AnimationEvent> events;  // by time

    // From a parsed clip object. baseDir: where a sprite sheet named relatively is looked for
    // first. Problems are logged with `label`; none when the value is not a clip.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, std::string_view label,
                                                   const std::string& baseDir = "");
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace engine
