/*
 * Loads one text table per language and answers lookups by key from the current one. The tables,
 * the chosen language and the keys already warned about sit in one shared State, which Loaded
 * fills on first use; the public calls reach the tables through it, apart from Reload, which runs
 * Load directly. A lookup tries the current language, then the default, then gives back the key
 * itself.
 */
#include "game/util/Texts.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"

namespace brindle {

// The Vietnamese table, built in from content/texts/vi.json (TextsBuiltIn.cpp.in).
extern const char* const kBuiltInVietnamese;

namespace {

struct Table {
    std::string name;
    // The map below sorts by key, so the file's own order is kept here for Keys.
    std::vector<std::string> order;  // keys as written
    std::map<std::string, std::string, std::less<>> texts;
};

struct State {
    bool loaded = false;
    std::map<std::string, Table, std::less<>> tables;
    std::string language = Texts::DEFAULT_LANGUAGE;
    // Get hands out references to these strings; set nodes stay in place when others are added, so
    // the references remain good.
    std::set<std::string, std::less<>> warned;
};

State& S() {
    static State s;
    return s;
}

// Fails only when the text is not a JSON object; a single entry that is not a string is logged and
// skipped. The code is written only if "_language" is an object, so the caller must clear it
// beforehand.
bool ReadTable(std::string_view text, const std::string& where, std::string* code, Table* out) {
    std::optional<nlohmann::ordered_json> j = engine::Json::ParseOrdered(text);
    if (!j || !j->is_object()) {
        engine::Log::Errorf("Texts: {} is not a JSON object", where);
        return false;
    }
    for (auto it = j->begin(); it != j->end(); ++it) {
        if (it.key() == "_language") {
            if (it->is_object()) {
                *code = it->value("code", "");
                out->name = it->value("name", "");
            }
            continue;
        }
        if (!it->is_string()) {
            engine::Log::Warningf("Texts: {}: \"{}\" is not a text", where, it.key());
            continue;
        }
        out->order.push_back(it.key());
        out->texts[it.key()] = it->get<std::string>();
    }
    return true;
}

void Load() {
    State& s = S();
    s.tables.clear();
    s.loaded = true;
    std::string code;
    Table vi;
    if (ReadTable(kBuiltInVietnamese, "the built-in Vietnamese table", &code, &vi))
        s.tables[Texts::DEFAULT_LANGUAGE] = std::move(vi);
    const std::string folder = engine::Paths::Join(engine::Paths::AssetsPath(), Texts::FOLDER);
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
    // an exception, leaving just the built-in table.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".json") continue;
        const std::string path = entry.path().string();
        std::optional<std::string> text = engine::Files::ReadText(path);
        Table t;
        // Otherwise a file without "_language" would be stored under the code of the file read
        // before it.
        code.clear();
        if (!text || !ReadTable(*text, path, &code, &t)) continue;
        // A file that names no code goes by its file name: "en.json" becomes "en".
        if (code.empty()) code = entry.path().stem().string();
        // The built-in Vietnamese is the one that ships with the program.
        if (code == Texts::DEFAULT_LANGUAGE) continue;
        s.tables[code] = std::move(t);
    }
    // Keeps the rule that the current language has a table, even after a reload in which its file
    // is gone.
    if (!s.tables.count(s.language)) s.language = Texts::DEFAULT_LANGUAGE;
}

State& Loaded() {
    State& s = S();
    if (!s.loaded) Load();
    return s;
}

const std::string* Lookup(State& s, std::string_view code, std::string_view key) {
    auto t = s.tables.find(code);
    if (t == s.tables.end()) return nullptr;
    auto it = t->second.texts.find(key);
    return it == t->second.texts.end() ? nullptr : &it->second;
}

}  // namespace

// The reference points into a table or the warned set. Load clears the tables, so copy the text if
// it must outlive a Reload.
const std::string& Texts::Get(std::string_view key) {
    State& s = Loaded();
    if (const std::string* t = Lookup(s, s.language, key)) return *t;
    if (const std::string* t = Lookup(s, DEFAULT_LANGUAGE, key)) return *t;
    auto it = s.warned.find(key);
    if (it == s.warned.end()) {
        engine::Log::Warningf("Texts: no text for \"{}\"", key);
        it = s.warned.emplace(key).first;
    }
    return *it;
}

std::string Texts::FormatText(std::string_view text, std::initializer_list<std::string> args) {
    return FormatText(text, std::vector<std::string>(args));
}

std::string Texts::FormatText(std::string_view text, const std::vector<std::string>& args) {
    std::string out(text);
    size_t i = 0;
    for (const std::string& a : args) {
        const std::string mark = "{" + std::to_string(i++) + "}";
        // The search resumes after the inserted text, so an argument that itself contains "{0}"
        // cannot make the loop endless. "{0}/{1}" with "3" and "10" becomes "3/{1}", then "3/10".
        for (size_t at = out.find(mark); at != std::string::npos;
             at = out.find(mark, at + a.size()))
            out.replace(at, mark.size(), a);
    }
    return out;
}

std::string Texts::Format(std::string_view key, std::initializer_list<std::string> args) {
    return FormatText(Get(key), args);
}

const std::string& Texts::language() {
    return Loaded().language;
}

bool Texts::SetLanguage(std::string_view code) {
    State& s = Loaded();
    if (!s.tables.count(code)) return false;
    // Choosing the current language again succeeds without raising the event.
    if (s.language == code) return true;
    s.language = std::string(code);
    // Raised after the new language is stored, so listeners calling Get already read the new
    // texts.
    onLanguageChanged.Raise();
    return true;
}

std::vector<Texts::Language> Texts::Languages() {
    State& s = Loaded();
    std::vector<Language> out;
    for (const auto& [code, t] : s.tables) {
        Language l{code, t.name.empty() ? code : t.name};
        // The map yields codes in sorted order and the default is moved to the front: en, fr, vi
        // comes out as vi, en, fr.
        if (code == DEFAULT_LANGUAGE)
            out.insert(out.begin(), l);
        else
            out.push_back(l);
    }
    return out;
}

std::vector<std::string> Texts::Keys(std::string_view code) {
    State& s = Loaded();
    auto t = s.tables.find(code);
    return t == s.tables.end() ? std::vector<std::string>{} : t->second.order;
}

const std::string* Texts::Find(std::string_view code, std::string_view key) {
    return Lookup(Loaded(), code, key);
}

std::string Texts::LanguageForLocale(std::string_view localeName) {
    // "en_GB.UTF-8@euro" → "en"
    std::string lang(localeName.substr(0, localeName.find_first_of("_.@-")));
    // Lower case to match the table codes: "EN_GB" is cut to "EN" and looked up as "en", while "C"
    // becomes "c" and, having no table, gives the default.
    std::transform(lang.begin(), lang.end(), lang.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!lang.empty() && Loaded().tables.count(lang)) return lang;
    return DEFAULT_LANGUAGE;
}

std::string Texts::DesktopLocale() {
    // A variable that is set but empty counts as unset, and the next one is tried.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return "";
}

void Texts::Reload() {
    const std::string keep = S().language;
    Load();
    if (S().tables.count(keep)) S().language = keep;
}

}  // namespace brindle
