#pragma once
// Widgets that take input: the Selectable base (interactable flag, pressed / disabled tint on
// its target graphic), Button, Toggle with ToggleGroup, and Slider.
//
//   button->onClick.AddListener([] { ... });
//   toggle->onValueChanged.AddListener([](bool on) { ... });
//   slider->SetValue(0.5f);   // onValueChanged runs when the value really changes
//
// A widget is interactable when its own flag is on and no CanvasGroup above it says no. A
// widget that is not interactable still catches the touches that land on it (they do not go
// through to what lies below), it just does nothing with them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;
class RectTransform;

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };
    struct ColorBlock {
        Color normalColor = Color::White();
        Color pressedColor = Color::FromBytes(200, 200, 200);
        Color selectedColor = Color::FromBytes(245, 245, 245);
        Color disabledColor = Color::FromBytes(200, 200, 200, 128);
        float colorMultiplier = 1;
    };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // the graphic that shows the state (its own one by default)

    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    bool isSelected() const { return selected_; }
    RectTransform* rectTransform() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect() override { selected_ = true; }
    void OnDeselect() override { selected_ = false; }

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override { ApplyTint(); }
    void ApplyTint();

private:
    bool pressed_ = false;
    bool selected_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    void Press();  // a click from code (runs onClick when interactable)
};

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;  // may the last toggle that is on be turned off?
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);  // turns the others off
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);

private:
    std::vector<Ref<Toggle>> toggles_;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;  // the check mark: shown while on
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);  // runs onValueChanged when it changes
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* g);
    ToggleGroup* group() const { return group_.get(); }

    void OnPointerClick(PointerEventData& e) override;
    void Awake() override;
    void OnDestroy() override;
    void UpdateGraphic();  // shows or hides the check mark

private:
    void Set(bool on, bool notify);
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // moved to the value
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);  // clamped (and rounded with wholeNumbers); notifies on change
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override {}
    void Awake() override;

private:
    void Set(float v, bool notify);
    void FromPointer(Vector2 screenYDown);
    float value_ = 0;
};

}  // namespace engine
