/*
 * Fills the nickname field, then checks and stores what the player confirms. Start sets the
 * field's limit and shows the stored name, so a suggestion from Show(playerID) has to come after
 * Start or it is replaced. UpdateUserName ends in Hide, which destroys the panel's object.
 */
#include "game/progress/store/UserUpdateController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/InputField.h"
#include "game/catalogue/list/SongListKit.h"
#include "game/progress/GameStatic.h"
#include "game/progress/StoreRules.h"
#include "game/progress/store/StoreTexts.h"
#include "game/util/StringUtils.h"
#include "game/util/Texts.h"

namespace brindle {

void UserUpdateController::Start() {
    if (auto* field = inputText.get()) field->characterLimit = FIELD_LIMIT;
    Show();
}

void UserUpdateController::CheckWiring(engine::Wiring& w) const {
    w.Require(container, "container");
    w.Require(inputText, "inputText");
}

void UserUpdateController::Show() {
    SongListKit::Show(container, true);
    if (auto* field = inputText.get()) field->SetTextWithoutNotify(GameStatic::getUserName());
}

void UserUpdateController::Show(const std::string& playerID) {
    SongListKit::Show(container, true);
    if (auto* field = inputText.get()) field->SetTextWithoutNotify(SuggestedName(playerID));
}

void UserUpdateController::Hide() {
    SongListKit::Show(container, false);
    // Made for one visit of the song list's nickname button: nothing is left behind.
    engine::Destroy(gameObject());
}

std::string UserUpdateController::SuggestedName(const std::string& playerID) {
    // Whole letters of the id, never a cut-off byte.
    std::string start;
    int letters = 0;
    size_t i = 0;
    const std::string id = StringUtils::CleanTypedText(playerID);
    // Each pass takes one lead byte and the UTF-8 continuation bytes (10xxxxxx) after it. "Đ" is
    // C4 90: 90 & C0 is 80, so both bytes are copied and count as one letter. An id shorter than
    // the limit is used whole.
    while (i < id.size() && letters < PLAYER_ID_LETTERS) {
        size_t next = i + 1;
        while (next < id.size() && (static_cast<unsigned char>(id[next]) & 0xC0) == 0x80) ++next;
        start.append(id, i, next - i);
        ++letters;
        i = next;
    }
    return Texts::Format(StoreTexts::NICKNAME_SUGGESTED, {start});
}

void UserUpdateController::UpdateUserName() {
    engine::InputField* field = inputText.get();
    if (!field) return;
    if (field->isFocused()) field->DeactivateInputField();
    const std::string name = StringUtils::CleanTypedText(field->text());
    // The cleaned text goes back into the field before the check, so a refused name is shown just
    // as it was measured.
    field->SetTextWithoutNotify(name);
    if (!StoreRules::IsNicknameLengthOk(name)) {
        SongListKit::ShowToast(StoreTexts::NICKNAME_LENGTH);
        return;
    }
    GameStatic::setUserName(name);
    SongListKit::ShowToast(StoreTexts::NICKNAME_SAVED);
    // Last, because the panel is destroyed here.
    Hide();
}

}  // namespace brindle
