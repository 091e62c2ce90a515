/*
 * Holds a line of UTF-8 text and edits it at the end. Typed text, Backspace and the setters all
 * pass through Set, which applies the limit, stores the text, refreshes the display and notifies.
 * Activating subscribes to platform text input and deactivating undoes that; focused_ guards both,
 * so the calls stay paired.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
// Bytes of the first `n` code points of s.
size_t PrefixBytes(const std::string& s, int n) {
    size_t i = 0;
    int count = 0;
    while (i < s.size()) {
        if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
            // Stops at the lead byte after the nth character, so no character is split: for "aéb"
            // and n = 2 the result is 3 bytes.
            if (count == n) break;
            ++count;
        }
        ++i;
    }
    return i;
}
}  // namespace

int InputField::CodePointCount(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// The limit is applied before the comparison: with limit 3 and text "abc", setting "abcd" changes
// nothing and notifies nobody. Listeners run last, once the text and display are up to date.
void InputField::Set(const std::string& s, bool notify) {
    std::string v = s;
    if (characterLimit > 0 && CodePointCount(v) > characterLimit)
        v.resize(PrefixBytes(v, characterLimit));
    if (v == text_) {
        Show();
        return;
    }
    text_ = std::move(v);
    Show();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& s) {
    Set(s, true);
}

void InputField::SetTextWithoutNotify(const std::string& s) {
    Set(s, false);
}

void InputField::Append(const std::string& utf8) {
    std::string add;
    for (char c : utf8)
        if (c != '\n' && c != '\r' && c != '\t') add += c;  // one line
    if (add.empty()) return;
    if (characterLimit > 0) {
        int room = characterLimit - CodePointCount(text_);
        // Text already at or over the limit, perhaps because the limit was lowered, is left as it
        // is.
        if (room <= 0) return;
        if (CodePointCount(add) > room) add.resize(PrefixBytes(add, room));
    }
    Set(text_ + add, true);
}

void InputField::Backspace() {
    if (text_.empty()) return;
    // Steps back over continuation bytes to the lead byte, so "né" loses both bytes of its last
    // letter.
    size_t i = text_.size() - 1;
    while (i > 0 && IsContinuation(static_cast<unsigned char>(text_[i]))) --i;
    Set(text_.substr(0, i), true);
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    blink_ = 0;
    Input::StartTextInput();
    Ref<InputField> self(this);
    typing_ = Input::onTextInput.Subscribe([self](const std::string& s) {
        // Input that arrives when the Ref yields null or editing has ended is dropped.
        if (auto* f = self.get(); f && f->focused_) f->Append(s);
    });
    Show();
}

void InputField::DeactivateInputField() {
    // Return, deselecting and disabling can all lead here for one edit; this test makes onEndEdit
    // fire once.
    if (!focused_) return;
    focused_ = false;
    Input::onTextInput.Unsubscribe(typing_);
    typing_ = {};
    Input::StopTextInput();
    Show();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::Update() {
    if (!focused_) return;
    // Handled before Return, so when both keys go down in one frame onEndEdit receives the
    // shortened text.
    if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
    if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    if (focused_) {
        blink_ += Time::unscaledDeltaTime();
        Show();
    }
}

void InputField::Show() {
    // The caret shows for the first half of each cycle, about 0.59 s at a rate of 0.85. It is
    // added to the displayed string and never to text_.
    bool caret = focused_ && std::fmod(blink_ * caretBlinkRate, 1.0f) < 0.5f;
    if (auto* t = textComponent.get()) t->text = text_ + (caret ? "|" : "");
    if (auto* p = placeholder.get()) p->SetEnabled(text_.empty() && !focused_);
}

}  // namespace engine
