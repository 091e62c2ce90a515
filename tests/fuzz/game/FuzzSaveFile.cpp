// The CBOR save files of the data folder (key + ".dat"): the lists of song ids from the
// backend and the list of online song records, read back the way the catalogue asks for them.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "game/progress/DataIOManager.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brindle::fuzz::QuietLog();
    const std::string dir =
        brindle::fuzz::ScratchRoot() + "/brindle-fuzz-" + std::to_string(::getpid()) + "-data";
    engine::Files::MakeDirs(dir);
    engine::Paths::SetPersistentDataPath(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& io = brindle::DataIOManager::ins();
    const std::string path = *brindle::DataIOManager::PathOf("fuzz");
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    io.Load<std::vector<std::string>>("fuzz");
    if (auto songs = io.LoadSongs("fuzz"))
        for (const auto& song : *songs)
            if (!song) __builtin_trap();
    return 0;
}
