#include "game/session/hud/TextScoreBonusEffect.h"

#include "engine/anim/SpriteTweens.h"
#include "engine/anim/TransformTweens.h"
#include "engine/anim/Tween.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/session/stage/MapData.h"

namespace brindle {

namespace {
const engine::Vector3 POP_FROM{0.5f, 0.5f, 0};
const engine::Vector3 FULL{1, 1, 1};

engine::Tweener FadeText(engine::TextMesh* mesh, float seconds) {
    engine::Ref<engine::TextMesh> ref(mesh);
    return engine::DOTo([ref] { return ref ? ref->color : engine::Color::Clear(); },
                        [ref](engine::Color c) {
                            if (ref) ref->color = c;
                        },
                        mesh->color.WithAlpha(0), seconds)
        .SetTarget(mesh);
}

void HideLater(engine::Sequence seq, engine::Ref<engine::GameObject> label) {
    seq.OnComplete([label] {
        if (label) label->SetActive(false);
    });
}
}  // namespace

TextScoreBonusEffect* TextScoreBonusEffect::ForStage(MapData& stage) {
    engine::GameObject* root = stage.textScoreBonusEffect.root.get();
    if (!root) return nullptr;
    if (auto* fx = root->GetComponent<TextScoreBonusEffect>()) return fx;
    auto* fx = root->AddComponent<TextScoreBonusEffect>();
    fx->Bind(stage.textScoreBonusEffect);
    return fx;
}

void TextScoreBonusEffect::Bind(const JudgementLabels& labels) {
    gTextPerfect = labels.gTextPerfect;
    gTextGood = labels.gTextGood;
    gTextCool = labels.gTextCool;
    gTextBad = labels.gTextBad;
    mainText = labels.mainText;
    colorEffectPerfect = labels.colorEffectPerfect;
    colorEffectGood = labels.colorEffectGood;
    colorEffectCool = labels.colorEffectCool;
    colorEffectBad = labels.colorEffectBad;
}

const char* TextScoreBonusEffect::Word(int state) {
    switch (state) {
        case PERFECT:
            return "PERFECT";
        case GOOD:
            return "GOOD";
        case COOL:
            return "COOL";
        case BAD:
            return "BAD";
        default:
            return "";
    }
}

void TextScoreBonusEffect::PlayEffectByState(int state, const std::string& extraText) {
    switch (state) {
        case PERFECT:
            PlayTextEffect(gTextPerfect.get(), Word(state) + extraText, colorEffectPerfect);
            break;
        case GOOD:
            PlayTextEffect(gTextGood.get(), Word(state) + extraText, colorEffectGood);
            break;
        case COOL:
            PlayTextEffect(gTextCool.get(), Word(state) + extraText, colorEffectCool);
            break;
        case BAD:
            PlayTextEffect(gTextBad.get(), Word(state) + extraText, colorEffectBad);
            break;
        default:
            break;  // not a judgement: nothing to show
    }
}

void TextScoreBonusEffect::HideAll() {
    for (auto* label : {&gTextPerfect, &gTextGood, &gTextCool, &gTextBad})
        if (*label) (*label)->SetActive(false);
}

engine::GameObject* TextScoreBonusEffect::ShownLabel() const {
    for (auto* label : {&gTextPerfect, &gTextGood, &gTextCool, &gTextBad})
        if (*label && (*label)->activeSelf()) return label->get();
    return nullptr;
}

void TextScoreBonusEffect::PlayTextEffect(engine::GameObject* label, const std::string& text,
                                          engine::Color color) {
    HideAll();
    engine::TextMesh* mesh = mainText.get();
    // The label before may still be fading: its sequence goes first, so its end cannot hide
    // the label shown now.
    if (mesh) engine::Tweens::Kill(mesh);
    if (label) {
        engine::Tweens::Kill(label->transform());
        label->SetActive(true);
        label->transform()->SetLocalScale(POP_FROM);
        if (auto* badge = label->GetComponent<engine::SpriteRenderer>()) {
            engine::Tweens::Kill(badge);
            badge->color = badge->color.WithAlpha(1);
        }
    }
    if (!mesh) return;
    mesh->text = text;
    mesh->color = color;
    mesh->transform()->SetLocalScale(POP_FROM);

    // pop 0.1 s, hold 0.5 s, fade 0.4 s; the badge pops and fades with its text.
    engine::Sequence seq = engine::DOSequence();
    seq.SetTarget(mesh);
    seq.Append(engine::DOScale(mesh->transform(), FULL, POP_SECONDS));
    if (label) seq.Join(engine::DOScale(label->transform(), FULL, POP_SECONDS));
    seq.AppendInterval(HOLD_SECONDS);
    seq.Append(FadeText(mesh, FADE_SECONDS));
    if (label)
        if (auto* badge = label->GetComponent<engine::SpriteRenderer>())
            seq.Join(engine::DOFade(badge, 0, FADE_SECONDS));
    HideLater(seq, engine::Ref<engine::GameObject>(label));
}

void TextScoreBonusEffect::CheckWiring(engine::Wiring& w) const {
    w.Require(gTextBad, "gTextBad");
    w.Require(gTextCool, "gTextCool");
    w.Require(gTextGood, "gTextGood");
    w.Require(gTextPerfect, "gTextPerfect");
    w.Require(mainText, "mainText");
}

}  // namespace brindle
