#pragma once
// A small built-in song list for the tests: ids "s0".."s<n-1>" with chosen weeks, "tutorial"
// always open.
#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/SongData.h"

namespace brindle::test {

inline std::shared_ptr<SongData> MakeSongData(const std::vector<int>& weeks,
                                              const std::vector<std::string>& defaultUnlock = {
                                                  "s0"}) {
    auto data = std::make_shared<SongData>();
    for (size_t i = 0; i < weeks.size(); ++i) {
        std::string id = "s" + std::to_string(i);
        data->AddSong("Song " + id, "", "Singer", id);
        data->listSong.back()->week = weeks[i];
        data->listSongIds.push_back(id);
    }
    data->listSongIdsDefaultUnlock = defaultUnlock;
    return data;
}

}  // namespace brindle::test
