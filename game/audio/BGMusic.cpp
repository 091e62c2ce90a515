/*
 * Loads the melody table into totalNotes at start, then steps through it one group per call. Start
 * has to run before the first step, since until then there are no groups and a step returns an
 * empty one. The cursor moves on only in getNextNotes, and playNextNote goes through it, so calls
 * to either share one position.
 */
#include "game/audio/BGMusic.h"

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "engine/io/Resources.h"

namespace brindle {

bool BGMusic::ParseTable(const std::string& text, std::vector<BGMusicGroup>& out,
                         std::string& error) {
    out.clear();
    auto root = engine::Json::Parse(text);
    if (!root) {
        error = "bg_music_data is not JSON";
        return false;
    }
    if (!root->is_object() || !root->contains("notes") || !(*root)["notes"].is_array()) {
        error = "bg_music_data has no \"notes\" array";
        return false;
    }
    for (const auto& group : (*root)["notes"]) {
        if (!group.is_array()) {
            error = "bg_music_data: a group of \"notes\" is not an array";
            // Groups read so far are dropped, so a failed parse leaves no half table: a bad third
            // group discards the first two.
            out.clear();
            return false;
        }
        BGMusicGroup notes;
        for (const auto& note : group) {
            BGMusicNote n;
            n.note_id = engine::Json::Get<int>(note, "note_id", 0);
            n.length = engine::Json::Get<float>(note, "length", 0.0f);
            notes.push_back(n);
        }
        out.push_back(std::move(notes));
    }
    return true;
}

void BGMusic::Start() {
    index = 0;
    totalNotes.clear();
    auto text = engine::Resources::LoadText(RESOURCE_NAME);
    std::string error;
    if (!text) {
        engine::Log::Error(std::string("Can not read ") + RESOURCE_NAME);
    } else if (!ParseTable(*text, totalNotes, error)) {
        engine::Log::Error(error);
    }
}

BGMusicGroup BGMusic::getNextNotes() {
    // Without groups there is nothing to hand out (and no group 0 to read).
    if (totalNotes.empty()) return {};
    // The cursor rests one past the end after the last group and wraps here on the next call: with
    // 3 groups it runs 0, 1, 2, then 3 becomes 0.
    if (index < 0 || index >= static_cast<int>(totalNotes.size())) index = 0;
    return totalNotes[static_cast<size_t>(index++)];
}

BGMusicGroup BGMusic::playNextNote() {
    // The sound holder steps the melody on each click; the notes' clips are the caller's to play.
    return getNextNotes();
}

}  // namespace brindle
