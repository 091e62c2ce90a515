/*
 * Turns the JSON song lists into checked SongPlan records and stops at the first broken rule by
 * throwing SpecError with a label saying where. Text flows from the Load functions through the
 * Parse functions into ReadSongList, which hands each array entry to SongFromJson and rejects
 * repeated ids. The built-in and online lists share that path and differ in the online flag and in
 * how their id lists come about: read and cross-checked for the first, derived from the songs for
 * the second. Callers get a complete result or an exception, not a partial one.
 */
#include "tools/songforge/SongPlan.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "tools/songforge/Chart.h"
#include "tools/songforge/Lyrics.h"

namespace songforge {
namespace {

using nlohmann::json;

// Being noreturn, it can end a function such as ParseVoice that has no value to give back.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw SpecError(where + ": " + what);
}

template <class T>
T Get(const json& obj, const char* key, const std::string& where, T fallback) {
    // Only an absent key yields the fallback. A key that is present but cannot be converted, null
    // for a number included, is an error rather than a silent default.
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    try {
        return it->get<T>();
    } catch (const json::exception&) {
        Fail(where, std::string("field \"") + key + "\" has the wrong type");
    }
}

template <class T>
T Need(const json& obj, const char* key, const std::string& where) {
    // Presence is tested first, so the T{} handed to Get is never what the caller receives.
    if (!obj.contains(key)) Fail(where, std::string("missing field \"") + key + "\"");
    return Get<T>(obj, key, where, T{});
}

VoiceType ParseVoice(const std::string& text, const std::string& where) {
    if (text == "soprano") return VoiceType::Soprano;
    if (text == "alto") return VoiceType::Alto;
    if (text == "tenor") return VoiceType::Tenor;
    if (text == "bass") return VoiceType::Bass;
    Fail(where, "unknown voice \"" + text + "\" (soprano, alto, tenor or bass)");
}

// Errors carry whereList until the id has been read, and the song's own id after that. The online
// flag says which list the entry came from, and IsOnline has to agree with it.
SongPlan SongFromJson(const json& j, const std::string& whereList, bool online = false) {
    if (!j.is_object()) Fail(whereList, "a song entry is not an object");
    SongPlan s;
    // Keeps the entire record, including fields not read below. The dump is compact with sorted
    // keys, so whitespace and key order in the input do not change it.
    s.source = j.dump();
    s.id = Need<std::string>(j, "id", whereList);
    const std::string where = "song \"" + s.id + "\"";
    if (!IsValidSongId(s.id))
        Fail(where, "id must be 1-64 of a-z 0-9 - _, starting with a letter or digit");
    s.fileId = Get<std::string>(j, "fileId", where, "");
    if (!s.fileId.empty() && !IsValidSongId(s.fileId)) Fail(where, "fileId is not a valid id");
    s.songName = Need<std::string>(j, "songName", where);
    s.singer = Need<std::string>(j, "singer", where);
    // Both display names go through the same two checks; the offending text is quoted only in the
    // short key message.
    for (const std::string* text : {&s.songName, &s.singer}) {
        if (ContainsShortKey(*text))
            Fail(where, "\"" + *text +
                            "\" contains a chart short key (a letter followed by 1), "
                            "which the chart loader would rewrite");
        if (text->find('"') != std::string::npos || text->find('\\') != std::string::npos)
            Fail(where, "names may not contain quotes or backslashes");
    }
    s.speedMultipleEasy = Get<float>(j, "speedMultipleEasy", where, 1.f);
    s.speedMultiple = Get<float>(j, "speedMultiple", where, 1.f);
    s.speedMultipleHard = Get<float>(j, "speedMultipleHard", where, 1.f);
    // The negated form also refuses NaN, for which both comparisons are false.
    for (float f : {s.speedMultipleEasy, s.speedMultiple, s.speedMultipleHard})
        if (!(f >= 0.5f && f <= 2.0f)) Fail(where, "speed factors must lie in 0.5..2");
    s.hasVocal = Get<bool>(j, "hasVocal", where, true);
    s.week = Get<int>(j, "week", where, 1);
    if (s.week < 0 || s.week > 99) Fail(where, "week must lie in 0..99");
    s.unlock = Get<bool>(j, "unlock", where, false);
    s.IsOnline = Get<bool>(j, "IsOnline", where, false);
    s.hasSongData = Get<bool>(j, "hasSongData", where, true);
    // An omitted IsOnline counts as false, so entries of the online list have to spell it out.
    if (s.IsOnline != online)
        Fail(where, online ? "a song of the online list must be online (\"IsOnline\": true)"
                           : "a built-in song cannot be online");
    if (!s.hasSongData) Fail(where, "a built-in song must have chart data");
    s.timeStart = Get<float>(j, "timeStart", where, 0.f);
    s.timeEnd = Get<float>(j, "timeEnd", where, 0.f);
    s.costAds = Get<int>(j, "costAds", where, 0);
    if (s.costAds < 0) Fail(where, "costAds must not be negative");

    // Must precede the lookup below: operator[] on a const json has no defined result for a
    // missing key.
    if (!j.contains("compose") || !j["compose"].is_object())
        Fail(where, "missing \"compose\" object");
    const json& c = j["compose"];
    s.tempo = Need<int>(c, "tempo", where);
    if (s.tempo < 90 || s.tempo > 190) Fail(where, "tempo must lie in 90..190 bpm");
    s.key = Need<std::string>(c, "key", where);
    // Besides validating the text, this call fills tonic and minor.
    if (!ParseKey(s.key, s.tonic, s.minor))
        Fail(where, "key \"" + s.key + "\" is not like \"F# minor\"");
    s.style = Need<std::string>(c, "style", where);
    bool known = false;
    for (const auto& name : StyleNames()) known |= name == s.style;
    if (!known) Fail(where, "unknown style \"" + s.style + "\"");
    s.length = Need<double>(c, "length", where);
    if (!(s.length >= 60 && s.length <= 110)) Fail(where, "length must lie in 60..110 s");
    s.seed = Need<uint64_t>(c, "seed", where);
    s.opponentVoice = ParseVoice(Get<std::string>(c, "opponentVoice", where, "tenor"), where);
    s.playerVoice = ParseVoice(Get<std::string>(c, "playerVoice", where, "soprano"), where);
    // Lyrics are optional, and so is each half; a missing half stays an empty list.
    if (c.contains("lyrics")) {
        const json& l = c["lyrics"];
        if (!l.is_object()) Fail(where, "\"lyrics\" must be an object of \"verse\" and \"chorus\"");
        s.verseLyrics = Get<std::vector<std::string>>(l, "verse", where, {});
        s.chorusLyrics = Get<std::vector<std::string>>(l, "chorus", where, {});
        for (const auto* lines : {&s.verseLyrics, &s.chorusLyrics})
            for (const auto& line : *lines) {
                std::string unread;
                // Two separate failures: a line that yields no syllables, and a line that yields
                // some but leaves text in unread. One good syllable therefore does not save a
                // line.
                if (LyricSyllables(line, &unread).empty())
                    Fail(where, "lyric line \"" + line + "\" has no syllable to sing");
                if (!unread.empty())
                    Fail(where, "\"" + unread + "\" in a lyric is not a syllable that can be sung");
            }
    }

    // These checks need length, so they come after the compose block. With timeStart 10 and length
    // 60, timeEnd must be above 40 and at most 59.75; 0 skips the range.
    if (s.timeStart < 0 || s.timeStart > 20) Fail(where, "timeStart must lie in 0..20 s");
    if (s.timeEnd != 0 && !(s.timeEnd > s.timeStart + 30 && s.timeEnd <= s.length - 0.25))
        Fail(where, "timeEnd must be 0 or lie between timeStart + 30 s and length - 0.25 s");
    return s;
}

// Checks shape only: an empty list passes, a missing one does not. Whether the ids exist is for
// ParseCatalogue to decide.
std::vector<std::string> IdList(const json& root, const char* key) {
    if (!root.contains(key) || !root[key].is_array())
        Fail("songs.json", std::string("missing list \"") + key + "\"");
    std::vector<std::string> out;
    for (const auto& v : root[key]) {
        if (!v.is_string()) Fail("songs.json", std::string("\"") + key + "\" must hold strings");
        out.push_back(v.get<std::string>());
    }
    return out;
}

}  // namespace

// Plain ASCII ranges keep the result independent of locale. "a-1" passes, while "-a" fails because
// the first character must be a letter or digit, and capitals fail anywhere.
bool IsValidSongId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum && (i == 0 || (c != '-' && c != '_'))) return false;
    }
    return true;
}

// Writes tonic (0..11, C = 0) and minor only on success; on false both keep their old values.
bool ParseKey(const std::string& text, int& tonic, bool& minor) {
    static const int BASE[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // The shortest valid text, "A major", has 7 characters, so text[1] below is always in range.
    if (text.size() < 7 || text[0] < 'A' || text[0] > 'G') return false;
    // A flat adds 11 instead of subtracting 1, so the sum stays non-negative until the final
    // modulo. "F# minor" gives 5 + 1 = 6; "Ab major" gives 9 + 11 = 20, then 8.
    int pc = BASE[text[0] - 'A'];
    size_t pos = 1;
    if (text[pos] == '#')
        pc += 1, ++pos;
    else if (text[pos] == 'b')
        pc += 11, ++pos;
    const std::string rest = text.substr(pos);
    if (rest == " major")
        minor = false;
    else if (rest == " minor")
        minor = true;
    else
        return false;
    tonic = pc % 12;
    return true;
}

// The spellings have to stay equal to those ParseVoice accepts if a name is to be read back.
const char* VoiceTypeName(VoiceType v) {
    switch (v) {
        case VoiceType::Soprano:
            return "soprano";
        case VoiceType::Alto:
            return "alto";
        case VoiceType::Tenor:
            return "tenor";
        case VoiceType::Bass:
            return "bass";
    }
    return "?";
}

// Also the list SongFromJson validates against, so a name added here becomes acceptable in a song
// record. The reference stays valid until program exit.
const std::vector<std::string>& StyleNames() {
    static const std::vector<std::string> names = {"pop",  "ballad", "funk", "lofi",
                                                   "rock", "chip",   "dance"};
    return names;
}

SongPlan ParseSong(const std::string& jsonObjectText) {
    try {
        // Uses the default online = false, so a record marked IsOnline is refused here.
        return SongFromJson(json::parse(jsonObjectText), "song");
    } catch (const json::exception& e) {
        Fail("song", std::string("not valid JSON: ") + e.what());
    }
}

namespace {

// The "songs" array of a song list, each record checked, ids and file ids unique.
json ReadSongList(const std::string& text, const std::string& where, bool online, Catalogue& cat,
                  std::set<std::string>& ids) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        Fail(where, std::string("not valid JSON: ") + e.what());
    }
    if (!root.is_object() || !root.contains("songs") || !root["songs"].is_array())
        Fail(where, "expected an object with a \"songs\" array");
    // File ids are compared only within this list, whereas ids belongs to the caller, who needs it
    // afterwards to check the id lists.
    std::set<std::string> fileIds;
    for (const auto& entry : root["songs"]) {
        SongPlan s = SongFromJson(entry, where, online);
        if (!ids.insert(s.id).second) Fail("song \"" + s.id + "\"", "duplicate id");
        if (!fileIds.insert(s.FileId()).second) Fail("song \"" + s.id + "\"", "duplicate file id");
        // The move comes last because both duplicate checks still read s.
        cat.songs.push_back(std::move(s));
    }
    return root;
}

}  // namespace

Catalogue ParseCatalogue(const std::string& text) {
    Catalogue cat;
    std::set<std::string> ids;
    // Songs are read first: the id lists, taken from the same root, are checked against the songs
    // and ids collected here.
    const json root = ReadSongList(text, "songs.json", false, cat, ids);
    cat.listSongIds = IdList(root, "listSongIds");
    cat.listSongIdsDefaultUnlock = IdList(root, "listSongIdsDefaultUnlock");
    cat.listNewsSongIds = IdList(root, "listNewsSongIds");
    // Equal sizes make the indexing below valid. Together with the position check and the unique
    // ids, this forces listSongIds to repeat the songs in exactly their order.
    if (cat.listSongIds.size() != cat.songs.size())
        Fail("songs.json", "listSongIds must name every song once");
    for (size_t i = 0; i < cat.songs.size(); ++i)
        if (cat.listSongIds[i] != cat.songs[i].id)
            Fail("songs.json", "listSongIds[" + std::to_string(i) + "] is \"" + cat.listSongIds[i] +
                                   "\" but the song at that position is \"" + cat.songs[i].id +
                                   "\"");
    // These two lists may name a subset in their own order; each id only has to exist.
    for (const auto* list : {&cat.listSongIdsDefaultUnlock, &cat.listNewsSongIds})
        for (const auto& id : *list)
            if (!ids.count(id)) Fail("songs.json", "unknown song id \"" + id + "\" in an id list");
    return cat;
}

Catalogue ParseOnlineCatalogue(const std::string& text) {
    Catalogue cat;
    std::set<std::string> ids;
    ReadSongList(text, "online songs", true, cat, ids);
    // The id list is derived in file order, so it needs no cross-check; the other two id lists are
    // left empty.
    for (const auto& s : cat.songs) cat.listSongIds.push_back(s.id);
    return cat;
}

namespace {

std::string ReadText(const std::string& path) {
    // Binary mode passes the bytes on without newline translation. An empty file gives an empty
    // string, which the JSON parser then rejects.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SpecError("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// An unreadable file is reported by its path, but errors in the content say "songs.json" or the
// song id, whatever the path was.
Catalogue LoadCatalogue(const std::string& path) {
    return ParseCatalogue(ReadText(path));
}

Catalogue LoadOnlineCatalogue(const std::string& path) {
    return ParseOnlineCatalogue(ReadText(path));
}

}  // namespace songforge
