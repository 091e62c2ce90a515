#pragma once
// Where the game keeps its data and finds its built-in files.
//
//   persistent data  SetPersistentDataPath() > $BRINDLE_DATA_DIR > $XDG_DATA_HOME/brindle
//                    > ~/.local/share/brindle; created the first time it is asked for.
//   assets           SetAssetsPath() > $BRINDLE_ASSETS_DIR > "assets" next to the running binary.
//   streaming assets on a desktop the same folder as the assets.
//
// All functions are safe to call from any thread; the answers are plain strings.
#include <string>
#include <string_view>

namespace engine {

class Paths {
public:
    static std::string PersistentDataPath();  // the app's own writable folder
    static void SetPersistentDataPath(
        const std::string& dir);                        // --data-dir, test harness; "" resets
    static std::string AssetsPath();                    // built-in resources root
    static void SetAssetsPath(const std::string& dir);  // tests; "" resets to the default
    static std::string StreamingAssetsPath();           // audio shipped with the app
    // a + "/" + b with exactly one separator between them. `b` is always taken relative to `a`,
    // even when it starts with "/" (download names do); an empty side yields the other one.
    static std::string Join(std::string_view a, std::string_view b);
    static std::string ExecutableDir();  // folder of /proc/self/exe, "" if unknown
};

}  // namespace engine
