#pragma once
// The three message windows built on BasePopupWindow:
//   YesNoPopupWindow          a question; Yes runs its action, No its own (or closes without one)
//   SimpleMessagePopupWindow  a notice; OK, the cross and the dim close it
//   ImageMessagePopupWindow   a notice with a picture fetched from an address (and a "new" badge)
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "game/ui/BasePopupWindow.h"

namespace engine {
class Button;
class GameObject;
class LayoutElement;
class RawImage;
class Text;
class Texture;
}  // namespace engine

namespace brindle {

class YesNoPopupWindow : public BasePopupWindow {
public:
    using Action = std::function<void()>;
    engine::Ref<engine::Button> yesButton, noButton, xCloseButton, mask;
    engine::Ref<engine::Text> titleText, messageText;

    void Initialize() override;
    using BasePopupWindow::Show;
    void Show(const std::string& _title, const std::string& _msg, Action _yesAction,
              Action _noAction = nullptr, bool pushBackKey = true);
    void OnYesClicked();  // runs the yes action; the window stays open
    void OnNoClicked();   // runs the no action, or closes the window when there is none
    void OnCloseClicked() { Hide(); }

    void CheckWiring(engine::Wiring& w) const override;

private:
    Action onYesClicked, onNoClicked;
};

class SimpleMessagePopupWindow : public BasePopupWindow {
public:
    using Action = std::function<void()>;
    engine::Ref<engine::Button> okButton, xCloseButton, mask;
    engine::Ref<engine::Text> titleText, messageText;

    void Initialize() override;
    using BasePopupWindow::Show;
    void Show(const std::string& _title, const std::string& _msg, bool pushBackKey = true);
    // OK closes the window and runs onOk. The action stays on the OK button for later shows
    // without one, until the next show with one.
    void Show(const std::string& _title, const std::string& _msg, Action onOk,
              bool pushBackKey = true);
    void OnOkClicked() { Hide(); }
    void CheckWiring(engine::Wiring& w) const override;
};

class ImageMessagePopupWindow : public BasePopupWindow {
public:
    static constexpr const char* NO_IMAGE = "0";  // an image name that means "no picture"

    engine::Ref<engine::Button> okButton, xCloseButton, mask;
    engine::Ref<engine::RawImage> rawImage;  // sized by a LayoutElement on its object
    engine::Ref<engine::GameObject> newIcon;
    engine::Ref<engine::Text> titleText, messageText;

    void Initialize() override;
    using BasePopupWindow::Show;
    void Show(const std::string& _title, const std::string& _msg,
              const std::string& _imageName = "", bool newTrg = false, bool pushBackKey = true);
    // Closes the window and clears the picture.
    void OnOkClicked();

    // The picture arrived: shown, its layout height following its shape (tests call it too).
    void ApplyPicture(const std::shared_ptr<engine::Texture>& texture);

    void CheckWiring(engine::Wiring& w) const override;

private:
    uint64_t fetchSerial_ = 0;  // a later show (or closing) outdates an earlier fetch
};

}  // namespace brindle
