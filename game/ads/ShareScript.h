#pragma once
// ShareScript: the share button's action — makes sure the app may write pictures, waits half
// a second, captures the screen to "Brindle.png" in the persistent data folder and hands it
// with the share text and the game's store link to the device's share sheet. What came of it
// is told by a toast: where a desktop kept the picture, that it went out, or why it did not
// (no permission, a capture that could not be written, a share sheet that refused).
//
//   shareScript->Share();          // one share at a time; a second tap meanwhile is ignored
//
// While a share runs (isSharing) the screen it captures should stay as it is: the result panel
// holds its automatic continue meanwhile.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "game/util/AppUtil.h"

namespace brindle {

class ShareScript : public engine::Component {
public:
    static constexpr float PERMISSION_WAIT_SECONDS = 0.5f;  // real seconds

    static constexpr size_t MAX_PLACE_LETTERS = 32;  // what fits a toast's line beside its words

    // The text told to the player for an outcome ("" for none).
    static std::string ToastFor(const AppUtil::CaptureShare& result);
    // Where a kept picture is, as a toast says it: the home folder as "~", and a place too long
    // for the line as "…/" + its last three parts (two when three are too long).
    static std::string PlaceForToast(const std::string& path, const std::string& home);

    void Share();
    bool isSharing() const { return sharing_; }
    // Hears every finished share (tests, the result panel).
    std::function<void(const AppUtil::CaptureShare&)> onShared;

private:
    engine::Routine ShareRoutine();
    void Finish(const AppUtil::CaptureShare& result, const std::string& toast);
    bool sharing_ = false;
    bool granted_ = false;
    AppUtil::CaptureShare last_;  // what the running share's capture came to
};

}  // namespace brindle
