#pragma once
// Where the game keeps its data and finds its built-in files.
//
//   persistent data  SetPersistentDataPath() > $BRINDLE_DATA_DIR > $XDG_DATA_HOME/brindle
//                    > ~/.local/share/brindle; created the first time it is asked for.
//   assets           SetAssetsPath() > $BRINDLE_ASSETS_DIR > "assets" next to the running binary
//                    (the build tree) > "../share/brindle" from the binary's folder (an
//                    installed tree: bin/ or games/ beside share/).
//   streaming assets on a desktop the same folder as the assets.
//   logs             "logs" in the persistent data folder when that folder was given
//                    (--data-dir, $BRINDLE_DATA_DIR, tests), so such a run writes nothing in
//                    the home folder; otherwise $XDG_STATE_HOME/brindle > ~/.local/state/brindle.
//   pictures         the user's pictures folder, where a desktop share keeps its copy:
//                    SetPicturesPath() > $XDG_PICTURES_DIR > XDG_PICTURES_DIR of
//                    $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs; what
//                    `xdg-user-dir PICTURES` reads) > ~/Pictures. Not created here.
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
    // The assets of a program whose binary is in exeDir: the first of exeDir/assets and
    // exeDir/../share/brindle that is a folder; exeDir/assets when neither is.
    static std::string AssetsBeside(const std::string& exeDir);
    static std::string LogPath();   // where the log files go; created the first time it is asked
    static std::string HomePath();  // $HOME, else the user's entry
    static std::string PicturesPath();                    // the user's pictures folder
    static void SetPicturesPath(const std::string& dir);  // tests; "" resets to the default
    // XDG_PICTURES_DIR of a user-dirs.dirs text ("$HOME/Pictures" expanded with `home`); "" when
    // it names none, or a value that is neither absolute nor under $HOME.
    static std::string PicturesDirFromUserDirs(std::string_view userDirsText,
                                               std::string_view home);
    // a + "/" + b with exactly one separator between them. `b` is always taken relative to `a`,
    // even when it starts with "/" (download names do); an empty side yields the other one.
    static std::string Join(std::string_view a, std::string_view b);
    static std::string ExecutableDir();  // folder of /proc/self/exe, "" if unknown
};

}  // namespace engine
