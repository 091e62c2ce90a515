#pragma once
// InputField: a one-line text box. A press on it starts editing (the platform's text input is
// switched on, a caret blinks at the end), typed text is added up to characterLimit
// characters, Backspace removes the last character, Return or a press elsewhere ends the edit.
//
//   field->onValueChanged.AddListener([](const std::string& s) { ... });   // every edit
//   field->onEndEdit.AddListener([](const std::string& s) { ... });        // editing ended
//
// Characters are Unicode code points (Vietnamese letters count as one each).
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class InputField : public Selectable, public IPointerClickHandler {
public:
    Ref<Text> textComponent;       // shows the text
    Ref<Graphic> placeholder;      // shown while the text is empty
    int characterLimit = 0;        // 0: no limit
    float caretBlinkRate = 0.85f;  // blinks per second
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& s);  // cut to the limit; notifies when it changes
    void SetTextWithoutNotify(const std::string& s);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    // Editing by hand (what typing does): append UTF-8 text, remove the last character.
    void Append(const std::string& utf8);
    void Backspace();

    static int CodePointCount(const std::string& utf8);

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Set(const std::string& s, bool notify);
    void Show();
    std::string text_;
    bool focused_ = false;
    float blink_ = 0;
    EventToken typing_;
};

}  // namespace engine
