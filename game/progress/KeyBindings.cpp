/*
 * Keeps the player's bindings as two small tables, one for keys and one for buttons, and turns
 * them into stored text and back. Current() reads both strings from Prefs, parses them through
 * FromText when they differ from the cached text, and falls back to Defaults() when parsing fails.
 * FromText fills an empty set through BindKey and BindPad, so loaded text meets the same rules as
 * a change made by the player. SetCurrent writes the text and empties the cache, which leaves the
 * next Current() to read the new set back from the store.
 */
#include "game/progress/KeyBindings.h"

#include <optional>
#include <sstream>
#include <vector>

#include "engine/io/Prefs.h"
#include "game/progress/PrefKeys.h"

namespace brindle {

using engine::KeyCode;
using engine::PadButton;

namespace {

size_t Index(BindAction a) {
    return static_cast<size_t>(a);
}

// The cast to size_t turns a negative action into a huge number, so one comparison rejects both
// ends of the range; BindAction::Count itself is rejected too.
bool ValidSlot(BindAction a, int slot) {
    return Index(a) < static_cast<size_t>(KeyBindings::ACTIONS) && slot >= 0 &&
           slot < KeyBindings::SLOTS;
}

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) out.push_back(part);
    // getline yields no part after a final separator: "Space," gives just "Space". The empty part
    // is added here so that a free last slot still counts as a slot. Empty text gives no parts at
    // all.
    if (!text.empty() && text.back() == sep) out.emplace_back();
    return out;
}

// The set read last and the stored text it came from: read again whenever the store says
// something else (another store opened, its values deleted).
struct Cache {
    std::string keys, pads;
    // Empty means that the next Current() must parse, even if the text is unchanged.
    std::optional<KeyBindings> bindings;
};

Cache& Cached() {
    static Cache cache;
    return cache;
}

}  // namespace

// Fills with None explicitly, so an empty slot does not depend on None being the zero that the
// members start with.
KeyBindings::KeyBindings() {
    for (auto& slots : keys_) slots.fill(KeyCode::None);
    for (auto& slots : pads_) slots.fill(PadButton::None);
}

KeyBindings KeyBindings::Defaults() {
    KeyBindings b;
    // Rows stand in BindAction order, because Index() picks the row; reordering the enum means
    // reordering both tables.
    b.keys_ = {{{KeyCode::D, KeyCode::LeftArrow},
                {KeyCode::F, KeyCode::DownArrow},
                {KeyCode::J, KeyCode::UpArrow},
                {KeyCode::K, KeyCode::RightArrow},
                {KeyCode::Space, KeyCode::None}}};
    b.pads_ = {{{PadButton::DpadLeft, PadButton::X},
                {PadButton::DpadDown, PadButton::A},
                {PadButton::DpadUp, PadButton::Y},
                {PadButton::DpadRight, PadButton::B},
                {PadButton::Start, PadButton::None}}};
    return b;
}

// The reference points into the cache, so it must not be held across SetCurrent or Reload, which
// destroy the set behind it. Copy the set to edit it.
const KeyBindings& KeyBindings::Current() {
    Cache& c = Cached();
    std::string keys = engine::Prefs::GetString(PrefKeys::BINDING_KEYS, "");
    std::string pads = engine::Prefs::GetString(PrefKeys::BINDING_PADS, "");
    if (!c.bindings || keys != c.keys || pads != c.pads) {
        c.bindings = FromText(keys, pads);
        // The defaults are cached together with the text that failed, so an unreadable string is
        // parsed once and not on the next call. The stored text is left as it was.
        if (!c.bindings) c.bindings = Defaults();
        c.keys = std::move(keys);
        c.pads = std::move(pads);
    }
    return *c.bindings;
}

void KeyBindings::SetCurrent(const KeyBindings& b) {
    engine::Prefs::SetString(PrefKeys::BINDING_KEYS, b.KeysText());
    engine::Prefs::SetString(PrefKeys::BINDING_PADS, b.PadsText());
    // Comes after both texts are built, since `b` may be the cached set that Current() returned.
    Cached().bindings.reset();
}

void KeyBindings::Reload() {
    Cached().bindings.reset();
}

KeyCode KeyBindings::key(BindAction a, int slot) const {
    return ValidSlot(a, slot) ? keys_[Index(a)][static_cast<size_t>(slot)] : KeyCode::None;
}

PadButton KeyBindings::pad(BindAction a, int slot) const {
    return ValidSlot(a, slot) ? pads_[Index(a)][static_cast<size_t>(slot)] : PadButton::None;
}

bool KeyBindings::IsReserved(KeyCode key) {
    return key == KeyCode::Escape || key == KeyCode::F1 || key == KeyCode::F11;
}

namespace {

// Puts `code` in table[a][slot] unless another slot holds it (`none` clears and is never held).
template <typename Code, typename Table>
KeyBindings::Result Bind(Table& table, BindAction a, int slot, Code code, Code none,
                         KeyBindings::Slot* holder) {
    // None may sit in several slots at once, so clearing a slot skips the search for a holder.
    if (code != none) {
        for (int i = 0; i < KeyBindings::ACTIONS; ++i)
            for (int j = 0; j < KeyBindings::SLOTS; ++j) {
                const auto other = static_cast<BindAction>(i);
                // The slot being set is exempt, so binding its present key again gives Bound. The
                // action's other slot is not: with the defaults, D in slot 1 of Lane0 is a
                // Conflict held by {Lane0, 0}.
                if ((other != a || j != slot) && table[size_t(i)][size_t(j)] == code) {
                    if (holder) *holder = {other, j};
                    return KeyBindings::Result::Conflict;
                }
            }
    }
    table[Index(a)][static_cast<size_t>(slot)] = code;
    return KeyBindings::Result::Bound;
}

}  // namespace

// An action or slot out of range also answers Reserved, before the table is touched; `holder` is
// written on a Conflict alone.
KeyBindings::Result KeyBindings::BindKey(BindAction a, int slot, KeyCode key, Slot* holder) {
    if (!ValidSlot(a, slot) || IsReserved(key)) return Result::Reserved;
    return Bind(keys_, a, slot, key, KeyCode::None, holder);
}

KeyBindings::Result KeyBindings::BindPad(BindAction a, int slot, PadButton button, Slot* holder) {
    if (!ValidSlot(a, slot)) return Result::Reserved;
    return Bind(pads_, a, slot, button, PadButton::None, holder);
}

std::optional<BindAction> KeyBindings::ActionOfKey(KeyCode key) const {
    // Free slots hold None, so without this test None would match the empty second slot of Pause
    // in the defaults.
    if (key == KeyCode::None) return std::nullopt;
    for (int i = 0; i < ACTIONS; ++i)
        for (KeyCode k : keys_[size_t(i)])
            if (k == key) return static_cast<BindAction>(i);
    return std::nullopt;
}

std::optional<BindAction> KeyBindings::ActionOfPad(PadButton button) const {
    if (button == PadButton::None) return std::nullopt;
    for (int i = 0; i < ACTIONS; ++i)
        for (PadButton b : pads_[size_t(i)])
            if (b == button) return static_cast<BindAction>(i);
    return std::nullopt;
}

// Separators are written for free slots too, so five actions of two slots give four ';' and five
// ',', the counts FromText insists on.
std::string KeyBindings::KeysText() const {
    std::string out;
    for (int i = 0; i < ACTIONS; ++i) {
        if (i) out += ';';
        for (int j = 0; j < SLOTS; ++j) {
            if (j) out += ',';
            out += engine::KeyName(keys_[size_t(i)][size_t(j)]);
        }
    }
    return out;
}

std::string KeyBindings::PadsText() const {
    std::string out;
    for (int i = 0; i < ACTIONS; ++i) {
        if (i) out += ';';
        for (int j = 0; j < SLOTS; ++j) {
            if (j) out += ',';
            out += engine::PadButtonName(pads_[size_t(i)][size_t(j)]);
        }
    }
    return out;
}

std::optional<KeyBindings> KeyBindings::FromText(const std::string& keys, const std::string& pads) {
    const std::vector<std::string> keyActions = Split(keys, ';');
    const std::vector<std::string> padActions = Split(pads, ';');
    // Nothing stored yet means empty strings, which split into zero parts and end here; Current()
    // then uses the defaults.
    if (keyActions.size() != size_t(ACTIONS) || padActions.size() != size_t(ACTIONS))
        return std::nullopt;
    KeyBindings b;
    for (int i = 0; i < ACTIONS; ++i) {
        const auto a = static_cast<BindAction>(i);
        const std::vector<std::string> ks = Split(keyActions[size_t(i)], ',');
        const std::vector<std::string> ps = Split(padActions[size_t(i)], ',');
        if (ks.size() != size_t(SLOTS) || ps.size() != size_t(SLOTS)) return std::nullopt;
        for (int j = 0; j < SLOTS; ++j) {
            const KeyCode k = engine::KeyFromName(ks[size_t(j)]);
            const PadButton p = engine::PadButtonFromName(ps[size_t(j)]);
            // A name we do not know (written by a later version) is not a binding we can keep.
            if ((k == KeyCode::None && !ks[size_t(j)].empty()) ||
                (p == PadButton::None && !ps[size_t(j)].empty()))
                return std::nullopt;
            // Binding into a set that began empty catches repeats: the second use of a key meets
            // the first as a Conflict, and a reserved key is refused. One bad slot rejects keys
            // and buttons together.
            if (b.BindKey(a, j, k) != Result::Bound || b.BindPad(a, j, p) != Result::Bound)
                return std::nullopt;
        }
    }
    return b;
}

}  // namespace brindle
