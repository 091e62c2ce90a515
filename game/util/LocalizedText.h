#pragma once
// LocalizedText: a label that shows a text of the table by key (Texts), and shows it again in
// the new language whenever the player switches. For the fixed words of a screen; a label
// whose text the code writes (a score) takes its words from Texts each time it writes.
//
//   LocalizedText::Bind(label, "pause.title");
//   LocalizedText::Bind(label, "settings.lane", {"2"});   // "Làn 2" / "Lane 2"
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace brindle {

class LocalizedText : public engine::Component {
public:
    std::string key;
    std::vector<std::string> args;  // for "{0}", "{1}", …
    engine::Ref<engine::Text> label;

    // Puts (or finds) the component on the label's object and shows the key's text now.
    static LocalizedText* Bind(engine::Text* label, std::string key,
                               std::vector<std::string> args = {});

    void Refresh();  // writes the text in the current language
    void Awake() override;
    void OnDestroy() override;

private:
    engine::EventToken token_;
};

}  // namespace brindle
