// The song list (content/songs.json, and the same form from the backend's cache).
#include <cstdint>

#include "game/catalogue/SongData.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brindle::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto list = brindle::SongData::FromJsonText(brindle::fuzz::Text(data, size), "fuzz");
    if (list)
        for (const auto& song : list->listSong)
            if (!song) __builtin_trap();
    return 0;
}
