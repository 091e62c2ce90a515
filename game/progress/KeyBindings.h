#pragma once
// KeyBindings: which keys and gamepad buttons play the four lanes and pause the song. Each
// action has two key slots and two button slots; a key or a button serves one slot at most.
//
//   lane 1   D  / ←        pad: d-pad left  / X        (X, A, Y, B: the face buttons laid out
//   lane 2   F  / ↓        pad: d-pad down  / A         like the arrows)
//   lane 3   J  / ↑        pad: d-pad up    / Y
//   lane 4   K  / →        pad: d-pad right / B
//   pause    Space         pad: Start
//
// Escape (the back key), F1 (the console) and F11 (fullscreen) belong to the program and cannot
// be bound. Stored at once in the key-value store as two strings ("binding_keys",
// "binding_pads": actions separated by ';', slots by ','; names from engine::KeyName and
// engine::PadButtonName); a stored set that cannot be read, or binds one key twice, reads as
// the defaults. Current() is the set in use, which the lane keys read every frame, so a
// change plays at once (it follows the store: another store, another set).
#include <array>
#include <optional>
#include <string>

#include "engine/input/Input.h"

namespace brindle {

enum class BindAction { Lane0 = 0, Lane1, Lane2, Lane3, Pause, Count };

class KeyBindings {
public:
    static constexpr int ACTIONS = static_cast<int>(BindAction::Count);
    static constexpr int SLOTS = 2;

    enum class Result {
        Bound,     // done (or it was already so)
        Reserved,  // a key the program keeps for itself
        Conflict,  // held by another slot: *holder names it
    };
    struct Slot {
        BindAction action = BindAction::Lane0;
        int slot = 0;
    };

    KeyBindings();  // nothing bound
    static KeyBindings Defaults();
    // The set in use, as stored.
    static const KeyBindings& Current();
    // Stores `b` and makes it the set in use.
    static void SetCurrent(const KeyBindings& b);
    // Forgets the cached set (a new store in tests).
    static void Reload();

    engine::KeyCode key(BindAction a, int slot) const;
    engine::PadButton pad(BindAction a, int slot) const;
    // Binds (None/-1 clears the slot). Refused when reserved or held by another slot.
    Result BindKey(BindAction a, int slot, engine::KeyCode key, Slot* holder = nullptr);
    Result BindPad(BindAction a, int slot, engine::PadButton button, Slot* holder = nullptr);
    std::optional<BindAction> ActionOfKey(engine::KeyCode key) const;
    std::optional<BindAction> ActionOfPad(engine::PadButton button) const;
    static bool IsReserved(engine::KeyCode key);

    // The stored forms.
    std::string KeysText() const;
    std::string PadsText() const;
    // Reads the stored forms; nullopt when either is unreadable or binds one thing twice.
    static std::optional<KeyBindings> FromText(const std::string& keys, const std::string& pads);

    bool operator==(const KeyBindings&) const = default;

private:
    std::array<std::array<engine::KeyCode, SLOTS>, ACTIONS> keys_{};
    std::array<std::array<engine::PadButton, SLOTS>, ACTIONS> pads_{};
};

}  // namespace brindle
