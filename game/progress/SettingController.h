#pragma once
// SettingController: the player's "show the opponent's tiles" switch ("isDisplayOpNote", an int
// flag, on when absent). Writes are left to the store's own flush (pause or quit).
namespace brindle {

class SettingController {
public:
    static bool isDisplayOpNote();
    static void setDisplayOpNote(bool on);
};

}  // namespace brindle
