#include "game/catalogue/SongSearch.h"

#include "engine/services/UnicodeFold.h"
#include "game/util/StringUtils.h"

namespace brindle {

std::string SongSearch::Fold(std::string_view text) {
    return engine::UnicodeFold::ToLower(StringUtils::ConvertStringToUnUnicode(text));
}

void SongSearch::SetSource(const std::vector<SongRef>& songs) {
    entries_.clear();
    entries_.reserve(songs.size());
    for (const SongRef& s : songs) {
        if (!s) continue;
        // The record keeps its accent-free names (made once, when it was built); only the case
        // is folded here.
        entries_.push_back({s, engine::UnicodeFold::ToLower(s->songNameUnicode),
                            engine::UnicodeFold::ToLower(s->singerUnicode)});
    }
    taken_.assign(entries_.size(), 0);
    serial_ = 0;
    searched_.clear();
    lastSearchKey_.clear();
    lastScanned_ = 0;
}

std::vector<SongRef> SongSearch::Search(std::string_view keyName) {
    const std::string key = StringUtils::ConvertStringToUnUnicode(keyName);
    const std::string lower = engine::UnicodeFold::ToLower(key);
    // The new key narrows the last one when it contains it: only the last results can match.
    const bool narrow = !lastSearchKey_.empty() && key.find(lastSearchKey_) != std::string::npos;

    std::vector<uint32_t> from;
    if (narrow) {
        from.swap(searched_);
    } else {
        from.resize(entries_.size());
        for (uint32_t i = 0; i < from.size(); ++i) from[i] = i;
    }
    if (++serial_ == 0) {  // wrapped after four billion searches: start the marks afresh
        taken_.assign(entries_.size(), 0);
        serial_ = 1;
    }
    std::vector<uint32_t> found;
    for (uint32_t i : from) {
        if (entries_[i].name.find(lower) == std::string::npos) continue;
        taken_[i] = serial_;
        found.push_back(i);
    }
    for (uint32_t i : from) {
        if (taken_[i] == serial_ || entries_[i].singer.find(lower) == std::string::npos) continue;
        taken_[i] = serial_;
        found.push_back(i);
    }
    lastScanned_ = from.size();
    searched_ = std::move(found);
    lastSearchKey_ = key;
    return listSongsSearched();
}

std::vector<SongRef> SongSearch::listSongsSearched() const {
    std::vector<SongRef> out;
    out.reserve(searched_.size());
    for (uint32_t i : searched_) out.push_back(entries_[i].song);
    return out;
}

}  // namespace brindle
