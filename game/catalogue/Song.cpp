/*
 * Holds one song's data and derives file names, speed factors and accent-free names from it. The
 * constructor and FromJson both finish with UpdateData, so the derived names match the displayed
 * ones when a song is made. ToJson and FromJson use the same keys, so a new stored field has to be
 * added to both.
 */
#include "game/catalogue/Song.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "game/util/StringUtils.h"

namespace brindle {

// UpdateData runs in the body because it reads songName and singer, which must be set by then.
Song::Song(std::string id_, std::string fileID, std::string songName_, std::string singer_,
           bool unlock_, bool IsOnline_, bool hasSongData_, bool hasVocal_)
    : songName(std::move(songName_)),
      singer(std::move(singer_)),
      id(std::move(id_)),
      fileId(std::move(fileID)),
      hasVocal(hasVocal_),
      unlock(unlock_),
      IsOnline(IsOnline_),
      hasSongData(hasSongData_) {
    UpdateData();
}

// Returns a reference to a member, so it holds only while the song lives and that field is
// unchanged.
const std::string& Song::GetFileID() const {
    return fileId.empty() ? id : fileId;
}

// With id "abc", an empty fileId and hasVocal set this gives "abc_Inst"; without hasVocal it gives
// "abc", the same as GetAudioFileIDVoices.
std::string Song::GetAudioFileIDInst() const {
    return hasVocal ? GetFileID() + "_Inst" : GetFileID();
}

std::string Song::GetAudioFileIDVoices() const {
    return hasVocal ? GetFileID() + "_Voices" : GetFileID();
}

float Song::GetSpeedMultiple(int mode) const {
    if (mode == 2) return speedMultipleHard;
    if (mode == 0) return speedMultipleEasy;
    return speedMultiple;
}

// The fields are public, so code that changes songName or singer afterwards must call this again.
void Song::UpdateData() {
    singerUnicode = StringUtils::ConvertStringToUnUnicode(singer);
    songNameUnicode = StringUtils::ConvertStringToUnUnicode(songName);
}

void Song::LogInfo() const {
    auto flag = [](bool b) { return b ? "True" : "False"; };
    engine::Log::Info("id :: " + id + " - fileID :: " + fileId + " - songName :: " + songName +
                      " - singer :: " + singer + " - unlock :: " + flag(unlock) +
                      " - isOnline :: " + flag(IsOnline) +
                      " - hasSongData :: " + flag(hasSongData));
}

// The accent-free names are left out because FromJson computes them again.
nlohmann::json Song::ToJson() const {
    return nlohmann::json{
        {"songName", songName},
        {"singer", singer},
        {"id", id},
        {"fileId", fileId},
        {"speedMultipleEasy", speedMultipleEasy},
        {"speedMultiple", speedMultiple},
        {"speedMultipleHard", speedMultipleHard},
        {"hasVocal", hasVocal},
        {"week", week},
        {"myCharacterIcon", myCharacterIcon},
        {"opCharacterIcon", opCharacterIcon},
        {"unlock", unlock},
        {"IsOnline", IsOnline},
        {"hasSongData", hasSongData},
        {"timeStart", timeStart},
        {"timeEnd", timeEnd},
        {"costAds", costAds},
    };
}

// Starts from a copy of base and passes each field's current value as the fallback. With
// base.hasSongData true, an entry without that key stays true, and one that says false becomes
// false.
Song Song::FromJson(const nlohmann::json& j, const Song& base) {
    using engine::Json;
    Song s = base;
    s.songName = Json::Get(j, "songName", s.songName);
    s.singer = Json::Get(j, "singer", s.singer);
    s.id = Json::Get(j, "id", s.id);
    s.fileId = Json::Get(j, "fileId", s.fileId);
    s.speedMultipleEasy = Json::Get(j, "speedMultipleEasy", s.speedMultipleEasy);
    s.speedMultiple = Json::Get(j, "speedMultiple", s.speedMultiple);
    s.speedMultipleHard = Json::Get(j, "speedMultipleHard", s.speedMultipleHard);
    s.hasVocal = Json::Get(j, "hasVocal", s.hasVocal);
    s.week = Json::Get(j, "week", s.week);
    s.myCharacterIcon = Json::Get(j, "myCharacterIcon", s.myCharacterIcon);
    s.opCharacterIcon = Json::Get(j, "opCharacterIcon", s.opCharacterIcon);
    s.unlock = Json::Get(j, "unlock", s.unlock);
    s.IsOnline = Json::Get(j, "IsOnline", s.IsOnline);
    s.hasSongData = Json::Get(j, "hasSongData", s.hasSongData);
    s.timeStart = Json::Get(j, "timeStart", s.timeStart);
    s.timeEnd = Json::Get(j, "timeEnd", s.timeEnd);
    s.costAds = Json::Get(j, "costAds", s.costAds);
    // Without this the song would keep the accent-free names copied from base.
    s.UpdateData();
    return s;
}

}  // namespace brindle
