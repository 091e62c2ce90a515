#pragma once
// UserUpdateController: the nickname panel, opened from the song list. The field shows the
// stored nickname (Show) or "Player" and the start of a player id (Show(playerID)); confirming
// checks the length in letters as a reader counts them — a Vietnamese name with its marks
// counts its letters, not its bytes — after cutting spaces at either end:
//   fewer than 5 or more than 20   toast "Nick name phải từ 5 đến 20 ký tự, vui lòng chọn
//                                  nick name khác!", the panel stays
//   otherwise                      stored as the player's name ("user_name", saved at once),
//                                  toast "Đã lưu nick name!", the panel closes
// The name is shown on the result panel after every song.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"

namespace engine {
class GameObject;
class InputField;
}  // namespace engine

namespace brindle {

class UserUpdateController : public engine::Component {
public:
    static constexpr int PLAYER_ID_LETTERS = 10;  // of the player id in the suggested name
    static constexpr int FIELD_LIMIT = 40;        // letters the field takes at most

    // ---- set by the builder ----
    engine::Ref<engine::GameObject> container;
    engine::Ref<engine::InputField> inputText;

    void Start() override;  // shown with the stored nickname
    void CheckWiring(engine::Wiring& w) const override;

    void Show();                             // the stored nickname in the field
    void Show(const std::string& playerID);  // "Player" + the id's first 10 letters
    void Hide();                             // closed: the panel goes
    void UpdateUserName();                   // the confirm button
    // "Player" followed by the first PLAYER_ID_LETTERS letters of `playerID`.
    static std::string SuggestedName(const std::string& playerID);
};

}  // namespace brindle
