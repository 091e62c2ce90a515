/*
 * Keeps a label's text in step with the chosen language. Bind sets the key and refreshes at once;
 * a subscription held from Awake to OnDestroy refreshes again after each language change.
 */
#include "game/util/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/util/Texts.h"

namespace brindle {

LocalizedText* LocalizedText::Bind(engine::Text* label, std::string key,
                                   std::vector<std::string> args) {
    if (!label) return nullptr;
    auto* l = label->GetComponent<LocalizedText>();
    if (!l) l = label->gameObject()->AddComponent<LocalizedText>();
    l->label = label;
    l->key = std::move(key);
    l->args = std::move(args);
    l->Refresh();
    return l;
}

void LocalizedText::Refresh() {
    engine::Text* t = label.get();
    // An empty key leaves the label's present text untouched.
    if (!t || key.empty()) return;
    t->text = Texts::FormatText(Texts::Get(key), args);
}

void LocalizedText::Awake() {
    if (!label) label = GetComponent<engine::Text>();
    token_ = Texts::onLanguageChanged.Subscribe([this] { Refresh(); });
}

void LocalizedText::OnDestroy() {
    // The subscribed lambda captures this, so it must be removed before the component goes.
    Texts::onLanguageChanged.Unsubscribe(token_);
}

}  // namespace brindle
