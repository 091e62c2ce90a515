/*
 * Checks on which frames the beat ticker calls its targets. A Dancer notes the frame number of
 * each tick; a test puts Dancers into a ticker's listTick, sets the bpm and steps a harness with a
 * known frame length, so the expected beats are plain frame numbers. List and bpm are set before
 * the first step, because the first tick already falls on frame 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/testing/Harness.h"
#include "game/session/music/BPMTick.h"
#include "game/util/UITick.h"

using brindle::BPMTick;

namespace {

struct Dancer : engine::Component, brindle::UITick {
    std::vector<uint64_t> beats;  // frame of each tick
    int lastBpm = 0;
    void Tick(int bpm) override {
        beats.push_back(engine::Time::frameCount());
        lastBpm = bpm;
    }
};

Dancer* MakeDancer(const char* name) {
    return engine::GameObject::Create(name)->AddComponent<Dancer>();
}

}  // namespace

// 1/8 s frames add up exactly, so the beat frames are exact too.
TEST(BPMTick, TicksOnTheFirstFrameThenOncePerBeat) {
    struct Case {
        int bpm;
        double frameSeconds;
        int frames;
        std::vector<uint64_t> beats;
    };
    // At 120 bpm the fourth frame ends at exactly 0.5 s, which is not past it, so the second tick
    // waits for frame 5. A bpm of 0 or below gives no ticks.
    const Case cases[] = {
        // 0.5 s beats: beat k is due once time passes 0.5 k (strictly).
        {120, 0.125, 14, {1, 5, 9, 13}},
        // Beats shorter than a frame: still one a frame.
        {600, 0.25, 4, {1, 2, 3, 4}},
        {0, 0.125, 10, {}},
        {-60, 0.125, 10, {}},
    };
    for (const auto& c : cases) {
        engine::HarnessOptions o;
        o.frameSeconds = c.frameSeconds;
        engine::Harness h(o);
        Dancer* d = MakeDancer("Dancer");
        auto* ticker = engine::GameObject::Create("Ticker")->AddComponent<BPMTick>();
        ticker->bpm = c.bpm;
        ticker->listTick = {d->gameObject()};
        h.Step(c.frames);
        EXPECT_EQ(d->beats, c.beats) << "bpm " << c.bpm;
        if (!c.beats.empty()) {
            EXPECT_EQ(d->lastBpm, c.bpm);
        }
    }
}

TEST(BPMTick, SubscribesOnlyTheEntriesBeforeTheFirstEmptyOne) {
    engine::Harness h;
    Dancer* a = MakeDancer("A");
    Dancer* b = MakeDancer("B");
    auto* plain = engine::GameObject::Create("NoTarget");
    auto* ticker = engine::GameObject::Create("Ticker")->AddComponent<BPMTick>();
    ticker->bpm = 100;
    // The object without a tick target is passed over with a warning, while the null ends the
    // list, so B is not subscribed.
    ticker->listTick = {a->gameObject(), plain, nullptr, b->gameObject()};
    h.Step();
    EXPECT_EQ(a->beats.size(), 1u);
    EXPECT_TRUE(b->beats.empty());
    EXPECT_EQ(ticker->onBPMTick.Count(), 1u);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, "NoTarget"));
}

TEST(BPMTick, SurvivesADestroyedTargetAndLetsGoWhenDestroyed) {
    engine::HarnessOptions o;
    o.frameSeconds = 0.25;  // a beat every frame at 600 bpm
    engine::Harness h(o);
    Dancer* a = MakeDancer("A");
    Dancer* b = MakeDancer("B");
    auto* ticker = engine::GameObject::Create("Ticker")->AddComponent<BPMTick>();
    ticker->bpm = 600;
    ticker->listTick = {a->gameObject(), b->gameObject()};
    h.Step();
    engine::Destroy(a->gameObject());
    h.Step(3);
    // One step before A went and three after: B missed no beat.
    EXPECT_EQ(b->beats.size(), 4u);

    // The Ref turns false once its object is gone; the raw pointer could not tell.
    engine::Ref<BPMTick> ref(ticker);
    engine::DestroyImmediate(ticker);
    EXPECT_FALSE(ref);
    h.Step(3);
    EXPECT_EQ(b->beats.size(), 4u);
}
