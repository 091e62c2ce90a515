#include "game/session/stage/Dialog.h"
#include "game/util/Texts.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Resources.h"
#include "engine/ui/UITweens.h"
#include "game/audio/IAudioBase.h"

namespace brindle {

Dialog::Line Dialog::ParseLine(std::string_view line) {
    Line out;
    if (line.find(':') == std::string_view::npos) {
        out.text = std::string(line);  // no speaker at all: the player's text as it stands
        return out;
    }
    const std::string_view rest = line.substr(1);  // the leading character is not part of it
    const size_t colon = rest.find(':');
    if (colon == std::string_view::npos) {
        out.text = std::string(rest);
        return out;
    }
    out.speaker = std::string(rest.substr(0, colon));
    out.text = std::string(rest.substr(colon + 1));  // further colons belong to the text
    out.isOpponent = out.speaker == OPPONENT_SPEAKER;
    return out;
}

std::vector<std::string> Dialog::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void Dialog::Load(const std::string& name, std::function<void()> complete) {
    const std::string path = dialogTextId.empty() ? name : "maps/" + dialogTextId;
    // The conversation in the player's language: the table's "dialogue.<name>" when it has
    // one, else the stage's own text (the Vietnamese the game is written in).
    std::optional<std::string> text;
    const std::string key = "dialogue." + path.substr(path.rfind('/') + 1);
    if (const std::string* translated = Texts::Find(Texts::language(), key))
        text = *translated;
    else
        text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Log::Error("Error load text assets " + name);
        End();
        return;
    }
    conversation = SplitLines(*text);
    if (isRandomText && !conversation.empty()) {
        const int pick = engine::Random::Range(0, static_cast<int>(conversation.size()));
        conversation = {conversation[static_cast<size_t>(pick)]};
    }
    onComplete = std::move(complete);
    // Shown before the first line: a conversation with no line at all ends inside Skip(), and
    // the box must stay hidden then or the caller would wait for ever.
    gameObject()->SetActive(true);
    Skip();
}

bool Dialog::isTyping() const {
    return typing_.IsActive() && !typing_.IsComplete();
}

void Dialog::Skip() {
    if (currentTalk >= static_cast<int>(conversation.size()) - 1) {
        End();
        return;
    }
    if (isTyping()) {
        typing_.Complete();  // its completion stops the typing sound
        return;
    }
    ++currentTalk;
    const Line line = ParseLine(conversation[static_cast<size_t>(currentTalk)]);
    if (auto* op = opPlayer.get()) op->SetActive(line.isOpponent);
    if (auto* me = myPlayer.get()) me->SetActive(!line.isOpponent);
    engine::Text* label = dialogText.get();
    if (!label) return;
    label->text.clear();
    const float seconds =
        SECONDS_PER_LETTER * static_cast<float>(engine::VisibleLetterCount(line.text));
    engine::Ref<Dialog> self(this);
    typing_ = engine::DOText(label, line.text, seconds).OnComplete([self] {
        if (Dialog* d = self.get()) d->StopTypingSound();
    });
    if (IAudioBase* audio = IAudioBase::Current()) {
        audio->PlayBGMusic(TYPING_TRACK);
        audio->SetBGMLoop(true);
    }
}

void Dialog::StopTypingSound() {
    if (IAudioBase* audio = IAudioBase::Current()) audio->StopBGM();
}

void Dialog::End() {
    typing_.Kill();
    gameObject()->SetActive(false);
    StopTypingSound();
    if (onComplete) {
        auto done = std::move(onComplete);
        onComplete = nullptr;
        done();
    }
}

void Dialog::OnPointerClick(engine::PointerEventData&) {
    Skip();
    IAudioBase::PlaySFXIfAny(CLICK_EFFECT);
}

void Dialog::OnDestroy() {
    typing_.Kill();
}

void Dialog::CheckWiring(engine::Wiring& w) const {
    w.Require(dialogText, "dialogText");
}

}  // namespace brindle
