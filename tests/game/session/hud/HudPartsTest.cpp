// The HUD's smaller parts on the harness clock: the health bar with its empty event and
// portraits, the judgement label's pop, hold and fade, the lanes' frame animation, and the
// best-score label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/testing/RenderTesting.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/session/gameplay/GameController.h"
#include "game/session/gameplay/Scoring.h"
#include "game/session/hud/GameSounds.h"
#include "game/session/hud/GameUI.h"
#include "game/session/hud/HealthBar.h"
#include "game/session/hud/HighScore.h"
#include "game/session/hud/ImageAnimate.h"
#include "game/session/hud/TextScoreBonusEffect.h"
#include "game/session/stage/MapData.h"
#include "game/session/stage/StageBuilder.h"
#include "game/session/tile/TapLaneFrames.h"
#include "game/util/CommonFunction.h"
#include "tests/game/session/hud/HudFixture.h"

using namespace brindle;

namespace {

// Checks the HUD's pieces one at a time, mostly on objects built by hand, by stepping the harness
// clock to moments on either side of an expected change. The helpers build a stage, a set of
// labels or a lane, and pictures are compared by pointer to tell which one is showing. The streak
// test at the end instead loads a shipped stage into its own harness with an offscreen renderer
// and measures the laid-out bounds.
class HudPartsTest : public ::testing::Test {
protected:
    HudPartsTest() : h(hud_test::Options()) {}
    void SetUp() override { GameConfig::ResetToDefaults(); }
    engine::Harness h;
};

// A distinct picture per call (the frames and portraits are told apart by pointer).
engine::SpritePtr Picture(const std::string& name) {
    return engine::Sprite::Create(nullptr, {0, 0, 10, 10}, {0.5f, 0.5f}, 100, name);
}

// A stage with two singers that have normal and defeated portraits.
MapData* StageWithSingers() {
    auto* root = engine::GameObject::Create("Stage");
    auto* stage = root->AddComponent<MapData>();
    auto singer = [&](const char* name) {
        auto* c = engine::GameObject::Create(name, root)->AddComponent<Character>();
        c->icon = Picture(std::string(name) + "_icon");
        c->iconDie = Picture(std::string(name) + "_die");
        return c;
    };
    stage->myPlayer = singer("me");
    stage->opPlayer = singer("op");
    return stage;
}

}  // namespace

TEST_F(HudPartsTest, HealthBarEmptiesAfterEightMissesAndKeepsTellingAtZero) {
    GameUI* ui = GameUI::Create();
    MapData* stage = StageWithSingers();
    h.Step();
    HealthBar* bar = ui->healthBar.get();
    int deaths = 0;
    // Counts every raise of the event, so the test can tell one raise from a repeated one.
    bar->onDie.Subscribe([&] { ++deaths; });
    bar->Reset(stage);
    EXPECT_EQ(bar->currentHealth, 15);
    // 0.55 s outlasts the bar's movement, so the values read are the settled ones. The fill is the
    // opponent's share, (30 − 15) / 30, and the slider is the player's, 15 / 30.
    h.StepSeconds(0.55);
    EXPECT_FLOAT_EQ(bar->fillImage->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(bar->iconSlider->value(), 0.5f);

    // health after each miss, and which portraits show then
    struct Row {
        int health;
        bool myDie;
    } rows[] = {{13, false}, {11, false}, {9, false}, {7, true},
                {5, true},   {3, true},   {1, true},  {0, true}};
    // Each miss costs 2 health, so 15 goes to 13, 11 and on down to 1; the eighth would give −1
    // and is held at 0. The player's defeated portrait is up by 7 but not yet at 9.
    for (const Row& r : rows) {
        bar->Decrease(1);
        EXPECT_EQ(bar->currentHealth, r.health);
        EXPECT_EQ(bar->myIcon->sprite(), r.myDie ? stage->myPlayer->iconDie : stage->myPlayer->icon)
            << r.health;
        EXPECT_EQ(bar->opIcon->sprite(), stage->opPlayer->icon);
        EXPECT_EQ(deaths, r.health == 0 ? 1 : 0);
    }
    // Health is already 0 and cannot drop, yet the event comes again, so a subscriber has to cope
    // with hearing it more than once.
    bar->Decrease(1);
    EXPECT_EQ(deaths, 2) << "raised again while health stays at 0";
    h.StepSeconds(0.55);
    EXPECT_FLOAT_EQ(bar->fillImage->fillAmount, 1.0f) << "all the opponent's";
    EXPECT_FLOAT_EQ(bar->iconSlider->value(), 0.0f);

    // Healing to the top: the opponent looks beaten from 22 on.
    bar->Increase(21);
    EXPECT_EQ(bar->opIcon->sprite(), stage->opPlayer->icon);
    bar->Increase(1);
    EXPECT_EQ(bar->currentHealth, 22);
    EXPECT_EQ(bar->opIcon->sprite(), stage->opPlayer->iconDie);
    EXPECT_EQ(bar->myIcon->sprite(), stage->myPlayer->icon);
    // 22 + 50 would be 72; health stops at the maximum of 30.
    bar->Increase(50);
    EXPECT_EQ(bar->currentHealth, 30);
}

TEST_F(HudPartsTest, HealthBarMovesFromWhereItStandsOnQuickChanges) {
    GameUI* ui = GameUI::Create();
    h.Step();
    HealthBar* bar = ui->healthBar.get();
    // A null stage is accepted: health still starts at 15, and only the portraits have nothing to
    // show.
    bar->Reset(nullptr);
    h.StepSeconds(0.55);
    // 15 − 2 · 5 leaves 5, so the fill heads for 25/30, about 0.83.
    bar->Decrease(5);  // 5: share 25/30
    h.StepSeconds(0.25);
    const float midway = bar->fillImage->fillAmount;
    EXPECT_GT(midway, 0.5f);
    EXPECT_LT(midway, 25 / 30.f);
    // The second change arrives while the bar is between 0.5 and 0.83. The newer target has to
    // win, since an older movement still writing would leave the fill away from 0.5.
    bar->Increase(10);  // 15 again before the first tween ended
    h.StepSeconds(0.55);
    EXPECT_FLOAT_EQ(bar->fillImage->fillAmount, 0.5f);
    EXPECT_FALSE(bar->myIcon->isActiveAndEnabled()) << "no stage: no face, no blank square";
}

namespace {

// `parts` refers to the same objects the stage is given, so a test can inspect badges and text
// directly while `fx` drives them.
struct Labels {
    JudgementLabels parts;
    TextScoreBonusEffect* fx = nullptr;
};

Labels MakeLabels() {
    Labels l;
    auto* root = engine::GameObject::Create("Judgement");
    l.parts.root = root;
    // One loop fills four separate fields, so the slots and the names below must stay in the same
    // order.
    engine::Ref<engine::GameObject>* slots[] = {&l.parts.gTextPerfect, &l.parts.gTextGood,
                                                &l.parts.gTextCool, &l.parts.gTextBad};
    const char* names[] = {"PERFECT", "GOOD", "COOL", "BAD"};
    for (int i = 0; i < 4; ++i) {
        auto* go = engine::GameObject::Create(names[i], root);
        go->AddComponent<engine::SpriteRenderer>();
        // Badges start hidden; ShownLabel() can then only report one that a judgement has brought
        // up.
        go->SetActive(false);
        *slots[i] = go;
    }
    l.parts.mainText =
        engine::GameObject::Create("MainText", root)->AddComponent<engine::TextMesh>();
    l.parts.colorEffectPerfect = engine::Color::FromBytes(255, 210, 63);
    l.parts.colorEffectGood = engine::Color::FromBytes(66, 215, 125);
    auto* stage = engine::GameObject::Create("Stage")->AddComponent<MapData>();
    // The stage must hold the labels before ForStage is called, because the effect is made from
    // that stage.
    stage->textScoreBonusEffect = l.parts;
    l.fx = TextScoreBonusEffect::ForStage(*stage);
    return l;
}

}  // namespace

TEST_F(HudPartsTest, JudgementLabelPopsHoldsAndFades) {
    Labels l = MakeLabels();
    ASSERT_NE(l.fx, nullptr);
    engine::TextMesh* text = l.parts.mainText.get();
    // The state picks the badge and its colour, while the suffix alone goes into the main text.
    l.fx->PlayEffectByState(TextScoreBonusEffect::PERFECT, " x3");
    EXPECT_EQ(l.fx->ShownLabel(), l.parts.gTextPerfect.get());
    EXPECT_EQ(text->text, " x3") << "the word is the badge's own";
    EXPECT_EQ(text->color, l.parts.colorEffectPerfect);
    EXPECT_FLOAT_EQ(text->transform()->LocalScale().x, 0.5f);
    //  0     0.1        0.6         1.0 s
    //  pop → full size, hold ··· → fade out → hidden
    h.StepSeconds(0.12);
    EXPECT_FLOAT_EQ(text->transform()->LocalScale().x, 1.0f);
    // Now 0.57 s in, still before the fade begins at 0.6 s.
    h.StepSeconds(0.45);
    EXPECT_FLOAT_EQ(text->color.a, 1.0f);
    // 0.82 s is about the middle of the fade, so alpha must lie strictly between 0 and 1 with the
    // badge still up.
    h.StepSeconds(0.25);
    EXPECT_GT(text->color.a, 0.0f);
    EXPECT_LT(text->color.a, 1.0f);
    EXPECT_NE(l.fx->ShownLabel(), nullptr);
    // 1.07 s is past the end at 1.0 s: the badge is hidden and the text fully transparent.
    h.StepSeconds(0.25);
    EXPECT_EQ(l.fx->ShownLabel(), nullptr);
    EXPECT_FLOAT_EQ(text->color.a, 0.0f);
}

TEST_F(HudPartsTest, ANewJudgementReplacesTheFadingOne) {
    Labels l = MakeLabels();
    l.fx->PlayEffectByState(TextScoreBonusEffect::PERFECT, "");
    h.StepSeconds(0.8);  // fading
    l.fx->PlayEffectByState(TextScoreBonusEffect::GOOD, "");
    EXPECT_EQ(l.fx->ShownLabel(), l.parts.gTextGood.get());
    EXPECT_EQ(l.parts.mainText->text, "");
    // The first sequence had already lowered the alpha, so a new judgement must restore it at once
    // or it would begin half faded.
    EXPECT_FLOAT_EQ(l.parts.mainText->color.a, 1.0f);
    // 1.1 s after the first judgement, when its sequence would have hidden the label, but only 0.3
    // s into the second, which is still holding.
    h.StepSeconds(0.3);  // past the end of the first one's fade
    EXPECT_EQ(l.fx->ShownLabel(), l.parts.gTextGood.get()) << "the old sequence hid nothing";
    EXPECT_FLOAT_EQ(l.parts.mainText->color.a, 1.0f);
    h.StepSeconds(1);
    EXPECT_EQ(l.fx->ShownLabel(), nullptr);
}

namespace {

// A lane with six frames of 0.04 s, and its animation, not playing yet.
ImageAnimate* Lane(engine::SpriteRenderer** rendererOut, std::vector<engine::SpritePtr>* frames) {
    auto* go = engine::GameObject::Create("Lane");
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    auto* lane = go->AddComponent<TapLaneFrames>();
    for (int k = 0; k < 6; ++k) lane->spriteList.push_back(Picture("frame" + std::to_string(k)));
    *frames = lane->spriteList;
    *rendererOut = r;
    // The animation takes its pictures from the lane's own list, so `frames` gives the index of
    // whatever the renderer shows.
    return ImageAnimate::FromLaneFrames(*lane);
}

// Steps `seconds` and returns the frame indices shown, each time the picture changed.
std::vector<int> Watch(engine::Harness& h, engine::SpriteRenderer* r,
                       const std::vector<engine::SpritePtr>& frames, double seconds) {
    std::vector<int> seen;
    // Starting from the current picture means only changes are reported: a picture already up when
    // watching begins is left out.
    engine::SpritePtr last = r->sprite();
    // Adding 0.5 rounds to the nearest frame. Truncating alone could turn 0.5 s at 60 frames a
    // second from 29.99 into 29 steps and lose the last one.
    const int steps = static_cast<int>(seconds / h.frameSeconds() + 0.5);
    for (int i = 0; i < steps; ++i) {
        h.Step();
        if (r->sprite() == last) continue;
        last = r->sprite();
        for (size_t k = 0; k < frames.size(); ++k)
            if (frames[k] == last) seen.push_back(static_cast<int>(k));
    }
    return seen;
}

}  // namespace

TEST_F(HudPartsTest, LaneAnimationOnceLoopAndStop) {
    engine::SpriteRenderer* r = nullptr;
    std::vector<engine::SpritePtr> frames;
    ImageAnimate* anim = Lane(&r, &frames);
    h.Step();
    EXPECT_FALSE(anim->playing) << "lanes wait for a touch";
    EXPECT_EQ(r->sprite(), nullptr);

    anim->PlayOnce();  // a tap: every frame once, ending on the rest pose
    // Six frames take about 0.24 s, so the rest of the 0.5 s shows that nothing follows the last
    // one. Index 0 is in the list because the first frame appears on a step after PlayOnce, not
    // inside the call.
    EXPECT_EQ(Watch(h, r, frames, 0.5), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(anim->playing);

    anim->PlayLoop();  // a hold: round and round, one frame per 0.04 s
    // 0.4 s at 0.04 s per frame gives ten changes: 0 to 5, then round again to 3.
    EXPECT_EQ(Watch(h, r, frames, 0.4), (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1, 2, 3}));
    EXPECT_TRUE(anim->playing);
    anim->Stop();  // released: the rest pose at once
    // Read without a step in between, so Stop itself must set the last frame. The watch after it
    // shows that no leftover loop moves on.
    EXPECT_EQ(r->sprite(), frames[5]);
    EXPECT_TRUE(Watch(h, r, frames, 0.3).empty());

    // A tap while a hold loops starts again from the first frame.
    anim->PlayLoop();
    // Leaves the loop partway through its frames, so the tap has something to interrupt.
    Watch(h, r, frames, 0.1);
    anim->PlayOnce();
    // A single pass from 0 shows that the tap both restarted the frames and ended the looping; a
    // loop would have wrapped within 0.5 s.
    EXPECT_EQ(Watch(h, r, frames, 0.5), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(HudPartsTest, TapAreaLanesGetTheirAnimationsOnce) {
    auto* area = engine::GameObject::Create("TapArea");
    for (int lane = 0; lane < 4; ++lane) {
        auto* go = engine::GameObject::Create("Lane" + std::to_string(lane), area);
        go->AddComponent<engine::SpriteRenderer>();
        auto* frames = go->AddComponent<TapLaneFrames>();
        frames->spriteList = {Picture("a"), Picture("b")};
        // Each lane gets its own frame time, from 0.05 to 0.08 s, so settings copied to the wrong
        // lane would be noticed.
        frames->timeChange = 0.05f + lane * 0.01f;
    }
    auto first = ImageAnimate::ForTapArea(area);
    ASSERT_EQ(first.size(), 4u);
    for (int lane = 0; lane < 4; ++lane) {
        // The result follows the order of the children, so its index can be used as the lane
        // number.
        EXPECT_EQ(first[lane]->gameObject()->name(), "Lane" + std::to_string(lane));
        EXPECT_FLOAT_EQ(first[lane]->timeChange, 0.05f + lane * 0.01f);
        EXPECT_FALSE(first[lane]->isLoop);
        EXPECT_FALSE(first[lane]->autoPlay);
        EXPECT_EQ(first[lane]->spriteList.size(), 2u);
    }
    // The vectors compare by pointer, so equality means the second call found the same components
    // and did not make new ones.
    EXPECT_EQ(ImageAnimate::ForTapArea(area), first) << "asking again adds nothing";
}

TEST_F(HudPartsTest, BestScoreLabel) {
    GameStatic::saveHighScore("nang-som", 1234567);
    auto* go = engine::GameObject::Create("Best");
    auto* label = engine::GameObject::Create("Text", go)->AddComponent<engine::Text>();
    auto* high = go->AddComponent<HighScore>();
    // The id is set before the first frame, after which the label is read with no explicit
    // refresh.
    high->id = "nang-som";
    h.Step();
    EXPECT_EQ(label->text, "Highscore: " + CommonFunction::getNumberDot(1234567));
    EXPECT_TRUE(go->activeSelf());
    high->RefreshInfo("week-3");  // no best there yet
    EXPECT_FALSE(go->activeSelf());
    GameStatic::saveHighScore("week-3", 40);
    // The object is inactive at this point; RefreshInfo is called directly, so it can still bring
    // the label back.
    high->RefreshInfo("week-3");
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(label->text, "Highscore: 40");
}

TEST_F(HudPartsTest, SoundHolderTakesTheStoredSwitches) {
    // The switches are stored before the component exists, so the volumes read after a step show
    // that it picked them up: 0 for off, 1 for on.
    GameStatic::saveMusicSetting(false);
    GameStatic::saveSoundSetting(true);
    auto* sounds = engine::GameObject::Create("GameSounds")->AddComponent<GameSounds>();
    // The instance is available as soon as the component is added, before any frame has run.
    EXPECT_EQ(GameSounds::ins(), sounds);
    h.Step();
    EXPECT_FLOAT_EQ(sounds->audioMusic->volume(), 0);
    EXPECT_FLOAT_EQ(sounds->audioSound->volume(), 1);
    ASSERT_EQ(sounds->starResult.size(), 3u);
    // The list counts from 0 while playStarResult counts from 1, so index 2 holds the third clip.
    EXPECT_TRUE(sounds->starResult[2]) << "Audio/starResult3 from the assets";
    sounds->setMusic(true);
    sounds->setSound(false);
    EXPECT_FLOAT_EQ(sounds->audioMusic->volume(), 1);
    EXPECT_FLOAT_EQ(sounds->audioSound->volume(), 0);
    sounds->playStarResult(0);  // outside 1…3: nothing, no crash
    sounds->playStarResult(4);
    engine::Destroy(sounds->gameObject());
    h.Step();
    EXPECT_EQ(GameSounds::ins(), nullptr);
}

namespace {

// A shipped stage under a sliding background, seen by the session's camera on a screen of
// `width` x `height` pixels.
struct StreakScreen {
    // Each screen owns its harness, since the renderer is installed with one fixed size.
    engine::Harness h{engine::HarnessOptions{1.0 / 60.0, true, BRINDLE_TEST_ASSETS_DIR}};
    engine::Transform* background = nullptr;
    MapData* stage = nullptr;
    engine::Camera* cam = nullptr;

    bool drawn = false;  // an offscreen renderer could be had (the label is laid out to be seen)

    StreakScreen(int width, int height) {
        drawn = engine::InstallOffscreenRenderer(h, width, height) != nullptr;
        auto* camObj = engine::GameObject::Create("Main Camera");
        camObj->SetTag("MainCamera");
        cam = camObj->AddComponent<engine::Camera>();
        // The view size comes from the game's own function for this width-to-height ratio, so the
        // limits checked match those of play.
        cam->orthographicSize =
            GameController::CameraSizeFor(static_cast<float>(width) / static_cast<float>(height));
        background = engine::GameObject::Create("Background")->transform();
        const std::string id = "may-trang_nang-som-ben-hien";
        // The stage may already be registered by an earlier screen in the same run, so it is
        // registered only when absent.
        if (!engine::Templates::Has("maps/" + id)) StageBuilder::RegisterStage(id);
        // The stage hangs under the background, so moving the background slides the stage and its
        // labels while the camera stays put.
        engine::GameObject* root = engine::Templates::Instantiate("maps/" + id, background);
        stage = root ? root->GetComponent<MapData>() : nullptr;
    }
};

// Bounds store a centre and a full width: centre 1 and width 4 run from −1 to 3.
float Left(const engine::Bounds& b) {
    return b.center.x - b.size.x / 2;
}
float Right(const engine::Bounds& b) {
    return b.center.x + b.size.x / 2;
}

}  // namespace

TEST(JudgementStreak, WordAndCountAreWholeAtEveryCountAndScreen) {
    // [*  PERFECT  *] x999: the word between the badge's end stars, the count beside the
    // badge, both on screen, whichever way the stage has slid for the camera focus.
    for (auto [w, hgt] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        StreakScreen s(w, hgt);
        if (!s.drawn) GTEST_SKIP() << "no offscreen renderer";
        ASSERT_NE(s.stage, nullptr);
        TextScoreBonusEffect* fx = TextScoreBonusEffect::ForStage(*s.stage);
        ASSERT_NE(fx, nullptr);
        // orthographicSize is half the view's height, so multiplying by the aspect gives half its
        // width in world units.
        const float halfView = s.cam->orthographicSize * s.cam->aspect();
        for (float slide : {0.0f, -2.0f, 2.0f}) {
            s.background->SetLocalPosition({slide, 0, 0});
            // The counts cover one, two and three digits, as the text beside the badge widens with
            // each.
            for (int count : {2, 9, 24, 99, 999}) {
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt) + " slide " +
                             std::to_string(slide) + " x" + std::to_string(count));
                fx->PlayEffectByState(TextScoreBonusEffect::PERFECT, Scoring::StreakSuffix(count));
                // 0.2 s lies between the pop's end at 0.1 s and the fade at 0.6 s, so the bounds
                // are measured at their final scale.
                s.h.StepSeconds(0.2);  // popped to full size
                engine::GameObject* label = fx->ShownLabel();
                ASSERT_NE(label, nullptr);
                const engine::Bounds badge =
                    label->GetComponent<engine::SpriteRenderer>()->bounds();
                const engine::Bounds word = TextScoreBonusEffect::WordOf(label)->bounds();
                const engine::Bounds streak = fx->mainText->bounds();
                EXPECT_EQ(TextScoreBonusEffect::WordOf(label)->text, "PERFECT");
                EXPECT_EQ(fx->mainText->text, " x" + std::to_string(count));
                // The word inside the badge's clear middle, away from the stars at its ends.
                const float clear = TextScoreBonusEffect::WORD_ZONE * badge.size.x / 2 + 1e-3f;
                EXPECT_GE(Left(word), badge.center.x - clear);
                EXPECT_LE(Right(word), badge.center.x + clear);
                // A lower limit on the width, since a word shrunk to almost nothing would pass the
                // two checks above.
                EXPECT_GT(word.size.x, 0.3f * badge.size.x) << "still readable";
                // The count beside the badge, not over it; all of it within the view.
                EXPECT_GE(Left(streak), Right(badge) - 1e-3f);
                // The badge is the leftmost part and the count the rightmost, so these two edges
                // are enough to prove the whole row is in view at every slide.
                EXPECT_GE(Left(badge), s.cam->transform()->Position().x - halfView);
                EXPECT_LE(Right(streak), s.cam->transform()->Position().x + halfView);
                EXPECT_GT(streak.size.y, 0.25f) << "not shrunk to nothing";
            }
        }
    }
}
