// Checks the authored content the game loads by name: every stage file against the format in
// content/maps/README.md and against what exists (pictures, sheets, controllers, clips,
// conversations), every animator controller's triggers, every sprite sheet's frames, every
// conversation's lines and every SVG's features. The content folder of the source tree is the
// assets root here, so the checks need no build of the assets.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"

namespace {

namespace fs = std::filesystem;
using engine::AnimatorControllerParameterType;
using nlohmann::json;

const fs::path kContent = fs::path(BRINDLE_SOURCE_DIR) / "content";

// The names the session sets on its singers; the third character answers only the first two.
std::vector<std::string> SingerTriggers() {
    // Gives 17 names: "Idle" and four actions in four directions, from "Sing0" to "MissNote3".
    std::vector<std::string> t{"Idle"};
    for (const char* p : {"Sing", "SingLongStart", "SingLongEnd", "MissNote"})
        for (int d = 0; d < 4; ++d) t.push_back(p + std::to_string(d));
    return t;
}

// Binary mode keeps carriage returns, which the conversation test looks for. A file that cannot be
// opened reads as an empty string, so callers see it as bad content and not as an exception from
// here.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sorted because a directory walk has no defined order; failures are then listed the same way on
// every run. A missing `dir` throws, which GoogleTest reports as a failed test.
std::vector<fs::path> FilesUnder(const fs::path& dir, const std::string& suffix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().string().ends_with(suffix)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Uses at() and the throwing parse, so a damaged songs.json fails the calling test at once and
// cannot pass as an empty list of songs.
std::vector<std::string> SongIds() {
    json songs = json::parse(ReadFile(kContent / "songs.json"));
    std::vector<std::string> ids;
    for (const auto& s : songs.at("songs")) ids.push_back(s.at("id").get<std::string>());
    return ids;
}

// Points the engine's loaders at the source content before the first test, so names such as
// "anim/bim" resolve there, and resets the path after the last one.
class ContentEnvironment : public ::testing::Environment {
public:
    void SetUp() override { engine::Paths::SetAssetsPath(kContent.string()); }
    void TearDown() override { engine::Paths::SetAssetsPath(""); }
};
// Registered while globals are initialised, before main runs the tests. GoogleTest takes ownership
// of the environment, so nothing here deletes it.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new ContentEnvironment);

// Collects the problems of one file, each with where it was found.
class Checker {
public:
    explicit Checker(std::string file) : file_(std::move(file)) {}

    // Records the problem and carries on, so one run lists everything wrong with a file. Not using
    // an EXPECT here also lets the tests feed in broken content and look for the message. An entry
    // reads like "tutorial.json: stage: format must be 1".
    void Fail(const std::string& where, const std::string& what) {
        problems_.push_back(file_ + ": " + where + ": " + what);
    }
    const std::vector<std::string>& problems() const { return problems_; }

    // Null means the problem is already recorded, so callers just skip what depends on the field.
    // The pointer leads into `j` and is valid only as long as `j` is. A `j` that is not an object
    // counts as lacking the key.
    const json* Need(const json& j, const std::string& key, const std::string& where) {
        if (!j.is_object() || !j.contains(key)) {
            Fail(where, "missing \"" + key + "\"");
            return nullptr;
        }
        return &j[key];
    }
    // Fields that are neither required nor optional are typos.
    void OnlyKeys(const json& j, std::initializer_list<const char*> known,
                  const std::string& where) {
        // Looks only for surplus names; a missing required field is reported by Need, so a check
        // of an object uses both.
        if (!j.is_object()) return Fail(where, "not an object");
        for (const auto& item : j.items()) {
            const std::string& k = item.key();
            if (std::none_of(known.begin(), known.end(), [&](const char* n) { return k == n; }))
                Fail(where, "unknown field \"" + k + "\"");
        }
    }
    // Returns an empty string after recording a missing or mistyped field, so the caller can go on
    // to the remaining fields.
    std::string String(const json& j, const std::string& key, const std::string& where) {
        const json* v = Need(j, key, where);
        if (v && !v->is_string()) Fail(where, "\"" + key + "\" is not a string");
        return v && v->is_string() ? v->get<std::string>() : "";
    }
    // An optional field that is absent gives 1, which passes the callers' "above 0" tests. A
    // required one that is missing or not a number gives 0, so those callers add their own range
    // problem to the one recorded here.
    double Number(const json& j, const std::string& key, const std::string& where,
                  bool optional = false) {
        if (optional && !j.contains(key)) return 1;
        const json* v = Need(j, key, where);
        if (v && !v->is_number()) Fail(where, "\"" + key + "\" is not a number");
        return v && v->is_number() ? v->get<double>() : 0;
    }
    void Vector(const json& j, const std::string& key, size_t n, const std::string& where,
                bool optional = false) {
        if (optional && !j.contains(key)) return;
        const json* v = Need(j, key, where);
        if (v && (!v->is_array() || v->size() != n ||
                  !std::all_of(v->begin(), v->end(), [](const json& e) { return e.is_number(); })))
            Fail(where, "\"" + key + "\" is not " + std::to_string(n) + " numbers");
    }
    // Two forms pass: a string of seven characters starting with '#', like "#ff8800", or an array
    // of four numbers from 0 to 255, like [255, 136, 0, 255]. is_number is tested first so that
    // the comparisons only see numbers.
    void Colour(const json& j, const std::string& key, const std::string& where) {
        const json* v = Need(j, key, where);
        if (!v) return;
        bool ok = (v->is_string() && v->get<std::string>().size() == 7 &&
                   v->get<std::string>()[0] == '#') ||
                  (v->is_array() && v->size() == 4 &&
                   std::all_of(v->begin(), v->end(),
                               [](const json& e) { return e.is_number() && e >= 0 && e <= 255; }));
        if (!ok) Fail(where, "\"" + key + "\" is not a colour");
    }
    // A picture resource: an SVG or PNG found under that name.
    void Picture(const std::string& name, const std::string& where) {
        // Finding the name is not enough, because PathOf also resolves other kinds of file, such
        // as the .txt conversations CheckDialog asks for. The extension decides whether it is a
        // picture.
        auto p = engine::Resources::PathOf(name);
        if (!p || !(p->ends_with(".svg") || p->ends_with(".png")))
            Fail(where, "no picture \"" + name + "\"");
    }
    // String returns "" for a field it has just reported, so the lookup is skipped and one mistake
    // does not produce two messages.
    void PictureField(const json& j, const std::string& key, const std::string& where) {
        std::string name = String(j, key, where);
        if (!name.empty()) Picture(name, where);
    }
    // An `n` of 0 accepts a list of any length, as the lane frames use; otherwise the count must
    // match exactly. Each entry is checked by itself, so one bad name does not hide the next.
    void PictureList(const json& j, const std::string& key, size_t n, const std::string& where) {
        const json* v = Need(j, key, where);
        if (!v) return;
        if (!v->is_array() || (n && v->size() != n))
            return Fail(where, "\"" + key + "\" is not a list of " + std::to_string(n));
        for (const auto& e : *v)
            if (e.is_string())
                Picture(e.get<std::string>(), where + "." + key);
            else
                Fail(where, "\"" + key + "\" holds a non-string");
    }
    // Loads with the engine's loader; its warnings and errors count as problems.
    template <typename F>
    auto Loaded(const std::string& where, F&& load) {
        // The capture must exist before load() runs and ends with this call, so the messages
        // belong to this one load. The result is passed on even when null; the caller reports that
        // with the name it asked for.
        engine::LogCapture log;
        auto result = load();
        for (const auto& e : log.Entries())
            if (e.level == engine::LogLevel::Warning || e.level == engine::LogLevel::Error)
                Fail(where, e.message);
        return result;
    }

private:
    std::string file_;
    std::vector<std::string> problems_;
};

// Steps over null clips. The result is owned by the controller and must not be used after it is
// gone.
const engine::AnimationClip* FindClip(const engine::AnimatorController& c,
                                      const std::string& name) {
    for (const auto& clip : c.animationClips)
        if (clip && clip->name == name) return clip.get();
    return nullptr;
}

// `param` is an index as FindParameter returns it. One condition on any transition is enough.
bool UsesTrigger(const engine::AnimatorController& c, int param) {
    for (const auto& t : c.transitions)
        for (const auto& cond : t.conditions)
            if (cond.parameter == param) return true;
    return false;
}

// A character's controller: the triggers it must answer, its idle state, its frames.
void CheckCharacterController(Checker& ck, const engine::AnimatorController& c,
                              const engine::SpriteSheet& sheet, const std::string& idleClip,
                              bool singer, const std::string& where) {
    std::vector<std::string> triggers =
        singer ? SingerTriggers() : std::vector<std::string>{"Idle"};
    // The index is tested for -1 before it is used on `parameters`. Existing is not sufficient: a
    // trigger that no transition listens to would be set without any effect on the character.
    for (const auto& t : triggers) {
        int p = c.FindParameter(t);
        if (p < 0 || c.parameters[p].type != AnimatorControllerParameterType::Trigger)
            ck.Fail(where, "controller has no trigger \"" + t + "\"");
        else if (!UsesTrigger(c, p))
            ck.Fail(where, "trigger \"" + t + "\" leads nowhere");
    }
    int speed = c.FindParameter("IdleSpeed");
    if (speed < 0 || c.parameters[speed].type != AnimatorControllerParameterType::Float)
        ck.Fail(where, "controller has no float \"IdleSpeed\"");
    const engine::AnimationClip* idle = FindClip(c, idleClip);
    if (!idle || idle->length <= 0)
        ck.Fail(where, "no idle clip \"" + idleClip + "\" with a length");
    // `defaultState` is used directly as an index, so the controller needs at least one state and
    // a valid default. The speed is compared by parameter index, which ties the idle state to the
    // very "IdleSpeed" found above.
    const auto& def = c.states[c.defaultState];
    if (!def.clip || def.clip->name != idleClip || def.speedParameter != speed)
        ck.Fail(where, "the default state must play the idle clip at the speed \"IdleSpeed\"");
    // Every pose comes back to the bob: a state that does not loop leaves by its exit time.
    for (const auto& st : c.states) {
        // A state lists its transitions as indices into the controller's own list. Only one with
        // an exit time counts, since a transition waiting for a trigger may never fire. A looping
        // state needs none.
        bool exits = std::any_of(st.transitions.begin(), st.transitions.end(),
                                 [&](int t) { return c.transitions[t].hasExitTime; });
        if (!st.loop && !exits)
            ck.Fail(where, "state \"" + st.name + "\" holds its last pose for ever");
    }
    // Goes through every key of every clip, not just the idle one, so a picture borrowed from
    // another character is found even in a rarely played pose. A key without a sprite fails as
    // well.
    for (const auto& clip : c.animationClips)
        for (const auto& track : clip->spriteTracks)
            for (const auto& key : track.keys)
                if (!key.sprite || std::none_of(sheet.frames().begin(), sheet.frames().end(),
                                                [&](const engine::SpritePtr& f) {
                                                    // Frames are matched by texture, not by sprite
                                                    // pointer, so the clip's sprites need not be the
                                                    // same objects as those of the sheet loaded here.
                                                    return f->texture() == key.sprite->texture();
                                                }))
                    ck.Fail(where, "clip \"" + clip->name + "\" shows \"" + key.name +
                                       "\", not a frame of the character's sheet");
}

// Plain fields come first and the loads last, because a missing sheet or controller ends the
// check: the frame and trigger tests need both. `singer` makes the icons required and asks for the
// full trigger set instead of "Idle" alone.
void CheckCharacter(Checker& ck, const json& j, bool singer, const std::string& where) {
    ck.OnlyKeys(
        j,
        {"name", "sheet", "sprite", "controller", "idleClip", "idleSpeedScale", "position", "scale",
         "foot", "order", "offsetShowCam", "colorChangeWhenMiss", "icon", "iconDie"},
        where);
    ck.String(j, "name", where);
    ck.Vector(j, "position", 2, where);
    ck.Vector(j, "scale", 2, where);
    ck.Vector(j, "foot", 2, where);
    ck.Number(j, "order", where);
    ck.Number(j, "offsetShowCam", where);
    if (ck.Number(j, "idleSpeedScale", where) <= 0)
        ck.Fail(where, "idleSpeedScale must be above 0");
    ck.Colour(j, "colorChangeWhenMiss", where);
    // The third character may leave the icons out, but one that is given must still name an
    // existing picture.
    if (singer || j.contains("icon")) ck.PictureField(j, "icon", where);
    if (singer || j.contains("iconDie")) ck.PictureField(j, "iconDie", where);
    std::string sheetName = ck.String(j, "sheet", where);
    auto sheet = ck.Loaded(where, [&] { return engine::SpriteSheet::Load(sheetName); });
    if (!sheet) return ck.Fail(where, "no sprite sheet \"" + sheetName + "\"");
    std::string first = ck.String(j, "sprite", where);
    if (!sheet->Get(first)) ck.Fail(where, "sheet has no frame \"" + first + "\"");
    std::string ctrlName = ck.String(j, "controller", where);
    auto ctrl = ck.Loaded(where, [&] { return engine::AnimatorController::Load(ctrlName); });
    if (!ctrl) return ck.Fail(where, "no controller \"" + ctrlName + "\"");
    CheckCharacterController(ck, *ctrl, *sheet, ck.String(j, "idleClip", where), singer, where);
}

// Serves both the background layers and the parts of animated objects, so a field allowed here is
// allowed in both.
void CheckPart(Checker& ck, const json& p, const std::string& where) {
    ck.OnlyKeys(p, {"name", "sprite", "pixelsPerUnit", "position", "scale", "order", "alpha"},
                where);
    ck.String(p, "name", where);
    ck.PictureField(p, "sprite", where);
    ck.Vector(p, "position", 2, where);
    ck.Vector(p, "scale", 2, where, true);
    ck.Number(p, "order", where);
    // An absent pixelsPerUnit reads as 1 and passes; a given 0 or negative value is refused.
    if (ck.Number(p, "pixelsPerUnit", where, true) <= 0)
        ck.Fail(where, "pixelsPerUnit must be above 0");
}

void CheckDialog(Checker& ck, const json& d, const std::string& songId, const std::string& where) {
    ck.OnlyKeys(
        d, {"kind", "name", "isRandomText", "dialogTextId", "box", "text", "opPlayer", "myPlayer"},
        where);
    // Checks one placed element of the dialog. `picture` is false for the text area, which has no
    // sprite of its own, and a name tag is checked only where there is one.
    auto piece = [&](const char* key, bool picture) {
        const json* p = ck.Need(d, key, where);
        if (!p) return;
        std::string w = where + "." + key;
        if (picture) ck.PictureField(*p, "sprite", w);
        ck.Vector(*p, "anchor", 2, w);
        ck.Vector(*p, "position", 2, w);
        ck.Vector(*p, "size", 2, w);
        if (p->contains("nameTag")) {
            ck.PictureField((*p)["nameTag"], "sprite", w + ".nameTag");
            ck.String((*p)["nameTag"], "text", w + ".nameTag");
        }
    };
    piece("box", true);
    piece("text", false);
    piece("opPlayer", true);
    piece("myPlayer", true);
    // The guard is needed although piece("text") has already reported a missing field: operator[]
    // on a const json must not be given a key that is absent.
    if (d.contains("text")) ck.Number(d["text"], "fontSize", where + ".text");
    // The default is a json value and not a bool, so a field of the wrong type, such as "yes", can
    // be fetched and reported instead of throwing.
    if (!d.value("isRandomText", json(false)).is_boolean())
        ck.Fail(where, "isRandomText is not true or false");
    std::string id = d.value("dialogTextId", "");
    // Without a dialogTextId the name follows from the song: "tutorial" gives
    // "maps/tutorialDialogue". An id "intro" would give "maps/intro" whatever the song is.
    std::string talk = id.empty() ? "maps/" + songId + "Dialogue" : "maps/" + id;
    auto path = engine::Resources::PathOf(talk);
    if (!path || !path->ends_with(".txt")) ck.Fail(where, "no conversation \"" + talk + "\"");
}

// An empty list is fine. Entries are checked independently: `continue` drops only the rest of a
// bad one, and the index in `w` leads to the place, for example "startAnimation[1].parts[0]".
void CheckSequence(Checker& ck, const json& list, const std::string& songId,
                   const std::string& where) {
    if (!list.is_array()) return ck.Fail(where, "not a list");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& o = list[i];
        std::string w = where + "[" + std::to_string(i) + "]";
        std::string kind = ck.String(o, "kind", w);
        ck.String(o, "name", w);
        if (kind == "dialog") {
            CheckDialog(ck, o, songId, w);
            continue;
        }
        if (kind != "animated") {
            ck.Fail(w, "kind must be \"animated\" or \"dialog\"");
            continue;
        }
        ck.OnlyKeys(o, {"kind", "name", "controller", "position", "order", "parts"}, w);
        ck.Vector(o, "position", 2, w);
        ck.Number(o, "order", w);
        std::set<std::string> parts;
        if (const json* ps = ck.Need(o, "parts", w); ps && ps->is_array())
            for (size_t k = 0; k < ps->size(); ++k) {
                CheckPart(ck, (*ps)[k], w + ".parts[" + std::to_string(k) + "]");
                // Clips address parts by name, so a repeated name would make the target ambiguous.
                // The set filled here is also what the clip's paths are compared with below.
                if (!parts.insert((*ps)[k].value("name", "")).second)
                    ck.Fail(w, "two parts share a name");
            }
        std::string ctrlName = ck.String(o, "controller", w);
        auto ctrl = ck.Loaded(w, [&] { return engine::AnimatorController::Load(ctrlName); });
        if (!ctrl) {
            ck.Fail(w, "no controller \"" + ctrlName + "\"");
            continue;
        }
        // The session shows the object for its first clip's length: it must have one, and the
        // clip may only move parts the object has.
        if (ctrl->animationClips.empty() || ctrl->animationClips[0]->length <= 0) {
            ck.Fail(w, "the controller's first clip has no length");
            continue;
        }
        // Only the first clip is compared, the one whose length counts. A track with an empty path
        // names no part and is passed over; a path "Glow" fails when the parts are only "Box" and
        // "Text".
        for (const auto& t : ctrl->animationClips[0]->propertyTracks)
            if (!t.path.empty() && !parts.count(t.path))
                ck.Fail(w, "the clip moves a part \"" + t.path + "\" it lacks");
    }
}

// Takes the song id separately from the path, so a test can check a copy under any file name.
// Resource names resolve through the assets path, not relative to this file.
std::vector<std::string> CheckStage(const fs::path& file, const std::string& songId) {
    Checker ck(file.filename().string());
    // With exceptions off, a syntax error gives a discarded value, so the broken file becomes one
    // recorded problem and the loop over the songs goes on.
    json st = json::parse(ReadFile(file), nullptr, false);
    if (st.is_discarded()) {
        ck.Fail("file", "not valid JSON");
        return ck.problems();
    }
    ck.OnlyKeys(
        st,
        {"format", "id", "week", "root", "clearColor", "background", "characters", "judgement",
         "startAnimation", "endAnimation", "loseAnimation", "tapArea", "shortNote", "longNote"},
        "stage");
    // A missing format reads as 0 and fails the same way as a wrong number.
    if (st.value("format", 0) != 1) ck.Fail("stage", "format must be 1");
    if (ck.String(st, "id", "stage") != songId) ck.Fail("stage", "id is not the song id " + songId);
    ck.Number(st, "week", "stage");
    if (const json* r = ck.Need(st, "root", "stage")) {
        ck.Vector(*r, "position", 2, "root");
        ck.Vector(*r, "scale", 2, "root");
    }
    ck.Colour(st, "clearColor", "stage");
    // The background must be a list with at least one layer. Wrong type and empty list share one
    // message, and the layers are visited only when both tests pass.
    if (const json* bg = ck.Need(st, "background", "stage"); bg) {
        if (!bg->is_array() || bg->empty())
            ck.Fail("background", "needs at least one layer");
        else
            for (size_t i = 0; i < bg->size(); ++i)
                CheckPart(ck, (*bg)[i], "background[" + std::to_string(i) + "]");
    }
    if (const json* ch = ck.Need(st, "characters", "stage")) {
        ck.OnlyKeys(*ch, {"myPlayer", "opPlayer", "girlFriendPlayer"}, "characters");
        for (const char* who : {"myPlayer", "opPlayer"})
            if (const json* c = ck.Need(*ch, who, "characters")) CheckCharacter(ck, *c, true, who);
        if (ch->contains("girlFriendPlayer"))
            CheckCharacter(ck, (*ch)["girlFriendPlayer"], false, "girlFriendPlayer");
    }
    if (const json* jd = ck.Need(st, "judgement", "stage")) {
        ck.Vector(*jd, "position", 2, "judgement");
        ck.Number(*jd, "order", "judgement");
        if (const json* labels = ck.Need(*jd, "labels", "judgement")) {
            ck.OnlyKeys(*labels, {"PERFECT", "GOOD", "COOL", "BAD"}, "judgement.labels");
            for (const char* k : {"PERFECT", "GOOD", "COOL", "BAD"})
                if (const json* l = ck.Need(*labels, k, "judgement.labels")) {
                    ck.PictureField(*l, "badge", std::string("judgement.") + k);
                    ck.Colour(*l, "color", std::string("judgement.") + k);
                }
        }
    }
    // The three lists must be present, though each may be empty, so a stage without an ending says
    // so with [].
    for (const char* list : {"startAnimation", "endAnimation", "loseAnimation"})
        if (const json* l = ck.Need(st, list, "stage")) CheckSequence(ck, *l, songId, list);
    // This field and the two note fields are the optional ones at the top level: leaving them out
    // is no problem, but once present their contents are checked in full.
    if (st.contains("tapArea")) {
        const json& ta = st["tapArea"];
        if (const json* line = ck.Need(ta, "line", "tapArea"))
            ck.PictureField(*line, "sprite", "tapArea.line");
        const json* lanes = ck.Need(ta, "lanes", "tapArea");
        // Exactly four is settled before the loop, which indexes 0 to 3 without looking at the
        // size again. Null `lanes` enters neither branch because Need has reported it.
        if (lanes && (!lanes->is_array() || lanes->size() != 4))
            ck.Fail("tapArea", "needs four lanes");
        else if (lanes)
            for (size_t i = 0; i < 4; ++i) {
                std::string w = "tapArea.lanes[" + std::to_string(i) + "]";
                ck.Number((*lanes)[i], "x", w);
                if (ck.Number((*lanes)[i], "timeChange", w) <= 0)
                    ck.Fail(w, "timeChange must be above 0");
                ck.PictureList((*lanes)[i], "frames", 0, w);
            }
    }
    // Every picture list of the notes must hold exactly four entries, here and in longNote.
    if (st.contains("shortNote"))
        for (const char* k : {"heads", "headsOpponent"})
            ck.PictureList(st["shortNote"], k, 4, "shortNote");
    if (st.contains("longNote"))
        for (const char* k :
             {"heads", "headsOpponent", "bodies", "bodiesOpponent", "ends", "endsOpponent"})
            ck.PictureList(st["longNote"], k, 4, "longNote");
    return ck.problems();
}

// Starts each entry on its own indented line for the failure message. An empty list gives an empty
// string.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& e : v) s += "\n  " + e;
    return s;
}

TEST(StageFiles, EverySongHasAStageThatFollowsTheFormatAndNamesOnlyWhatExists) {
    for (const auto& id : SongIds()) {
        fs::path file = kContent / "maps" / (id + ".json");
        // A missing stage ends the test here, while problems inside a stage are only EXPECTed, so
        // the remaining songs are still checked.
        ASSERT_TRUE(fs::exists(file)) << "no stage for song " << id;
        auto problems = CheckStage(file, id);
        EXPECT_TRUE(problems.empty()) << Join(problems);
    }
}

TEST(StageFiles, TheCheckCatchesABrokenStage) {
    // One good stage, damaged in the ways an edit goes wrong.
    json st = json::parse(ReadFile(kContent / "maps" / "tutorial.json"));
    // Each damage stands for another kind of check: a controller that does not load, a picture
    // that does not exist, a misspelt field, and a clip whose part is gone. The rest of the stage
    // stays valid.
    st["characters"]["opPlayer"]["controller"] = "anim/nobody";
    st["characters"]["myPlayer"]["icon"] = "art/characters/icon_missing";
    st["background"][0]["sprit"] = "typo";
    // Relies on the tutorial's first end object having "Glow" as its first part and a clip that
    // moves it. Reordering those parts in the stage would break the last expectation below.
    st["endAnimation"][0]["parts"].erase(0);
    fs::path tmp = fs::temp_directory_path() / "brindle_broken_stage.json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before CheckStage reads it.
    std::ofstream(tmp) << st.dump();
    auto problems = Join(CheckStage(tmp, "tutorial"));
    fs::remove(tmp);
    EXPECT_NE(problems.find("no controller \"anim/nobody\""), std::string::npos) << problems;
    EXPECT_NE(problems.find("no picture \"art/characters/icon_missing\""), std::string::npos)
        << problems;
    EXPECT_NE(problems.find("unknown field \"sprit\""), std::string::npos) << problems;
    EXPECT_NE(problems.find("moves a part \"Glow\""), std::string::npos) << problems;
}

// The opposite direction of the first test: a file left behind after a song was renamed or removed
// shows up here.
TEST(StageFiles, EveryStageAndConversationBelongsToASong) {
    auto ids = SongIds();
    std::set<std::string> known(ids.begin(), ids.end());
    for (const auto& f : FilesUnder(kContent / "maps", ".json"))
        EXPECT_TRUE(known.count(f.stem().string()))
            << f.filename() << " is not the stage of any song";
    for (const auto& f : FilesUnder(kContent / "maps", "Dialogue.txt")) {
        std::string id = f.filename().string();
        // Cuts the 12 characters of "Dialogue.txt" off the end: "tutorialDialogue.txt" has 20, and
        // the first 8 are "tutorial".
        id = id.substr(0, id.size() - std::string("Dialogue.txt").size());
        EXPECT_TRUE(known.count(id)) << f.filename() << " is not the conversation of any song";
    }
}

bool ValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        // `n` is how many continuation bytes the lead byte announces, read from its top bits; 4
        // marks a byte that cannot start a character. 0xC3 >> 5 is 6, so one byte follows; 0x41 is
        // below 0x80, so none does.
        size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 4;
        // The last byte needed is at i + n and must lie inside the string. For a lone 0xC3, 0 + 1
        // >= 1 holds and the text is refused. Adding (n == 0) keeps the test from ever firing on a
        // plain ASCII byte.
        if (n == 4 || i + n >= s.size() + (n == 0)) return false;
        // Continuation bytes have the form 10xxxxxx, so shifting by 6 must leave 2, as 0xA9 does.
        // The check above guarantees that s[i + k] exists.
        for (size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n + 1;
    }
    return true;
}

TEST(ConversationFiles, EveryLineIsASpeakerAndATextAndBothSidesSpeak) {
    auto files = FilesUnder(kContent / "maps", "Dialogue.txt");
    ASSERT_FALSE(files.empty());
    for (const auto& f : files) {
        std::string text = ReadFile(f);
        SCOPED_TRACE(f.filename().string());
        EXPECT_TRUE(ValidUtf8(text));
        EXPECT_EQ(text.find('\r'), std::string::npos) << "line feeds only";
        // Must come before back(), which is undefined on an empty string.
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), '\n') << "a line feed after the last line makes an empty speech";
        bool opponent = false, player = false;
        std::stringstream in(text);
        for (std::string line; std::getline(in, line);) {
            // one skipped character, the speaker, a colon, the text (without another colon)
            size_t colon = line.find(':', 1);
            // For "-dad:Hello" the colon is at 4, the speaker is "dad" and the text "Hello". A
            // colon at 1 would leave no speaker, and the shortest line that passes has four
            // characters. Blank lines fail here too. It is an ASSERT because the substr calls
            // below depend on the position.
            ASSERT_TRUE(line.size() > 3 && colon != std::string::npos && colon > 1)
                << "bad line: " << line;
            std::string speaker = line.substr(1, colon - 1), said = line.substr(colon + 1);
            EXPECT_FALSE(said.empty()) << line;
            EXPECT_EQ(said.find(':'), std::string::npos)
                << "a second colon would cut the text: " << line;
            (speaker == "dad" ? opponent : player) = true;
        }
        // Any speaker other than "dad" counts as the player, so this fails only when one of the
        // two sides never has a line.
        EXPECT_TRUE(opponent && player) << "both the opponent (\"dad\") and the player speak";
    }
}

TEST(ControllerFiles, EveryControllerLoadsCleanly) {
    for (const auto& f : FilesUnder(kContent / "anim", ".controller.json")) {
        Checker ck(f.filename().string());
        // ".controller.json" is 16 characters, so "bim.controller.json" becomes "anim/bim", the
        // form in which stages name a controller.
        std::string name =
            "anim/" + f.filename().string().substr(0, f.filename().string().size() - 16);
        auto c = ck.Loaded("load", [&] { return engine::AnimatorController::Load(name); });
        EXPECT_TRUE(c) << name;
        EXPECT_TRUE(ck.problems().empty()) << Join(ck.problems());
    }
}

TEST(ControllerFiles, SingersAnswerEverySessionTrigger) {
    // Checked through the stages for the characters they use; here every singer controller of
    // the folder, also those no stage uses yet.
    for (const char* id : {"bim", "papa", "meo", "robo", "sao"}) {
        // The id gives all three names: "bim" stands for "anim/bim", "art/characters/bim_sheet"
        // and the clip "bim_idle". The ids are listed by hand, so a new singer has to be added to
        // the list.
        Checker ck(id);
        auto c = engine::AnimatorController::Load(std::string("anim/") + id);
        auto sheet = engine::SpriteSheet::Load(std::string("art/characters/") + id + "_sheet");
        // Both are dereferenced in the next step, so a failed load has to stop the test.
        ASSERT_TRUE(c && sheet) << id;
        CheckCharacterController(ck, *c, *sheet, std::string(id) + "_idle", true, "controller");
        EXPECT_TRUE(ck.problems().empty()) << Join(ck.problems());
    }
}

TEST(ControllerFiles, TheCheckCatchesAMissingTriggerAndAStuckPose) {
    json j = json::parse(ReadFile(kContent / "anim" / "bim.controller.json"));
    auto& params = j["parameters"];
    // remove_if only moves the kept entries forward; erase then drops the tail. Using one without
    // the other would leave the trigger or stale entries in the array.
    params.erase(std::remove_if(params.begin(), params.end(),
                                [](const json& p) { return p["name"] == "MissNote2"; }),
                 params.end());
    auto& tr = j["transitions"];
    // Dropping every transition out of "Sing1" takes away its exit and leaves the pose stuck.
    // Those into "Miss2" go as well, together with the trigger removed above. "to" is read with a
    // default because a transition may lack it.
    tr.erase(std::remove_if(tr.begin(), tr.end(),
                            [](const json& t) {
                                return t["from"] == "Sing1" || t.value("to", "") == "Miss2";
                            }),
             tr.end());
    auto c = engine::AnimatorController::Parse(j.dump(), (kContent / "anim").string(), "broken");
    auto sheet = engine::SpriteSheet::Load("art/characters/bim_sheet");
    // The damaged controller must still parse: the test is about CheckCharacterController finding
    // the faults, not about the loader refusing the file.
    ASSERT_TRUE(c && sheet);
    Checker ck("broken");
    CheckCharacterController(ck, *c, *sheet, "bim_idle", true, "controller");
    auto problems = Join(ck.problems());
    EXPECT_NE(problems.find("no trigger \"MissNote2\""), std::string::npos) << problems;
    EXPECT_NE(problems.find("state \"Sing1\" holds its last pose"), std::string::npos) << problems;
}

// A frame whose outer ring of pixels is painted: the pose runs past its rectangle and is cut.
bool TouchesEdge(SDL_Surface* s, const SDL_Rect& r) {
    // Expects four bytes per pixel with alpha last, the layout Rasterise produces, and a rectangle
    // that lies fully inside the surface, since nothing is bounds-checked here.
    const auto* px = static_cast<const Uint8*>(s->pixels);
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            // Skips the interior and leaves a border two pixels wide. In a frame 10 wide, starting
            // at 0, columns 0, 1, 8 and 9 are tested on every row and the others only on the top
            // two and bottom two rows.
            if (x >= r.x + 2 && x < r.x + r.w - 2 && y >= r.y + 2 && y < r.y + r.h - 2) continue;
            // Rows are `pitch` bytes apart, which can be more than four times the width. Alpha up
            // to 24 of 255 is tolerated, so a faint smoothed fringe does not count as a cut pose.
            if (px[y * s->pitch + x * 4 + 3] > 24) return true;
        }
    return false;
}

// Returns a surface the caller must free, or null when the file cannot be drawn.
SDL_Surface* Rasterise(const fs::path& svg) {
    std::string bytes = ReadFile(svg);
    // The stream reads directly from `bytes` without copying, so the string has to live until the
    // stream is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Zero for width and height keeps the size the SVG itself states, which the frame rectangles
    // of a sheet are measured in. The loader does not close the stream, hence the SDL_RWclose
    // below.
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 0, 0);
    SDL_RWclose(rw);
    if (!s) return nullptr;
    // RGBA32 fixes the byte order in memory whatever the machine's endianness, so alpha is at
    // offset 3 for TouchesEdge. The conversion makes a new surface, and the first one is freed
    // separately.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return c;
}

TEST(SpriteSheetFiles, EveryFrameLiesInsideItsPictureAndHoldsItsWholePose) {
    auto sheets = FilesUnder(kContent / "art", "_sheet.json");
    ASSERT_FALSE(sheets.empty());
    for (const auto& f : sheets) {
        SCOPED_TRACE(f.filename().string());
        json j = json::parse(ReadFile(f));
        // The image name is relative to the sheet's own folder, not to the assets root.
        SDL_Surface* pic = Rasterise(f.parent_path() / j.at("image").get<std::string>());
        ASSERT_TRUE(pic) << "picture " << j.at("image");
        std::set<std::string> names;
        for (const auto& fr : j.at("frames")) {
            SDL_Rect r{fr.at("x"), fr.at("y"), fr.at("w"), fr.at("h")};
            std::string name = fr.at("name");
            EXPECT_TRUE(names.insert(name).second) << "frame " << name << " twice";
            // Being larger than 4 each way leaves at least one pixel inside the two-pixel border
            // on both sides: a width of 5 has only column 2 there. The same flag guards
            // TouchesEdge, which would otherwise read past the picture.
            bool inside = r.x >= 0 && r.y >= 0 && r.w > 4 && r.h > 4 && r.x + r.w <= pic->w &&
                          r.y + r.h <= pic->h;
            EXPECT_TRUE(inside) << "frame " << name << " outside the picture";
            if (inside) {
                EXPECT_FALSE(TouchesEdge(pic, r)) << "frame " << name << " is cut off at its edge";
            }
        }
        SDL_FreeSurface(pic);
        engine::LogCapture log;
        // Finally the engine's own loader reads the same sheet, and it must do so without a
        // warning, so that rules only the loader knows are covered too.
        EXPECT_TRUE(engine::SpriteSheet::Load(f.string()));
        EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
    }
}

TEST(SvgArt, EverySvgUsesOnlyWhatTheRasteriserDrawsAndRasterises) {
    auto files = FilesUnder(kContent / "art", ".svg");
    // A lower bound, so that a wrong folder or suffix cannot let the test pass with next to
    // nothing checked.
    ASSERT_GT(files.size(), 100u);
    for (const auto& f : files) {
        SCOPED_TRACE(fs::relative(f, kContent).string());
        std::string text = ReadFile(f);
        // Ignored by the rasteriser: the art would silently lose them.
        for (const char* tag :
             {"<text", "<filter", "<clipPath", "<mask", "<use", "<image", "<pattern", "<style"})
            EXPECT_EQ(text.find(tag), std::string::npos) << tag;
        // The text "Gradient id=" occurs in both linear and radial gradients, but only when id is
        // the first attribute, so the art has to keep that order to be checked. Searching again
        // from at + 1 moves on to the next one.
        for (size_t at = text.find("Gradient id="); at != std::string::npos;
             at = text.find("Gradient id=", at + 1)) {
            // Limits the search to the gradient's own opening tag, so the attribute on a later
            // gradient cannot satisfy this one.
            size_t end = text.find('>', at);
            EXPECT_NE(text.substr(at, end - at).find("gradientUnits=\"userSpaceOnUse\""),
                      std::string::npos)
                << "gradients render only in user-space units";
        }
        // Drawing the file catches what the text search cannot, such as malformed markup or a
        // picture without a size.
        SDL_Surface* s = Rasterise(f);
        ASSERT_TRUE(s);
        EXPECT_GT(s->w, 0);
        EXPECT_GT(s->h, 0);
        SDL_FreeSurface(s);
    }
}

}  // namespace
