#pragma once
// TextScoreBonusEffect: the judgement label over the lanes. One badge object per judgement
// (hidden until its turn) with its word on it ("PERFECT", kept between the badge's end stars),
// and beside the badge the PERFECT streak, " x3" (mainText), in the judgement's colour. Each
// hit replaces the label before: badge and streak pop from half size to full in 0.1 s, hold
// 0.5 s and fade out in 0.4 s, then the badge hides.
//
//   [*  PERFECT  *] x24        centred over the lanes, whatever the stage's slide; shrunk
//                              as a whole when it would not fit the view (a streak of 999)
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
    static constexpr float WORD_ZONE = 0.56f;    // share of a badge's width clear of its stars
    static constexpr float STREAK_GAP = 0;       // badge to streak (" x3" brings its space)
    static constexpr float VIEW_MARGIN = 0.15f;  // world units kept free at each screen edge

    engine::Color colorEffectBad = engine::Color::White();
    engine::Color colorEffectCool = engine::Color::White();
    engine::Color colorEffectGood = engine::Color::White();
    engine::Color colorEffectPerfect = engine::Color::White();
    engine::Ref<engine::GameObject> gTextBad, gTextCool, gTextGood, gTextPerfect;
    engine::Ref<engine::TextMesh> mainText;        // the streak
    engine::Ref<engine::TextMesh> mainTextShadow;  // optional, behind it

    // The effect on the stage's label root, made from its parts on first use.
    static TextScoreBonusEffect* ForStage(MapData& stage);
    // Takes the objects and colours of `labels`.
    void Bind(const JudgementLabels& labels);

    // The word of a judgement, "PERFECT", "GOOD", "COOL", "BAD" ("" outside 0…3).
    static const char* Word(int state);
    // The label of `state` with the streak text extraText (e.g. " x3") in its colour.
    void PlayEffectByState(int state, const std::string& extraText);
    // Hides every label, shows `label` and runs the pop, hold and fade on it and on `text`
    // (the streak) in `color`.
    void PlayTextEffect(engine::GameObject* label, const std::string& text, engine::Color color);
    void HideAll();
    // The label currently showing, or null.
    engine::GameObject* ShownLabel() const;
    // The word written on a label's badge, or null.
    static engine::TextMesh* WordOf(engine::GameObject* label);
    void CheckWiring(engine::Wiring& w) const override;
    void LateUpdate() override;  // lays the shown label out over the lanes

private:
    void Layout(engine::GameObject* label);
    engine::Vector3 restScale_{1, 1, 1};  // the root's own scale, before fitting the view
};

}  // namespace brindle
