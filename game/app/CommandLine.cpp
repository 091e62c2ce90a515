/*
 * Turns the program's arguments into a CommandLine through one table of options. Parse looks up
 * each argument by name, fetches its value and lets the table row check and store it; HelpText
 * prints the same table, so an accepted option is also listed in the help. The first error ends
 * parsing with no result and a message for the user. Rules that join several options are checked
 * after the last argument, so the order in which options are typed does not affect them.
 */
#include "game/app/CommandLine.h"

#include <charconv>
#include <cstdlib>
#include <functional>

namespace brindle {

namespace {

// One row of the option table. Parse uses name and value to match an argument and to decide
// whether it consumes another one; apply then does the rest, so a new option needs no change in
// the parsing loop.
struct Option {
    // Compared with the whole argument up to any "=", so it includes the leading dashes, and
    // shortened names do not match.
    const char* name;
    // When set, this is also the placeholder shown in the help and in the "needs a value" message.
    const char* value;  // nullptr: a flag without a value
    // HelpText puts this on one line after the padded name, without wrapping it.
    const char* help;
    // Stores the value; false with *error set when it is not acceptable.
    std::function<bool(CommandLine&, const std::string&, std::string*)> apply;
};

// Reads a whole decimal number between min and max, both included. from_chars skips no spaces and
// takes no "+", and it reads a minus sign only for signed types, so "-1" fails for the unsigned
// options instead of wrapping to a huge number. On failure *out keeps its old value, which leaves
// the field's default in place.
template <typename T>
bool ParseNumber(const std::string& s, T min, T max, T* out) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Three ways to fail: no digits or too many for T (ec is set), something left after the number
    // ("10x" stops at the x), or a value outside the range. An empty string falls under the first.
    if (ec != std::errc() || end != s.data() + s.size() || v < min || v > max) return false;
    *out = v;
    return true;
}

// Reads seconds from 0 to 86400 (a day), fractions allowed, such as "12.5". *out is written only
// on success.
bool ParseSeconds(const std::string& s, float* out) {
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // strtof reports no error for an empty string: it returns 0 with end at the start, which is
    // also the end, hence the separate test. It also accepts "nan" and "inf"; !(v >= 0) catches
    // nan, for which every comparison is false, and the upper limit catches inf.
    if (s.empty() || end != s.c_str() + s.size() || !(v >= 0) || v > 86400) return false;
    *out = v;
    return true;
}

// Gives the one shared table, in the order in which the help lists it.
const std::vector<Option>& Options() {
    // Built on the first call and never changed afterwards, so pointers to its rows, like the one
    // Parse holds, stay valid. The rows of plain flags return the result of their assignment:
    // c.help = true both sets the field and reports success.
    static const std::vector<Option> options = {
        {"--help", nullptr, "show this help and exit",
         [](CommandLine& c, const std::string&, std::string*) { return c.help = true; }},
        {"--version", nullptr, "show the version and exit",
         [](CommandLine& c, const std::string&, std::string*) { return c.version = true; }},
        {"--headless", nullptr, "no window; draws offscreen only for --screenshot",
         [](CommandLine& c, const std::string&, std::string*) { return c.headless = true; }},
        {"--fullscreen", nullptr, "start in fullscreen (F11 toggles)",
         [](CommandLine& c, const std::string&, std::string*) { return c.fullscreen = true; }},
        {"--frames", "N", "run N frames, then quit",
         [](CommandLine& c, const std::string& v, std::string* e) {
             // Starts at 1 because 0 in the field means no frame limit.
             if (ParseNumber<uint64_t>(v, 1, UINT64_MAX, &c.frames)) return true;
             *e = "--frames needs a whole number of frames above 0, not \"" + v + "\"";
             return false;
         }},
        {"--screenshot", "DIR", "save PNG pictures of frames in DIR (the last one at least)",
         [](CommandLine& c, const std::string& v, std::string* e) {
             // "--screenshot=" arrives here with an empty value. An empty field means no
             // screenshots, so taking it would quietly drop the request; the other text options
             // refuse an empty value in the same way.
             if (v.empty()) {
                 *e = "--screenshot needs a folder";
                 return false;
             }
             c.screenshotDir = v;
             return true;
         }},
        {"--screenshot-every", "N", "with --screenshot: also save every Nth frame",
         [](CommandLine& c, const std::string& v, std::string* e) {
             // 0 is the field's "off" state, so it cannot be asked for. That the option also needs
             // a folder is checked at the end of Parse.
             if (ParseNumber<int>(v, 1, 1000000, &c.screenshotEvery)) return true;
             *e = "--screenshot-every needs a whole number above 0, not \"" + v + "\"";
             return false;
         }},
        {"--data-dir", "DIR", "keep saved data in DIR instead of ~/.local/share/brindle",
         [](CommandLine& c, const std::string& v, std::string* e) {
             if (v.empty()) {
                 *e = "--data-dir needs a folder";
                 return false;
             }
             c.dataDir = v;
             return true;
         }},
        {"--window", "WxH", "window size in pixels (default 540x960)",
         [](CommandLine& c, const std::string& v, std::string* e) {
             // Splits at the first x of either case: "800X600" gives 800 and 600. A second x stays
             // in the height part, so "800x600x2" fails on "600x2".
             auto x = v.find_first_of("xX");
             int w = 0, h = 0;
             if (x != std::string::npos && ParseNumber(v.substr(0, x), 64, 8192, &w) &&
                 ParseNumber(v.substr(x + 1), 64, 8192, &h)) {
                 // Both sizes are stored together, after both have passed; a bad height leaves the
                 // width untouched too.
                 c.windowWidth = w;
                 c.windowHeight = h;
                 return true;
             }
             *e = "--window needs WIDTHxHEIGHT in pixels, 64 to 8192 each, not \"" + v + "\"";
             return false;
         }},
        {"--gallery", nullptr, "show the renderer's gallery instead of the game",
         [](CommandLine& c, const std::string&, std::string*) { return c.gallery = true; }},
        {"--scene", "NAME",
         "open this scene first: Home (the default), ModeSelect, LevelSelect, TestCharacter",
         [](CommandLine& c, const std::string& v, std::string* e) {
             if (v.empty()) {
                 *e = "--scene needs a scene name";
                 return false;
             }
             c.scene = v;
             return true;
         }},
        {"--song", "ID",
         "start a session of this song directly (e.g. tutorial; an online song's id downloads "
         "it first when it is not on the device)",
         [](CommandLine& c, const std::string& v, std::string* e) {
             if (v.empty()) {
                 *e = "--song needs a song id";
                 return false;
             }
             c.song = v;
             return true;
         }},
        {"--difficulty", "easy|normal|hard", "the chart and tile speed (default normal)",
         [](CommandLine& c, const std::string& v, std::string* e) {
             // The match is exact and case matters: "Easy" is refused.
             if (v == "easy" || v == "normal" || v == "hard") {
                 c.difficulty = v;
                 return true;
             }
             *e = "--difficulty must be easy, normal or hard, not \"" + v + "\"";
             return false;
         }},
        {"--mode", "story|free", "story: the run goes on through the weeks; free: one list",
         [](CommandLine& c, const std::string& v, std::string* e) {
             if (v == "story" || v == "free") {
                 c.mode = v;
                 return true;
             }
             *e = "--mode must be story or free, not \"" + v + "\"";
             return false;
         }},
        {"--songs", "N", "quit after N finished songs (0: the whole run; headless default 1)",
         [](CommandLine& c, const std::string& v, std::string* e) {
             // 0 is a real choice here, the whole run. The field's default of -1 marks the option
             // as not given.
             if (ParseNumber<int>(v, 0, 1000, &c.songs)) return true;
             *e = "--songs needs a whole number from 0, not \"" + v + "\"";
             return false;
         }},
        {"--bot", nullptr, "a bot plays every tile through the touch path",
         [](CommandLine& c, const std::string&, std::string*) { return c.bot = true; }},
        {"--bot-miss", "N", "with --bot: play N tiles, then miss until the song fails",
         [](CommandLine& c, const std::string& v, std::string* e) {
             // 0 is allowed and differs from leaving the option out, which keeps -1: with 0 the
             // bot plays no tile before it starts to miss.
             if (ParseNumber<int>(v, 0, 1000000, &c.botMiss)) return true;
             *e = "--bot-miss needs a whole number from 0, not \"" + v + "\"";
             return false;
         }},
        {"--bot-jitter", "MS", "with --bot: each press off by a random error of this spread (ms)",
         [](CommandLine& c, const std::string& v, std::string* e) {
             if (ParseNumber<int>(v, 0, 1000, &c.botJitterMs)) return true;
             *e = "--bot-jitter needs whole milliseconds from 0 to 1000, not \"" + v + "\"";
             return false;
         }},
        {"--bot-seed", "N", "with --bot-jitter: the seed of the errors (default 1)",
         [](CommandLine& c, const std::string& v, std::string* e) {
             if (ParseNumber<uint32_t>(v, 0, UINT32_MAX, &c.botSeed)) return true;
             *e = "--bot-seed needs a whole number from 0, not \"" + v + "\"";
             return false;
         }},
        {"--bot-late", "MS", "with --bot: the bot hears the sound this late (ms) and presses so",
         [](CommandLine& c, const std::string& v, std::string* e) {
             // The range is signed, so a bot that presses early can be asked for as well, as in
             // --bot-late -40.
             if (ParseNumber<int>(v, -300, 300, &c.botLateMs)) return true;
             *e = "--bot-late needs whole milliseconds from -300 to 300, not \"" + v + "\"";
             return false;
         }},
        {"--bot-accept-offset", nullptr,
         "with --bot: apply the offset the result panel offers from the song",
         [](CommandLine& c, const std::string&, std::string*) { return c.botAcceptOffset = true; }},
        {"--pause-at", "SECONDS", "press Space at this song time, and again --pause-for later",
         [](CommandLine& c, const std::string& v, std::string* e) {
             // 0 is a valid song time, which is why the unset field holds -1 and not 0.
             if (ParseSeconds(v, &c.pauseAt)) return true;
             *e = "--pause-at needs seconds, not \"" + v + "\"";
             return false;
         }},
        {"--pause-for", "SECONDS", "how long --pause-at pauses (default 2)",
         [](CommandLine& c, const std::string& v, std::string* e) {
             if (ParseSeconds(v, &c.pauseFor)) return true;
             *e = "--pause-for needs seconds, not \"" + v + "\"";
             return false;
         }},
        {"--background-at", "SECONDS", "send the app to the background at this song time",
         [](CommandLine& c, const std::string& v, std::string* e) {
             if (ParseSeconds(v, &c.backgroundAt)) return true;
             *e = "--background-at needs seconds, not \"" + v + "\"";
             return false;
         }},
        {"--ads", "instant|none|simulated", "how the simulated ad networks behave",
         [](CommandLine& c, const std::string& v, std::string* e) {
             if (v == "instant" || v == "none" || v == "simulated") {
                 c.ads = v;
                 return true;
             }
             *e = "--ads must be instant, none or simulated, not \"" + v + "\"";
             return false;
         }},
        {"--console", "CMD", "run a debug console line at start (may repeat)",
         [](CommandLine& c, const std::string& v, std::string* e) {
             if (v.empty()) {
                 *e = "--console needs a command";
                 return false;
             }
             // Repeated lines add up in the order given. For the other options that take a value,
             // a repeat overwrites the earlier one.
             c.console.push_back(v);
             return true;
         }},
        {"--remote-config", "FILE", "read the remote configuration from FILE",
         [](CommandLine& c, const std::string& v, std::string* e) {
             if (v.empty()) {
                 *e = "--remote-config needs a file";
                 return false;
             }
             c.remoteConfig = v;
             return true;
         }},
        {"--backend", "URL|FILE",
         "the song service for this run: its address (http://127.0.0.1:8787), or the "
         "game-settings.json scripts/backend writes (address and keys)",
         [](CommandLine& c, const std::string& v, std::string* e) {
             // rfind with position 0 can match only at the very start, so this is a prefix test
             // that does not search the rest of the string.
             const bool http = v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0;
             if (v.empty() || v.find_first_of(" \t\r\n") != std::string::npos ||
                 (http && v.size() < 10)) {
                 *e = "--backend needs an http:// or https:// address or a settings file, not \"" +
                      v + "\"";
                 return false;
             }
             c.backend = v;
             return true;
         }},
        {"--sync-report", nullptr, "print the A/V sync and peak memory figures at the end",
         [](CommandLine& c, const std::string&, std::string*) { return c.syncReport = true; }},
        {"--progress", nullptr, "headless: print a progress line every 10 s of the song",
         [](CommandLine& c, const std::string&, std::string*) { return c.progress = true; }},
        {"--result-json", "FILE", "write the result of the run as JSON to FILE",
         [](CommandLine& c, const std::string& v, std::string* e) {
             if (v.empty()) {
                 *e = "--result-json needs a file";
                 return false;
             }
             c.resultJson = v;
             return true;
         }},
        {"--fps", "N",
         "frames per second: headless, the clock's step (default 60); in a window, the cap "
         "(0: uncapped)",
         [](CommandLine& c, const std::string& v, std::string* e) {
             // 0 passes here because it means uncapped in a window. Whether the run is headless
             // may not be known yet, as --headless can follow, so Parse refuses that pair at the
             // end.
             if (ParseNumber<int>(v, 0, 1000, &c.fps)) return true;
             *e = "--fps needs a whole number from 0 to 1000, not \"" + v + "\"";
             return false;
         }},
        {"--frame-jitter", "MS",
         "headless: each frame lasts a random 0 to MS milliseconds longer (seeded, repeatable)",
         [](CommandLine& c, const std::string& v, std::string* e) {
             if (ParseNumber<int>(v, 0, 100, &c.frameJitterMs)) return true;
             *e = "--frame-jitter needs whole milliseconds from 0 to 100, not \"" + v + "\"";
             return false;
         }},
        {"--jitter-seed", "N", "with --frame-jitter: the seed of the frame times (default 1)",
         [](CommandLine& c, const std::string& v, std::string* e) {
             if (ParseNumber<uint32_t>(v, 0, UINT32_MAX, &c.jitterSeed)) return true;
             *e = "--jitter-seed needs a whole number from 0, not \"" + v + "\"";
             return false;
         }},
        {"--seed", "N",
         "the seed of the game's own random choices (generated rows, the rating prompt, "
         "effects); headless runs use 1 unless told, a window a fresh one each start",
         [](CommandLine& c, const std::string& v, std::string* e) {
             // Parsed into an unsigned 32-bit local first, because the field is a signed 64-bit
             // number whose -1 means no seed was given. Every seed from 0 to UINT32_MAX thus stays
             // distinct from that mark.
             uint32_t seed = 0;
             if (ParseNumber<uint32_t>(v, 0, UINT32_MAX, &seed)) {
                 c.seed = seed;
                 return true;
             }
             *e = "--seed needs a whole number from 0, not \"" + v + "\"";
             return false;
         }},
        {"--max-seconds", "N",
         "headless: give up after N seconds of game time in which no song ended and no "
         "attempt began (default 1200)",
         [](CommandLine& c, const std::string& v, std::string* e) {
             if (ParseNumber<int>(v, 1, 86400, &c.maxSeconds)) return true;
             *e = "--max-seconds needs a whole number above 0, not \"" + v + "\"";
             return false;
         }},
    };
    return options;
}

}  // namespace

// Walks the arguments once, taking a value either from the same argument ("--frames=10") or from
// the next one ("--frames 10"). --help and --version only set their fields, so a later mistake on
// the same line still fails the parse. error may be null.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args,
                                              std::string* error) {
    CommandLine c;
    std::string scratch;
    // The table rows write through this pointer without testing it, so it must point to a string
    // even when the caller wants no message.
    std::string* err = error ? error : &scratch;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i], value;
        bool inlineValue = false;
        // Only the first "=" splits, so "--console=a=b" gives the value "a=b". Arguments without
        // the leading dashes are left whole.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            value = arg.substr(eq + 1);  // --frames=10
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        // Stays null when no row has exactly this name.
        const Option* opt = nullptr;
        for (auto& o : Options())
            if (arg == o.name) opt = &o;
        // The message quotes args[i], as typed, since arg may have lost its "=value" part by now.
        if (!opt) {
            *err = "unknown option " + args[i];
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like, which lets negative numbers through:
        // the "-40" after --bot-late is a value, not an option. An inline value that is empty
        // counts as given and goes to the row's own check.
        if (opt->value && !inlineValue) {
            if (i + 1 >= args.size()) {
                *err = std::string(opt->name) + " needs a value (" + opt->value + ")";
                return std::nullopt;
            }
            // Moving i on here keeps the loop from reading the value as an option of its own.
            value = args[++i];
        } else if (!opt->value && inlineValue) {
            *err = std::string(opt->name) + " takes no value";
            return std::nullopt;
        }
        // The row has already written its message when it returns false.
        if (!opt->apply(c, value, err)) return std::nullopt;
    }
    // This and the checks below compare fields with their defaults, so they must keep up if a
    // default in the header changes. An option given its default value, such as --bot-jitter 0,
    // passes without --bot.
    if (!c.bot && (c.botMiss >= 0 || c.botJitterMs > 0 || c.botLateMs != 0 || c.botAcceptOffset)) {
        *err = "the --bot-... options need --bot";
        return std::nullopt;
    }
    if (c.screenshotEvery > 0 && c.screenshotDir.empty()) {
        *err = "--screenshot-every needs --screenshot DIR";
        return std::nullopt;
    }
    // The headless clock steps 1/fps seconds a frame, which has no meaning for 0.
    if (c.headless && c.fps == 0) {
        *err = "--fps 0 (uncapped) is for a window: headless frames have a length";
        return std::nullopt;
    }
    if (!c.headless && c.frameJitterMs > 0) {
        *err = "--frame-jitter needs --headless (a window's frames vary by themselves)";
        return std::nullopt;
    }
    return c;
}

// Starts at 1 because argv[0] is the program's name.
std::optional<CommandLine> CommandLine::Parse(int argc, char** argv, std::string* error) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args, error);
}

std::string CommandLine::HelpText() {
    // The manual page is made from this text by help2man: "Usage:" becomes its synopsis and
    // "Options:" its option list.
    std::string out =
        "Usage: brindle [options]\n\n"
        "Brindle, a rhythm game. Without options it opens on the home screen in a window; a\n"
        "song, a mode or --bot starts a session directly. Without a display, run with\n"
        "--headless (add --screenshot DIR for pictures): headless runs go at full speed on a\n"
        "manual clock and print a result line at the end. One copy runs per data folder: a\n"
        "second one says so and exits with status 5.\n\n"
        "Options:\n";
    // Rows come out in table order, each as one line.
    for (auto& o : Options()) {
        std::string left = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
        // Pads the left column to 26 characters, or to two more than its text when that is longer,
        // so a gap always remains before the help. "  --frames N" is 12 long and grows to 26; "
        // --difficulty easy|normal|hard" is 31 and grows to 33.
        left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
        out += left + o.help + "\n";
    }
    return out;
}

}  // namespace brindle
