// The remote configuration: the service's JSON file of key -> value, then the game's reading
// of each value as an int, a float or a colour.
#include <cstdint>

#include "engine/services/RemoteConfigService.h"
#include "game/progress/RemoteValues.h"
#include "tests/fuzz/FuzzEngine.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brindle::fuzz::QuietLog();
    brindle::fuzz::FuzzEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::FileRemoteConfigService service(brindle::fuzz::WriteScratch(data, size, "remote.json"));
    service.Start();
    brindle::fuzz::FuzzEngine().Step();  // the next frame: the file is read
    if (!service.IsReady()) __builtin_trap();
    for (const char* key : {"NATUSONG", "OBOXT", "DBSPEED", "MAXHEL", "brColor", "LINEPOSY", "a"}) {
        const std::string value = service.GetString(key);
        brindle::RemoteValues::ParseInt(value);
        brindle::RemoteValues::ParseFloat(value);
        brindle::RemoteValues::ParseColor(value);
    }
    // The values themselves, read as the game reads any remote string.
    const auto text = brindle::fuzz::Text(data, size);
    brindle::RemoteValues::ParseInt(text);
    brindle::RemoteValues::ParseFloat(text);
    brindle::RemoteValues::ParseColor(text);
    return 0;
}
