/*
 * Shows one judgement label at a time with the streak text beside it, and animates both. ForStage
 * puts the component on the stage's label root and Bind copies the parts in; PlayEffectByState
 * then picks a label and colour for PlayTextEffect, which ends the previous run, resets the parts
 * and starts one new sequence. While a label is active, LateUpdate repeats Layout. The tweens
 * scale and fade the parts, whereas Layout moves them and scales only the root, so the two do not
 * overwrite each other.
 */
#include "game/session/hud/TextScoreBonusEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/SpriteTweens.h"
#include "engine/anim/TransformTweens.h"
#include "engine/anim/Tween.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/session/stage/MapData.h"

namespace brindle {

namespace {
const engine::Vector3 POP_FROM{0.5f, 0.5f, 0};
const engine::Vector3 FULL{1, 1, 1};
const engine::Vector2 SHADOW_OFFSET{0.04f, -0.05f};  // the streak's shadow, root units
constexpr float SHADOW_ALPHA = 0.85f;

// A text's width at its own scale of 1, in its parent's units (the pop may be scaling it):
// its world width over its world scale.
float RestWidth(const engine::TextMesh& t) {
    // Taking y for a width relies on x and y being scaled alike, as the pop does. At half size a
    // world width of 0.6 gives 0.6 / 0.5 = 1.2.
    const float scale = std::fabs(t.transform()->LossyScale().y);
    return scale > 0 ? t.bounds().size.x / scale : 0.0f;
}

// mesh must not be null. The end colour is fixed here from the mesh's present colour, so set that
// colour before calling. The handle covers a mesh destroyed in mid-fade, and the target lets
// Tweens::Kill(mesh) find the tween.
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
    // Returned without a second Bind, which could take a root already shrunk by Layout as the rest
    // scale.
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
    mainTextShadow = labels.mainTextShadow;
    restScale_ = transform()->LocalScale();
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
            PlayTextEffect(gTextPerfect.get(), extraText, colorEffectPerfect);
            break;
        case GOOD:
            PlayTextEffect(gTextGood.get(), extraText, colorEffectGood);
            break;
        case COOL:
            PlayTextEffect(gTextCool.get(), extraText, colorEffectCool);
            break;
        case BAD:
            PlayTextEffect(gTextBad.get(), extraText, colorEffectBad);
            break;
        // The label already showing stays, since HideAll runs only inside PlayTextEffect.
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

// PlayTextEffect asks for the word just after HideAll, while the label is inactive, hence the
// search with true.
engine::TextMesh* TextScoreBonusEffect::WordOf(engine::GameObject* label) {
    return label ? label->GetComponentInChildren<engine::TextMesh>(true) : nullptr;
}

void TextScoreBonusEffect::PlayTextEffect(engine::GameObject* label, const std::string& text,
                                          engine::Color color) {
    HideAll();
    engine::TextMesh* mesh = mainText.get();
    engine::TextMesh* shadow = mainTextShadow.get();
    engine::TextMesh* word = WordOf(label);
    // The label before may still be fading: its sequence goes first, so its end cannot hide
    // the label shown now.
    if (mesh) engine::Tweens::Kill(mesh);
    if (shadow) engine::Tweens::Kill(shadow);
    if (word) {
        engine::Tweens::Kill(word);
        // The last fade, finished or cut short, may have left the word transparent; the badge
        // below gets the same reset.
        word->color = word->color.WithAlpha(1);
    }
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
    if (shadow) {
        shadow->text = text;
        shadow->color = shadow->color.WithAlpha(SHADOW_ALPHA);
        shadow->transform()->SetLocalScale(POP_FROM);
    }
    // The parts are already at half size here, but RestWidth divides that out, so the layout is
    // the full-size one.
    if (label) Layout(label);

    // pop 0.1 s, hold 0.5 s, fade 0.4 s; badge, word, streak and shadow together.
    engine::Sequence seq = engine::DOSequence();
    // The streak mesh is shared by all four labels, so killing its tweens at the next play ends
    // this sequence whichever label it belongs to.
    seq.SetTarget(mesh);
    seq.Append(engine::DOScale(mesh->transform(), FULL, POP_SECONDS));
    if (shadow) seq.Join(engine::DOScale(shadow->transform(), FULL, POP_SECONDS));
    if (label) seq.Join(engine::DOScale(label->transform(), FULL, POP_SECONDS));
    seq.AppendInterval(HOLD_SECONDS);
    // Append starts after the hold, at 0.6 s, and the joined fades run beside it, so everything
    // ends at 1.0 s. Only the label is then switched off; streak and shadow stay active at alpha 0
    // until the next play.
    seq.Append(FadeText(mesh, FADE_SECONDS));
    if (shadow) seq.Join(FadeText(shadow, FADE_SECONDS));
    if (word) seq.Join(FadeText(word, FADE_SECONDS));
    if (label)
        if (auto* badge = label->GetComponent<engine::SpriteRenderer>())
            seq.Join(engine::DOFade(badge, 0, FADE_SECONDS));
    HideLater(seq, engine::Ref<engine::GameObject>(label));
}

void TextScoreBonusEffect::LateUpdate() {
    if (engine::GameObject* label = ShownLabel()) Layout(label);
}

void TextScoreBonusEffect::Layout(engine::GameObject* label) {
    // Laid out only where it is seen: measuring text loads the fonts, which a run that draws
    // nothing (headless without pictures) has no use for.
    const engine::Renderer* renderer = engine::RenderSystem::CurrentRenderer();
    if (!renderer || !renderer->drawsPixels()) return;
    // Sizes at rest (the pop scales the parts, not the layout), in the root's units.
    auto* badge = label->GetComponent<engine::SpriteRenderer>();
    const float bw = badge ? badge->size().x : 0.0f;
    if (engine::TextMesh* word = WordOf(label)) {
        const float fits = WORD_ZONE * bw, w = RestWidth(*word);
        // With a badge 2 wide the word may take 1.12; a word of 1.4 is scaled by 0.8. The smaller
        // characterSize is kept, so later passes find that the word fits. Without a badge bw is 0,
        // and the test keeps the size from becoming 0.
        if (bw > 0 && w > fits) word->characterSize *= fits / w;
    }
    engine::TextMesh* mesh = mainText.get();
    const float cw = mesh && !mesh->text.empty() ? RestWidth(*mesh) : 0.0f;
    const float gap = cw > 0 ? STREAK_GAP : 0.0f;
    // Centres the row on the root's origin: a badge of 2 and a streak of 1 give left = -1.5, the
    // badge's centre at -0.5 and the streak at 0.5. The streak's x is that of its left edge.
    const float left = -(bw + gap + cw) / 2;
    auto placeX = [](engine::Transform* t, float x) {
        engine::Vector3 p = t->LocalPosition();
        t->SetLocalPosition({x, p.y, p.z});
    };
    placeX(label->transform(), left + bw / 2);
    if (mesh) placeX(mesh->transform(), left + bw + gap);
    if (engine::TextMesh* shadow = mainTextShadow.get()) {
        // Read after the streak has been placed, so the shadow follows its new position; the
        // shadow keeps its own z.
        const engine::Vector3 m = mesh ? mesh->transform()->LocalPosition() : engine::Vector3{};
        shadow->transform()->SetLocalPosition(
            {m.x + SHADOW_OFFSET.x, m.y + SHADOW_OFFSET.y, shadow->transform()->LocalPosition().z});
    }

    // Over the lanes, which stay put while the stage slides to whoever sings; shrunk as a
    // whole when the view is too narrow for it.
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Transform* root = transform();
    // Back to the rest scale before measuring; otherwise a root shrunk for a long streak would
    // stay small for the shorter ones after it.
    root->SetLocalScale(restScale_);
    const float total = (bw + gap + cw) * std::fabs(root->LossyScale().x);
    // The visible width less both margins: orthographicSize 5 at aspect 0.5 gives 5 - 0.3 = 4.7,
    // so a row of 5.875 is scaled by 0.8. A view no wider than its margins is ignored, as it would
    // give a zero or negative scale.
    const float view = 2 * cam->orthographicSize * cam->aspect() - 2 * VIEW_MARGIN;
    if (total > view && view > 0) root->SetLocalScale(restScale_ * (view / total));
    const engine::Vector3 at = root->Position();
    root->SetPosition({cam->transform()->Position().x, at.y, at.z});
}

// mainTextShadow is not required, as each use of it is behind a null test.
void TextScoreBonusEffect::CheckWiring(engine::Wiring& w) const {
    w.Require(gTextBad, "gTextBad");
    w.Require(gTextCool, "gTextCool");
    w.Require(gTextGood, "gTextGood");
    w.Require(gTextPerfect, "gTextPerfect");
    w.Require(mainText, "mainText");
}

}  // namespace brindle
