#pragma once
// TextScoreBonusEffect: the judgement label over the stage. One badge object per judgement
// (hidden until its turn) and one text written over it, "PERFECT x3", in the judgement's
// colour. Each hit replaces the label before: the text pops from half size to full in 0.1 s,
// holds 0.5 s and fades out in 0.4 s, then the badge hides.
//
//   auto* fx = TextScoreBonusEffect::ForStage(*mapData);  // on the stage's label root
//   fx->PlayEffectByState(Scoring::PERFECT, " x3");
//
// The parts come from the stage (MapData::textScoreBonusEffect, built by StageBuilder).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "game/session/gameplay/Scoring.h"

namespace engine {
class TextMesh;
}

namespace brindle {

class MapData;
struct JudgementLabels;

class TextScoreBonusEffect : public engine::Component {
public:
    using STATE = brindle::STATE;  // the session's one list of judgements
    using enum brindle::STATE;

    static constexpr float POP_SECONDS = 0.1f;   // half size to full
    static constexpr float HOLD_SECONDS = 0.5f;  // shown at full size
    static constexpr float FADE_SECONDS = 0.4f;  // fade to transparent

    engine::Color colorEffectBad = engine::Color::White();
    engine::Color colorEffectCool = engine::Color::White();
    engine::Color colorEffectGood = engine::Color::White();
    engine::Color colorEffectPerfect = engine::Color::White();
    engine::Ref<engine::GameObject> gTextBad, gTextCool, gTextGood, gTextPerfect;
    engine::Ref<engine::TextMesh> mainText;

    // The effect on the stage's label root, made from its parts on first use.
    static TextScoreBonusEffect* ForStage(MapData& stage);
    // Takes the objects and colours of `labels`.
    void Bind(const JudgementLabels& labels);

    // The word of a judgement, "PERFECT", "GOOD", "COOL", "BAD" ("" outside 0…3).
    static const char* Word(int state);
    // The label and colour of `state` with text Word(state) + extraText (e.g. " x3").
    void PlayEffectByState(int state, const std::string& extraText);
    // Hides every label, shows `label` and runs the pop, hold and fade on `text` in `color`.
    void PlayTextEffect(engine::GameObject* label, const std::string& text, engine::Color color);
    void HideAll();
    // The label currently showing, or null.
    engine::GameObject* ShownLabel() const;
    void CheckWiring(engine::Wiring& w) const override;
};

}  // namespace brindle
