// The song lists: the built-in one (content/songs.json) and the online-song list
// ("list_songs_youtube", the same shape the backend sends), with the repeat and id checks the
// catalogue runs on them.
#include <cstdint>

#include "engine/io/IdCheck.h"
#include "game/catalogue/OnlineSongs.h"
#include "game/catalogue/SongData.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brindle::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto text = brindle::fuzz::Text(data, size);
    auto list = brindle::SongData::FromJsonText(text, "fuzz");
    if (list)
        for (const auto& song : list->listSong)
            if (!song) __builtin_trap();
    auto online = brindle::OnlineSongs::Parse(text, "fuzz");
    // Online ids become chart and audio file names: none may pass unchecked.
    for (const auto& song : online)
        if (!song || !engine::IsSafeId(song->id)) __builtin_trap();
    if (list) brindle::OnlineSongs::WithoutRepeats(online, list->listSong, "fuzz");
    return 0;
}
