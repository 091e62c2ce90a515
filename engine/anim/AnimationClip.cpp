/*
 * Turns a JSON description of an animation into tracks of keys sorted by time, and finds the key
 * or blended value for a given time. FromJson settles the clip's frame rate first, because sprite
 * tracks fall back on it, then reads sprites, property tracks and events. Each of these can push a
 * shared `end` time outward, and that becomes the clip's length unless the JSON gives one. KeyAt
 * and Sample use binary search, so they depend on the sorting done during loading.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/io/Json.h"

namespace engine {
namespace {

using nlohmann::json;

// A non-finite number falls back to `def` as well: a NaN time would break the ordering the sorts
// and binary searches rely on.
float Num(const json& j, std::string_view key, float def) {
    float v = Json::Get<float>(j, key, def);
    return std::isfinite(v) ? v : def;
}

// Tries the clip's own folder first, with the name as given and then with ".json" added, and last
// the bare name. A failed search is cached as null too, so several tracks naming the same missing
// sheet search for it once.
SpriteSheetPtr FindSheet(const std::string& sheet, const std::string& baseDir,
                         std::map<std::string, SpriteSheetPtr>& cache) {
    if (auto it = cache.find(sheet); it != cache.end()) return it->second;
    SpriteSheetPtr found;
    if (!baseDir.empty()) {
        namespace fs = std::filesystem;
        // With an error code passed in, is_regular_file reports a path it can't examine as false
        // instead of throwing.
        std::error_code ec;
        for (const auto& candidate :
             {fs::path(baseDir) / sheet, fs::path(baseDir) / (sheet + ".json")})
            if (fs::is_regular_file(candidate, ec)) {
                found = SpriteSheet::Load(candidate.string());
                break;
            }
    }
    if (!found) found = SpriteSheet::Load(sheet);
    cache[sheet] = found;
    return found;
}

// One value of a property key; false when it does not fit the property.
bool ReadValue(const json& v, AnimatedProperty p, PropertyKey& key) {
    // Takes minN to 4 numbers and sets the components not given to `fill`: a position [3, 4]
    // becomes 3, 4, 0, 0. It writes into the key as it goes, so after a false return the key may
    // be half filled and has to be dropped, as FromJson does.
    auto arr = [&](int minN, float fill) {
        if (!v.is_array() || v.size() < static_cast<size_t>(minN) || v.size() > 4) return false;
        for (int i = 0; i < 4; ++i) key.value[i] = fill;
        for (size_t i = 0; i < v.size(); ++i) {
            auto f = Json::As<float>(v[i]);
            if (!f || !std::isfinite(*f)) return false;
            key.value[i] = *f;
        }
        return true;
    };
    switch (p) {
        case AnimatedProperty::Active:
            if (!v.is_boolean()) return false;
            key.value[0] = v.get<bool>() ? 1.0f : 0.0f;
            return true;
        case AnimatedProperty::Position: {
            if (!arr(2, 0)) return false;
            return true;
        }
        case AnimatedProperty::Scale:
            // Missing components are filled with 1, not 0, so a two-number scale doesn't flatten
            // the third axis.
            if (!arr(2, 1)) return false;
            if (v.size() == 2) key.value[2] = 1;
            return true;
        case AnimatedProperty::Color:
            if (v.is_string()) {
                auto s = v.get<std::string>();
                // Seven characters are "#" and three hex pairs, nine add a pair for alpha.
                if (s.size() != 7 && s.size() != 9) return false;
                if (s[0] != '#') return false;
                for (size_t i = 0; i < 4; ++i) {
                    // Without an alpha pair, i = 3 gives 1 + 6 = 7, the size of the string, and
                    // alpha becomes 1.
                    if (1 + i * 2 >= s.size()) {
                        key.value[i] = 1;
                        continue;
                    }
                    char* end = nullptr;
                    std::string byte = s.substr(1 + i * 2, 2);
                    long b = std::strtol(byte.c_str(), &end, 16);
                    // strtol stops at the first character that isn't a hex digit, so anything left
                    // over, as in "1g", rejects the colour.
                    if (!end || *end) return false;
                    key.value[i] = static_cast<float>(b) / 255.0f;
                }
                return true;
            }
            // Numbers in an array are taken as they are, not divided by 255 like the hex pairs.
            return arr(3, 1);
        case AnimatedProperty::Rotation:
        case AnimatedProperty::Alpha: {
            auto f = Json::As<float>(v);
            if (!f || !std::isfinite(*f)) return false;
            key.value[0] = *f;
            return true;
        }
    }
    return false;
}

std::optional<AnimatedProperty> PropertyFromName(std::string_view n) {
    if (n == "active") return AnimatedProperty::Active;
    if (n == "position") return AnimatedProperty::Position;
    if (n == "scale") return AnimatedProperty::Scale;
    if (n == "rotation") return AnimatedProperty::Rotation;
    if (n == "color") return AnimatedProperty::Color;
    if (n == "alpha") return AnimatedProperty::Alpha;
    return std::nullopt;
}

// Key times come either from an explicit "keys" array or from evenly spaced frames, listed by name
// or picked from the sheet by prefix. The track joins the clip only if it ends up with at least
// one key.
void ReadSpriteTrack(const json& j, AnimationClip& clip, std::string_view label,
                     const std::string& baseDir, std::map<std::string, SpriteSheetPtr>& sheets,
                     float& end) {
    if (!j.is_object()) {
        Log::Warningf("{}: a sprite track must be an object", label);
        return;
    }
    SpriteTrack track;
    track.path = Json::Get<std::string>(j, "path", "");
    std::string sheetName = Json::Get<std::string>(j, "sheet", "");
    float fps = Num(j, "frameRate", clip.frameRate);
    // FromJson has already made clip.frameRate positive, so the divisions by fps below can't
    // divide by zero.
    if (!(fps > 0)) fps = clip.frameRate;
    SpriteSheetPtr sheet = sheetName.empty() ? nullptr : FindSheet(sheetName, baseDir, sheets);
    if (!sheetName.empty() && !sheet)
        Log::Errorf("{}: sprite sheet '{}' not found", label, sheetName);

    // Frame names are loaded as standalone sprites only when no sheet was named. If a named sheet
    // is missing they resolve to null.
    auto resolve = [&](const std::string& frame) -> SpritePtr {
        if (sheet) return sheet->Get(frame);
        if (sheetName.empty()) return Sprite::TryLoad(frame);
        return nullptr;
    };
    std::vector<std::string> names;
    // A "keys" array wins even when it is empty; "frames" and "prefix" are then ignored.
    if (auto it = j.find("keys"); it != j.end() && it->is_array()) {
        for (const auto& k : *it) {
            SpriteKey key;
            key.time = std::max(0.0f, Num(k, "time", 0));
            key.name = Json::Get<std::string>(k, "sprite", "");
            if (key.name.empty()) {
                Log::Warningf("{}: a sprite key without a sprite name is skipped", label);
                continue;
            }
            track.keys.push_back(std::move(key));
        }
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const SpriteKey& a, const SpriteKey& b) { return a.time < b.time; });
        // The last sprite is held for one frame: a last key at 0.5 s with 10 fps ends the track at
        // 0.6 s.
        if (!track.keys.empty()) end = std::max(end, track.keys.back().time + 1.0f / fps);
    } else {
        if (auto it = j.find("frames"); it != j.end() && it->is_array()) {
            for (const auto& f : *it)
                if (f.is_string()) names.push_back(f.get<std::string>());
        } else if (auto prefix = Json::Get<std::string>(j, "prefix", "");
                   !prefix.empty() && sheet) {
            for (const auto& s : sheet->FramesWithPrefix(prefix)) names.push_back(s->name());
        }
        // At 12 fps, frame 6 starts at 0.5 s, and 12 frames end at 1 s.
        for (size_t i = 0; i < names.size(); ++i)
            track.keys.push_back({static_cast<float>(i) / fps, names[i], nullptr});
        end = std::max(end, static_cast<float>(names.size()) / fps);
    }
    // A key whose sprite isn't found stays with a null sprite, which keeps the timing of the
    // others.
    for (auto& k : track.keys) {
        k.sprite = resolve(k.name);
        if (!k.sprite && sheet)
            Log::Warningf("{}: sheet '{}' has no frame '{}'", label, sheetName, k.name);
    }
    if (track.keys.empty()) {
        Log::Warningf("{}: a sprite track has no frames", label);
        return;
    }
    clip.spriteTracks.push_back(std::move(track));
}

}  // namespace

// Gives the last key at or before `time`, or -1 before the first key or without keys. With keys at
// 0, 0.5 and 1, time 0.5 finds the key at 1 as the first later one and returns index 1.
int SpriteTrack::KeyAt(float time) const {
    // Keys are few (a dozen frames); a binary search keeps long tracks cheap too.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const SpriteKey& k) { return t < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

// Outside the keys the nearest end key is returned unchanged, with its own time rather than the
// one asked for.
PropertyKey PropertyTrack::Sample(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front();
    if (time >= keys.back().time) return keys.back();
    // The returns above leave only times strictly between first and last key, so both `it` and `it
    // - 1` exist.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const PropertyKey& k) { return t < k.time; });
    const PropertyKey& b = *it;
    const PropertyKey& a = *(it - 1);
    // On/off values can't be blended, so Active holds the earlier key even when the track isn't
    // stepped.
    if (stepped || property == AnimatedProperty::Active || b.time <= a.time) return a;
    // With keys at 1 s and 3 s, time 1.5 gives f = 0.25, so values 10 and 20 blend to 12.5.
    float f = (time - a.time) / (b.time - a.time);
    PropertyKey out;
    out.time = time;
    for (int i = 0; i < 4; ++i) out.value[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
    return out;
}

// Returns null only for a non-object or a clip without a name; faulty tracks, keys and events are
// left out and the rest still loads. `label` only prefixes log messages.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const json& j, std::string_view label,
                                                       const std::string& baseDir) {
    if (!j.is_object()) {
        Log::Errorf("{}: a clip must be a JSON object", label);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = Json::Get<std::string>(j, "name", "");
    if (clip->name.empty()) {
        Log::Errorf("{}: a clip needs a name", label);
        return nullptr;
    }
    std::string where = std::string(label) + " clip '" + clip->name + "'";
    clip->loop = Json::Get<bool>(j, "loop", false);
    float fps = Num(j, "frameRate", 12);
    clip->frameRate = fps > 0 ? fps : 12;
    float end = 0;
    // Shared by all sprite tracks of this clip and dropped when loading ends.
    std::map<std::string, SpriteSheetPtr> sheets;

    // A single track may be written as a plain object instead of an array.
    if (auto it = j.find("sprites"); it != j.end()) {
        if (it->is_array())
            for (const auto& t : *it) ReadSpriteTrack(t, *clip, where, baseDir, sheets, end);
        else
            ReadSpriteTrack(*it, *clip, where, baseDir, sheets, end);
    }
    if (auto it = j.find("tracks"); it != j.end() && it->is_array()) {
        for (const auto& t : *it) {
            auto prop = PropertyFromName(Json::Get<std::string>(t, "property", ""));
            if (!prop) {
                Log::Warningf("{}: a track with an unknown property is skipped", where);
                continue;
            }
            PropertyTrack track;
            track.path = Json::Get<std::string>(t, "path", "");
            track.property = *prop;
            track.stepped = Json::Get<std::string>(t, "interpolation", "linear") == "step";
            if (auto keys = t.find("keys"); keys != t.end() && keys->is_array()) {
                for (const auto& k : *keys) {
                    PropertyKey key;
                    key.time = std::max(0.0f, Num(k, "time", 0));
                    auto v = k.find("value");
                    if (v == k.end() || !ReadValue(*v, *prop, key)) {
                        Log::Warningf("{}: a '{}' key with a missing or wrong value is skipped",
                                      where, Json::Get<std::string>(t, "property", ""));
                        continue;
                    }
                    track.keys.push_back(key);
                }
            }
            // The sort is stable, so keys with equal times keep their file order, and Sample can
            // step from one to the next at that instant.
            std::stable_sort(
                track.keys.begin(), track.keys.end(),
                [](const PropertyKey& a, const PropertyKey& b) { return a.time < b.time; });
            // Also keeps the back() below from being called on an empty list.
            if (track.keys.empty()) continue;
            // Unlike a sprite key, a property key adds no extra frame to the end.
            end = std::max(end, track.keys.back().time);
            clip->propertyTracks.push_back(std::move(track));
        }
    }
    if (auto it = j.find("events"); it != j.end() && it->is_array()) {
        for (const auto& e : *it) {
            AnimationEvent ev;
            ev.time = std::max(0.0f, Num(e, "time", 0));
            ev.functionName = Json::Get<std::string>(e, "function", "");
            if (ev.functionName.empty()) {
                Log::Warningf("{}: an event without a function name is skipped", where);
                continue;
            }
            ev.stringParameter = Json::Get<std::string>(e, "string", "");
            ev.intParameter = Json::Get<int>(e, "int", 0);
            ev.floatParameter = Num(e, "float", 0);
            end = std::max(end, ev.time);
            clip->events.push_back(std::move(ev));
        }
        std::stable_sort(
            clip->events.begin(), clip->events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    // -1 marks an absent length, so an explicit 0 counts. A given length may also be shorter than
    // the content: 1 wins over a last key at 1.2 s.
    float length = Num(j, "length", -1);
    clip->length = length >= 0 ? length : end;
    return clip;
}

}  // namespace engine
