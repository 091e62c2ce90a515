#pragma once
// Texts: every text a player reads, by key, in the player's language. One table per language,
// the file content/texts/<code>.json (a flat object of key → text, plus "_language": its code
// and its own name); a new language is a new file there, found at start. Vietnamese ("vi") is
// the default and is also built into the program, so the game always has its own words.
//
//   Texts::Get("pause.title")                       // "Tạm dừng" / "Paused"
//   Texts::Format("result.best", {"1.234"})         // "Điểm cao: {0}" filled in
//
// A key the language lacks reads from Vietnamese; a key nobody has reads as the key itself
// (logged once), so a missing text shows where it belongs instead of nothing. Screens that
// stay up across a change of language listen to onLanguageChanged.
//
// The language follows the desktop's locale on the first start (LanguageForLocale); after that
// it is the player's setting.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace brindle {

class Texts {
public:
    static constexpr const char* DEFAULT_LANGUAGE = "vi";
    static constexpr const char* FOLDER = "texts";  // under the built-in resources

    struct Language {
        std::string code;  // "vi", "en"
        std::string name;  // in itself: "Tiếng Việt", "English"
    };

    static const std::string& Get(std::string_view key);
    // Get with "{0}", "{1}", … replaced by the arguments in order.
    static std::string Format(std::string_view key, std::initializer_list<std::string> args);
    static std::string FormatText(std::string_view text, std::initializer_list<std::string> args);
    static std::string FormatText(std::string_view text, const std::vector<std::string>& args);

    static const std::string& language();
    // Switches the language; false (nothing changes) for a code without a table.
    static bool SetLanguage(std::string_view code);
    static std::vector<Language> Languages();  // the default first, then by code
    // The table's own entries (keys, in order) for `code`; empty when there is none.
    static std::vector<std::string> Keys(std::string_view code);
    // The entry of `key` in `code`'s own table, or nullptr.
    static const std::string* Find(std::string_view code, std::string_view key);

    // The language for a locale name ("vi_VN.UTF-8", "en_GB", "C"): its language when there is
    // a table for it, the default otherwise.
    static std::string LanguageForLocale(std::string_view localeName);
    // The desktop's locale: LC_ALL, LC_MESSAGES, then LANG ("" when none is set).
    static std::string DesktopLocale();

    // Reads the tables again (a new assets folder); keeps the language when it still exists.
    static void Reload();

    static inline engine::Event<> onLanguageChanged;
};

}  // namespace brindle
