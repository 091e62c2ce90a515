/*
 * Turns the JSON text of an animator controller into a shared, read-only object in which names
 * have become indices. Load looks for the text as a file, then as a resource, passes it to Parse
 * with the directory it came from, and caches the result. Parse works in a fixed order
 * (parameters, clips, states, default state, transitions) because each section looks up names that
 * earlier ones have added. A faulty entry is logged and dropped while the rest still loads; text
 * that is not a JSON object, or that yields no state, gives nullptr.
 */
#include "engine/anim/AnimatorController.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "engine/io/Resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A path that is not a regular file gives nullopt without a log line, because callers probe
// several candidates and a miss is normal. A file that exists but cannot be opened is logged. The
// error_code overload keeps the check from throwing.
std::optional<std::string> ReadFile(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        Log::Errorf("cannot read {}", p.string());
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Found {
    std::string text;
    std::string path;
};

// The first hit wins: every file is tried before any resource. The path travels with the text
// because relative clip names are resolved from its directory.
std::optional<Found> FindText(const std::vector<fs::path>& files,
                              const std::vector<std::string>& resources) {
    for (const auto& f : files)
        if (auto t = ReadFile(f)) return Found{*t, f.string()};
    for (const auto& r : resources) {
        if (auto path = Resources::PathOf(r))
            if (auto t = Resources::LoadText(r)) return Found{*t, *path};
    }
    return std::nullopt;
}

// "a/b/hero.json" gives "a/b". A bare file name gives an empty string, which makes LoadClipRef
// skip the file candidates and look at resources alone.
std::string DirOf(const std::string& path) {
    return fs::path(path).parent_path().string();
}

// For ref "run" and baseDir "x" the order is x/run.clip.json, x/run.json, then the resources
// anim/run.clip and anim/run. The clip is parsed with its own file's directory as base, not the
// controller's, so whatever it refers to is relative to the clip.
AnimationClipPtr LoadClipRef(const std::string& ref, const std::string& baseDir,
                             std::string_view label) {
    std::vector<fs::path> files;
    if (!baseDir.empty()) {
        files.push_back(fs::path(baseDir) / (ref + ".clip.json"));
        files.push_back(fs::path(baseDir) / (ref + ".json"));
    }
    auto found = FindText(files, {"anim/" + ref + ".clip", "anim/" + ref});
    if (!found) {
        Log::Errorf("{}: clip '{}' not found", label, ref);
        return nullptr;
    }
    auto j = Json::Parse(found->text);
    if (!j) {
        Log::Errorf("{}: clip file {} is not valid JSON", label, found->path);
        return nullptr;
    }
    return AnimationClip::FromJson(*j, found->path, DirOf(found->path));
}

std::optional<AnimatorControllerParameterType> TypeFromName(std::string_view n) {
    if (n == "float") return AnimatorControllerParameterType::Float;
    if (n == "int") return AnimatorControllerParameterType::Int;
    if (n == "bool") return AnimatorControllerParameterType::Bool;
    if (n == "trigger") return AnimatorControllerParameterType::Trigger;
    return std::nullopt;
}

std::optional<AnimatorConditionMode> ModeFromName(std::string_view n) {
    if (n == "if") return AnimatorConditionMode::If;
    if (n == "ifNot") return AnimatorConditionMode::IfNot;
    if (n == "greater") return AnimatorConditionMode::Greater;
    if (n == "less") return AnimatorConditionMode::Less;
    if (n == "equals") return AnimatorConditionMode::Equals;
    if (n == "notEqual") return AnimatorConditionMode::NotEqual;
    return std::nullopt;
}

// Tells whether a condition mode can test a parameter type: if/ifNot need a bool or trigger,
// greater/less a number, and equality an int, so a float cannot be tested for equality. Parse
// drops a transition whose condition does not fit.
bool ModeFits(AnimatorConditionMode m, AnimatorControllerParameterType t) {
    using M = AnimatorConditionMode;
    using T = AnimatorControllerParameterType;
    switch (m) {
        case M::If:
        case M::IfNot:
            return t == T::Bool || t == T::Trigger;
        case M::Greater:
        case M::Less:
            return t == T::Float || t == T::Int;
        case M::Equals:
        case M::NotEqual:
            return t == T::Int;
    }
    return false;
}

// The map is built on first use. std::less<> lets Load search with a string_view, so a cache hit
// builds no temporary string.
std::map<std::string, AnimatorControllerPtr, std::less<>>& Cache() {
    static std::map<std::string, AnimatorControllerPtr, std::less<>> cache;
    return cache;
}

}  // namespace

// An exact match is tried over all states before the layer prefix is removed, so "Base Layer.Run"
// finds a state of that very name first and "Run" second. The recursion ends because each call
// gets a shorter name.
int AnimatorController::FindState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    constexpr std::string_view layer = "Base Layer.";
    if (n.substr(0, layer.size()) == layer) return FindState(n.substr(layer.size()));
    return -1;
}

// Accepts either hash; if two states share a value, the earlier one in the file wins.
int AnimatorController::FindStateByHash(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

AnimatorControllerPtr AnimatorController::Parse(std::string_view text, const std::string& baseDir,
                                                std::string_view label) {
    auto parsed = Json::Parse(text);
    if (!parsed || !parsed->is_object()) {
        Log::Errorf("{}: an animator controller must be a JSON object", label);
        return nullptr;
    }
    const json& j = *parsed;
    auto c = std::make_shared<AnimatorController>();
    c->name = Json::Get<std::string>(j, "name", std::string(label));

    if (auto it = j.find("parameters"); it != j.end() && it->is_array()) {
        for (const auto& p : *it) {
            AnimatorControllerParameter param;
            param.name = Json::Get<std::string>(p, "name", "");
            auto type = TypeFromName(Json::Get<std::string>(p, "type", ""));
            // Names must be unique because conditions and speed parameters are stored as the index
            // of the first match; a second parameter of the same name could never be reached.
            // Skipped entries take up no index.
            if (param.name.empty() || !type || c->FindParameter(param.name) >= 0) {
                Log::Warningf("{}: parameter '{}' skipped (no name, unknown type or repeated)",
                              label, param.name);
                continue;
            }
            param.type = *type;
            // The single "default" key is read once per type, with 0, 0 and false as the
            // fallbacks.
            param.defaultFloat = Json::Get<float>(p, "default", 0);
            param.defaultInt = Json::Get<int>(p, "default", 0);
            param.defaultBool = Json::Get<bool>(p, "default", false);
            c->parameters.push_back(std::move(param));
        }
    }

    // Keyed by the clip's own name, which may differ from the string that referred to it. Two
    // references that load clips of the same name therefore end up sharing the first one.
    std::map<std::string, AnimationClipPtr, std::less<>> clips;
    auto addClip = [&](AnimationClipPtr clip) {
        // An explicit AnimationClipPtr rather than nullptr: the lambda's return type is deduced,
        // so every return must have the same type.
        if (!clip) return AnimationClipPtr{};
        if (auto it = clips.find(clip->name); it != clips.end()) return it->second;
        clips[clip->name] = clip;
        c->animationClips.push_back(clip);
        return clip;
    };
    // A string is first taken as the name of a clip already loaded and only then as a file or
    // resource; an object is a clip written in place. Any other JSON type gives null.
    auto clipRef = [&](const json& v) -> AnimationClipPtr {
        if (v.is_string()) {
            std::string ref = v.get<std::string>();
            if (auto it = clips.find(ref); it != clips.end()) return it->second;
            return addClip(LoadClipRef(ref, baseDir, label));
        }
        if (v.is_object()) return addClip(AnimationClip::FromJson(v, label, baseDir));
        return nullptr;
    };
    // Runs before the states so that a state can name a clip defined in place here, and so that
    // this list comes first in animationClips.
    if (auto it = j.find("clips"); it != j.end() && it->is_array())
        for (const auto& v : *it) clipRef(v);

    if (auto it = j.find("states"); it != j.end() && it->is_array()) {
        for (const auto& s : *it) {
            AnimatorState st;
            st.name = Json::Get<std::string>(s, "name", "");
            // FindState also strips the layer prefix, so "Base Layer.Run" after "Run" counts as
            // repeated.
            if (st.name.empty() || c->FindState(st.name) >= 0) {
                Log::Warningf("{}: state '{}' skipped (no name or repeated)", label, st.name);
                continue;
            }
            // Both hashes must come from Animator::StringToHash, or a lookup with a hash made by a
            // caller would miss in FindStateByHash.
            st.nameHash = Animator::StringToHash(st.name);
            st.fullPathHash = Animator::StringToHash("Base Layer." + st.name);
            // A state without a "clip" key is a legal empty state and gets no warning. One whose
            // clip fails to load is kept too, so transitions naming it stay valid.
            if (auto cl = s.find("clip"); cl != s.end()) {
                st.clip = clipRef(*cl);
                if (!st.clip) Log::Warningf("{}: state '{}' has no usable clip", label, st.name);
            }
            st.speed = Json::Get<float>(s, "speed", 1);
            if (auto sp = Json::Get<std::string>(s, "speedParameter", ""); !sp.empty()) {
                st.speedParameter = c->FindParameter(sp);
                // The index test must come first, since −1 cast to size_t would read far outside
                // the vector.
                if (st.speedParameter < 0 ||
                    c->parameters[static_cast<size_t>(st.speedParameter)].type !=
                        AnimatorControllerParameterType::Float) {
                    Log::Warningf("{}: state '{}': speed parameter '{}' is not a float parameter",
                                  label, st.name, sp);
                    st.speedParameter = -1;
                }
            }
            // The state's own "loop" overrides the clip's; the clip's flag is just the default.
            st.loop = Json::Get<bool>(s, "loop", st.clip ? st.clip->loop : false);
            c->states.push_back(std::move(st));
        }
    }
    // defaultState is an index that starts at 0, so at least one state must exist for it to be
    // valid.
    if (c->states.empty()) {
        Log::Errorf("{}: an animator controller needs at least one state", label);
        return nullptr;
    }
    if (auto d = Json::Get<std::string>(j, "defaultState", ""); !d.empty()) {
        int i = c->FindState(d);
        if (i < 0)
            Log::Warningf("{}: default state '{}' not found; the first state is the default", label,
                          d);
        c->defaultState = std::max(i, 0);
    }

    if (auto it = j.find("transitions"); it != j.end() && it->is_array()) {
        for (const auto& t : *it) {
            AnimatorStateTransition tr;
            std::string from = Json::Get<std::string>(t, "from", "");
            std::string to = Json::Get<std::string>(t, "to", "");
            // −1 stands both for "any state" and for an unknown name, which is why the check below
            // compares the text with "*" again.
            tr.from = from == "*" ? -1 : c->FindState(from);
            tr.to = c->FindState(to);
            if ((tr.from < 0 && from != "*") || tr.to < 0) {
                Log::Warningf("{}: transition '{}' → '{}' names an unknown state; skipped", label,
                              from, to);
                continue;
            }
            // One bad condition drops the whole transition. Dropping just the condition would let
            // the transition fire on weaker terms than the file asks for.
            bool ok = true;
            if (auto conds = t.find("conditions"); conds != t.end() && conds->is_array()) {
                for (const auto& cj : *conds) {
                    AnimatorCondition cond;
                    std::string pname = Json::Get<std::string>(cj, "parameter", "");
                    cond.parameter = c->FindParameter(pname);
                    auto mode = ModeFromName(Json::Get<std::string>(cj, "mode", "if"));
                    if (cond.parameter < 0 || !mode ||
                        !ModeFits(*mode, c->parameters[static_cast<size_t>(cond.parameter)].type)) {
                        Log::Warningf(
                            "{}: transition '{}' → '{}': condition on '{}' is unknown or "
                            "does not fit the parameter; transition skipped",
                            label, from, to, pname);
                        ok = false;
                        break;
                    }
                    cond.mode = *mode;
                    cond.threshold = Json::Get<float>(cj, "threshold", 0);
                    tr.conditions.push_back(cond);
                }
            }
            if (!ok) continue;
            // Without conditions a transition can only wait for its exit time.
            tr.hasExitTime = Json::Get<bool>(t, "hasExitTime", tr.conditions.empty());
            // Reached when the file sets hasExitTime to false and lists no conditions. The flag is
            // forced on because the transition would otherwise have nothing to wait for.
            if (!tr.hasExitTime && tr.conditions.empty()) {
                Log::Warningf(
                    "{}: transition '{}' → '{}' has neither conditions nor exit time; it "
                    "waits for exit time 1",
                    label, from, to);
                tr.hasExitTime = true;
            }
            // There is no upper limit: 2.5 means halfway through the third play of a looping clip.
            // The offset below is a start position within one play, so it is held to 0–1.
            tr.exitTime = std::max(0.0f, Json::Get<float>(t, "exitTime", 1));
            tr.canTransitionToSelf = Json::Get<bool>(t, "canTransitionToSelf", true);
            tr.offset = std::clamp(Json::Get<float>(t, "offset", 0), 0.0f, 1.0f);
            // Taken before the push_back below, so it equals the slot the transition will occupy.
            // If the file's first transition was skipped, the second gets index 0.
            int index = static_cast<int>(c->transitions.size());
            if (tr.from < 0)
                c->anyStateTransitions.push_back(index);
            else
                c->states[static_cast<size_t>(tr.from)].transitions.push_back(index);
            c->transitions.push_back(std::move(tr));
        }
    }
    return c;
}

// A failed load is not cached, so a later call tries again. The key is the name as given: two
// spellings of one file produce two separate controllers.
AnimatorControllerPtr AnimatorController::Load(std::string_view nameOrPath) {
    auto& cache = Cache();
    if (auto it = cache.find(nameOrPath); it != cache.end()) return it->second;
    std::string n(nameOrPath);
    // A file path is read as it is; anything else is a resource name.
    bool isPath = fs::path(n).is_absolute() || n.starts_with("./") || n.starts_with("../");
    std::vector<std::string> resources;
    if (!isPath) resources = {n + ".controller", n};
    // The name is tried as a file in both cases; "anim/hero" goes on to the resources
    // "anim/hero.controller" and "anim/hero" when no such file exists.
    auto found = FindText({fs::path(n)}, resources);
    if (!found) {
        Log::Errorf("animator controller '{}' not found", n);
        return nullptr;
    }
    auto c = Parse(found->text, DirOf(found->path), found->path);
    if (c) cache[n] = c;
    return c;
}

// Controllers still held by a shared pointer live on unchanged; the next Load reads the text again
// and makes a new object.
void AnimatorController::ClearCache() {
    Cache().clear();
}

}  // namespace engine
