// JSON values kept as strings in the key-value store: a song's catalogue record from the
// backend ("song_info_" + id), the cross-promotion records ("list_ads"), the purchase log, and
// the id lists.
#include <cstdint>

#include "engine/io/Prefs.h"
#include "game/catalogue/OnlineSongs.h"
#include "game/catalogue/Song.h"
#include "game/progress/StoreValues.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brindle::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto text = brindle::fuzz::Text(data, size);
    engine::Prefs::SetString("song_info_fuzz", text);  // in memory only: no store is opened
    if (auto record = brindle::StoreValues::GetJsonObject("song_info_fuzz")) {
        if (!record->is_object()) __builtin_trap();
        brindle::Song::FromJson(*record);
        brindle::OnlineSongs::FromSongInfo("fuzz", *record, true);
    }
    engine::Prefs::SetString("list_ads", text);
    auto ads = brindle::StoreValues::GetJsonArray("list_ads");
    if (!ads.is_array()) __builtin_trap();
    engine::Prefs::SetString("list_new_song_id", text);
    brindle::StoreValues::GetIdList("list_new_song_id");
    return 0;
}
