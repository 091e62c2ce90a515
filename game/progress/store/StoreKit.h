#pragma once
// StoreKit: the templates of the player's choices, registered once with the program's scenes:
//   "SwapCharacterSelect"  the two portraits of a song cell (SwapCharacterSelect)
//   "BallStorePanel"       the ball store over the song list (StoreController)
//   "BallCell"             one ball of the store (BallInfo)
//   "NicknamePanel"        the nickname panel over the song list (UserUpdateController)
// The song list finds them by name: its cells build the swap picker into their swap slot, and
// its store and nickname buttons appear once the panels are registered. Sizes are canvas units
// of the 1080 x 1920 reference screen.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace brindle {

class StoreKit {
public:
    static constexpr const char* STORE_PANEL_TEMPLATE = "BallStorePanel";
    static constexpr const char* NICKNAME_PANEL_TEMPLATE = "NicknamePanel";
    static constexpr float SWAP_PICKER_WIDTH = 235, SWAP_PICKER_HEIGHT = 110;
    static constexpr int STORE_COLUMNS = 4;

    static void RegisterStoreTemplates();

    static engine::GameObject* BuildSwapCharacterSelect(engine::Transform* parent);
    static engine::GameObject* BuildBallStorePanel(engine::Transform* parent);
    static engine::GameObject* BuildBallCell(engine::Transform* parent);
    static engine::GameObject* BuildNicknamePanel(engine::Transform* parent);
};

}  // namespace brindle
