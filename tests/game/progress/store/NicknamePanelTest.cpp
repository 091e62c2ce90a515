// The nickname panel: the stored name in its field, the length check in letters (a name with
// Vietnamese marks counts its letters, not its bytes) with its toast, a good name stored and
// the panel closed.
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/io/Prefs.h"
#include "engine/ui/InputField.h"
#include "game/progress/GameStatic.h"
#include "game/progress/store/UserUpdateController.h"
#include "game/util/Texts.h"
#include "tests/game/progress/store/StoreFixture.h"

namespace store_test {
namespace {

using brindle::GameStatic;
using brindle::UserUpdateController;

// The game's own words, as they stand.
constexpr const char* TOO_SHORT_OR_LONG =
    "Nick name phải từ 5 đến 20 ký tự, vui lòng chọn nick name khác!";
constexpr const char* SAVED = "Đã lưu nick name!";

class NicknamePanelTest : public StoreTest {
protected:
    // The panel is built under a new canvas and given one frame before its component is handed
    // out. Null comes back when the template makes no object, so callers assert on the result
    // before they touch the field.
    UserUpdateController* Open() {
        engine::GameObject* go =
            engine::Templates::Instantiate(brindle::StoreKit::NICKNAME_PANEL_TEMPLATE, Canvas());
        h.Step();
        return go ? go->GetComponent<UserUpdateController>() : nullptr;
    }
};

TEST_F(NicknamePanelTest, ANameOfFiveToTwentyLettersIsStoredOthersAreRefused) {
    // Plain "e" followed by two combining marks: five bytes for one letter. The case built on it
    // types the marks apart and expects the name stored in the one-character spelling.
    const std::string e_circumflex_tilde = "e\xCC\x82\xCC\x83";  // "ễ" typed with its marks
    struct Case {
        std::string typed;
        bool stored;
        std::string kept;
    } cases[] = {
        {"Minh", false, ""},
        {"Ngọc", false, ""},                   // 4 letters, 6 bytes
        {"abcdefghijklmnopqrstu", false, ""},  // 21
        {"Nguyễn Thị Ánh Tuyếtt", false, ""},  // 21 letters
        {"   Lan   ", false, ""},              // 3 letters and spaces
        {"MinhA", true, "MinhA"},              // 5
        {"Tuấn1", true, "Tuấn1"},              // 5 letters, 7 bytes
        {"Nguy" + e_circumflex_tilde + "n", true, "Nguyễn"},
        {"abcdefghijklmnopqrst", true, "abcdefghijklmnopqrst"},      // 20
        {"  Nguyễn Thị Ánh Tuyết  ", true, "Nguyễn Thị Ánh Tuyết"},  // 20 letters, 27 bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Wiping the stored values first makes `kept` exact: after a refusal the name must be
        // empty, not the one a preceding case stored.
        engine::Prefs::DeleteAll();
        UserUpdateController* panel = Open();
        ASSERT_NE(panel, nullptr);
        panel->inputText->SetText(c.typed);
        ASSERT_TRUE(Press("ConfirmNicknameButton"));
        h.Step();
        EXPECT_EQ(GameStatic::getUserName(), c.kept);
        const bool closed = engine::FindObjectOfType<UserUpdateController>() == nullptr;
        EXPECT_EQ(closed, c.stored);
        // The whole list is compared, so a second toast, or one still up from the preceding case,
        // would fail here. The four-second wait below lets each toast run out.
        EXPECT_EQ(Toasts(), std::vector<std::string>{c.stored ? SAVED : TOO_SHORT_OR_LONG});
        // A refused name leaves its panel open, and Press takes the first active button with the
        // name, so the old panel must go before the next one opens.
        if (!closed) panel->Hide();
        h.StepSeconds(4);  // the toast gone
        h.Step();
    }
    EXPECT_EQ(engine::Prefs::PendingChangeCount(), 0u) << "the name is saved at once";
}

TEST_F(NicknamePanelTest, InEnglishThePanelAndItsToastsSpeakEnglish) {
    // The language outlives the test, so a destructor puts the default back even when an ASSERT
    // leaves the test early.
    struct Back {
        ~Back() { brindle::Texts::SetLanguage(brindle::Texts::DEFAULT_LANGUAGE); }
    } back;
    ASSERT_TRUE(brindle::Texts::SetLanguage("en"));
    UserUpdateController* panel = Open();
    ASSERT_NE(panel, nullptr);
    panel->inputText->SetText("Minh");
    ASSERT_TRUE(Press("ConfirmNicknameButton"));
    h.Step();
    EXPECT_EQ(Toasts(), std::vector<std::string>{
                            "A nickname must have 5 to 20 letters, please choose another one!"});
    h.StepSeconds(4);
    // The refusal left the same panel open, so the second try goes into it: eight characters, the
    // space between the words included.
    panel->inputText->SetText("Minh Anh");
    ASSERT_TRUE(Press("ConfirmNicknameButton"));
    h.Step();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Nickname saved!"});
    EXPECT_EQ(GameStatic::getUserName(), "Minh Anh");
}

TEST_F(NicknamePanelTest, TheFieldShowsTheStoredNameOrASuggestion) {
    GameStatic::setUserName("Mai Anh");
    UserUpdateController* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->inputText->text(), "Mai Anh");
    // An id given to Show replaces the stored name in the field with "Player" and the id's first
    // ten characters, so "f6g7" is cut off. Only the field changes; the name in the store is still
    // "Mai Anh" at the end.
    panel->Show("a1b2c3d4e5f6g7");
    EXPECT_EQ(panel->inputText->text(), "Playera1b2c3d4e5");
    EXPECT_EQ(UserUpdateController::SuggestedName("đăng"), "Playerđăng");
    EXPECT_EQ(UserUpdateController::SuggestedName(""), "Player");
    // Closing without confirming keeps the stored name.
    panel->inputText->SetText("Someone Else");
    ASSERT_TRUE(Press("CloseButton"));
    h.Step();
    EXPECT_EQ(engine::FindObjectOfType<UserUpdateController>(), nullptr);
    EXPECT_EQ(GameStatic::getUserName(), "Mai Anh");
}

}  // namespace
}  // namespace store_test
