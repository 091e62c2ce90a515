// settings.json in the data folder, hand-edited by players and packagers.
#include <cstdint>

#include "engine/io/Settings.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brindle::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Settings are static state shared by successive inputs, so they are cleared first to let a
    // crash replay from its own input.
    engine::Settings::Reset();
    engine::Settings::LoadFrom(brindle::fuzz::WriteScratch(data, size, "settings.json"));
    for (const char* key :
         {"remote_config", "backend_url", "backend_secret", "fps", "volume", "ads", "a", ""}) {
        // Each key is read as all four types, so a value of the wrong type reaches the conversions
        // too.
        engine::Settings::GetString(key);
        engine::Settings::GetInt(key, 1);
        engine::Settings::GetFloat(key, 1.5f);
        engine::Settings::GetBool(key, true);
    }
    engine::Settings::Dump();
    return 0;
}
