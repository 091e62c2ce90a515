// The lanes' and the pause's keys and buttons: kept in the store, conflicts refused.
#include <gtest/gtest.h>

#include "engine/io/Prefs.h"
#include "game/progress/KeyBindings.h"
#include "game/progress/PrefKeys.h"
#include "tests/game/progress/ProgressFixture.h"

namespace brindle::test {
namespace {

using engine::KeyCode;
using engine::PadButton;
using Result = KeyBindings::Result;

// Exercises a binding set as a value: a test copies the current or default set, changes the copy
// with BindKey or BindPad, and hands it to SetCurrent to put it in force. Lookups run the other
// way, from a key or pad button to the action holding it, and give no value when nothing does. The
// stored text is checked as well, both as written by SetCurrent and as read back by Current.
class KeyBindingsTest : public ProgressTest {};

TEST_F(KeyBindingsTest, DefaultsAreDFJKTheArrowsAndThePad) {
    const KeyBindings& b = KeyBindings::Current();
    EXPECT_EQ(b, KeyBindings::Defaults());
    const KeyCode letters[] = {KeyCode::D, KeyCode::F, KeyCode::J, KeyCode::K};
    // The array index doubles as the lane number, so the cast needs Lane0 to Lane3 to be the
    // values 0 to 3: J at index 2 must give Lane2.
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(b.ActionOfKey(letters[lane]), static_cast<BindAction>(lane));
    EXPECT_EQ(b.ActionOfKey(KeyCode::UpArrow), BindAction::Lane2);
    EXPECT_EQ(b.ActionOfKey(KeyCode::Space), BindAction::Pause);
    EXPECT_EQ(b.ActionOfPad(PadButton::DpadLeft), BindAction::Lane0);
    EXPECT_EQ(b.ActionOfPad(PadButton::B), BindAction::Lane3);
    EXPECT_EQ(b.ActionOfPad(PadButton::Start), BindAction::Pause);
    EXPECT_FALSE(b.ActionOfKey(KeyCode::Q).has_value());
}

TEST_F(KeyBindingsTest, BindingsGoThroughTheStoreAndComeBackTheSame) {
    KeyBindings b = KeyBindings::Current();
    ASSERT_EQ(b.BindKey(BindAction::Lane0, 0, KeyCode::A), Result::Bound);
    ASSERT_EQ(b.BindKey(BindAction::Lane3, 1, KeyCode::Semicolon), Result::Bound);
    ASSERT_EQ(b.BindKey(BindAction::Pause, 1, KeyCode::None), Result::Bound);  // cleared
    ASSERT_EQ(b.BindPad(BindAction::Pause, 1, PadButton::Back), Result::Bound);
    KeyBindings::SetCurrent(b);
    // Semicolons part the actions, lanes first and then pause; commas part the two slots of each.
    // A has replaced D in the first slot, and the cleared pause slot leaves nothing after its
    // comma.
    EXPECT_EQ(engine::Prefs::GetString(PrefKeys::BINDING_KEYS),
              "A,LeftArrow;F,DownArrow;J,UpArrow;K,Semicolon;Space,");
    ASSERT_TRUE(engine::Prefs::Save());
    KeyBindings::Reload();  // as after a restart
    EXPECT_EQ(KeyBindings::Current(), b);
    EXPECT_EQ(KeyBindings::Current().ActionOfKey(KeyCode::A), BindAction::Lane0);
    EXPECT_FALSE(KeyBindings::Current().ActionOfKey(KeyCode::D).has_value());
    // Reset: the defaults again.
    KeyBindings::SetCurrent(KeyBindings::Defaults());
    EXPECT_EQ(KeyBindings::Current().ActionOfKey(KeyCode::D), BindAction::Lane0);
}

TEST_F(KeyBindingsTest, AKeyServesOneSlotAndTheProgramsKeysAreNotBound) {
    KeyBindings b = KeyBindings::Defaults();
    KeyBindings::Slot holder;
    EXPECT_EQ(b.BindKey(BindAction::Lane0, 0, KeyCode::J, &holder), Result::Conflict);
    EXPECT_EQ(holder.action, BindAction::Lane2);
    EXPECT_EQ(holder.slot, 0);
    // D already sits in slot 0 of this lane, so asking for it in slot 1 is a conflict even within
    // one action.
    EXPECT_EQ(b.BindKey(BindAction::Lane0, 1, KeyCode::D, &holder), Result::Conflict);  // own slot
    EXPECT_EQ(b.BindPad(BindAction::Pause, 0, PadButton::A, &holder), Result::Conflict);
    EXPECT_EQ(holder.action, BindAction::Lane1);
    for (KeyCode k : {KeyCode::Escape, KeyCode::F1, KeyCode::F11})
        EXPECT_EQ(b.BindKey(BindAction::Lane1, 0, k), Result::Reserved);
    EXPECT_EQ(b, KeyBindings::Defaults());  // nothing changed by a refusal
    // Binding a slot to the key it already holds is no conflict, unlike the same key in the other
    // slot above.
    EXPECT_EQ(b.BindKey(BindAction::Lane0, 0, KeyCode::D), Result::Bound);  // already so
}

TEST_F(KeyBindingsTest, AStoredSetThatCannotBeTrustedReadsAsTheDefaults) {
    const std::pair<const char*, const char*> damaged[] = {
        {"D,D;F,;J,;K,;Space,", ";;;;"},           // one key twice
        {"D;F;J;K;Space", ";;;;"},                 // slots missing
        {"Wobble,;F,;J,;K,;Space,", ",;,;,;,;,"},  // a name we do not know
        {"D,;F,;J,;K,;Escape,", ",;,;,;,;,"},      // a key the program keeps
        {"", ""}};
    // Both strings are rewritten on each pass, so no case inherits text from the one before.
    for (auto [keys, pads] : damaged) {
        engine::Prefs::SetString(PrefKeys::BINDING_KEYS, keys);
        engine::Prefs::SetString(PrefKeys::BINDING_PADS, pads);
        EXPECT_EQ(KeyBindings::Current(), KeyBindings::Defaults()) << keys;
    }
}

}  // namespace
}  // namespace brindle::test
