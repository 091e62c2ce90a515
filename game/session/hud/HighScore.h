#pragma once
// HighScore: the "Highscore: 1.234.567" label of a song, a story run ("mode-story") or a week
// ("week-" + week). Hidden while that best is 0. Runs once on its first frame with its own
// `id`; the week picker and the song cells call RefreshInfo again with new ids.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace brindle {

class HighScore : public engine::Component {
public:
    std::string id;                  // the best-score key id
    engine::Ref<engine::Text> text;  // a text among its children first, else its own

    void Start() override;
    void RefreshInfo(const std::string& newId);

private:
    engine::Text* Label();
};

}  // namespace brindle
