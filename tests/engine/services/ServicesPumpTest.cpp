/*
 * Checks the queue that hands back delayed answers on the frame loop, and the Services locator
 * that holds replaceable services. After, Next and EveryFrame queue callbacks that h.Step() or
 * h.StepSeconds() later runs; an optional owner pointer lets the pump drop a callback whose owner
 * is gone.
 */
#include "engine/services/ServicesPump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/services/UrlOpener.h"
#include "tests/engine/services/ServicesTestFixture.h"

using namespace engine;
using brindle_test::ServicesTest;

namespace {

using ServicesPumpTest = ServicesTest;

TEST_F(ServicesPumpTest, AnswersComeOnLaterFramesInDueOrder) {
    auto& pump = ServicesPump::Get();
    std::string order;
    // Queued first but due last: order follows the due time, and a and b, due together, keep their
    // order of queuing.
    pump.After(0.05, [&] { order += 'c'; });
    pump.Next([&] { order += 'a'; });
    pump.Next([&] {
        order += 'b';
        // Scheduled from inside the pump: waits for the next frame, even with no delay.
        ServicesPump::Get().Next([&] { order += 'n'; });
    });
    EXPECT_EQ(order, "");
    h.Step();
    EXPECT_EQ(order, "ab");
    h.Step();
    EXPECT_EQ(order, "abn");
    h.Step();  // 3 frames = 0.05 s
    EXPECT_EQ(order, "abnc");
}

TEST_F(ServicesPumpTest, RunsInRealTimeAndSkipsAnswersForGoneServices) {
    auto& pump = ServicesPump::Get();
    auto service = std::make_shared<int>(0);
    int ran = 0, skipped = 0, ticks = 0;
    Time::SetTimeScale(0);  // the game is paused: ads still close, sign-ins still answer
    pump.After(
        0.5, [&] { ++ran; }, service);
    // The shared_ptr is a temporary that dies at the end of this statement, so the owner is
    // already gone when the answer falls due.
    pump.After(
        0.5, [&] { ++skipped; }, std::weak_ptr<int>(std::make_shared<int>(1)));
    // Returning true asks for another frame: ticks 1 and 2 do, 3 does not.
    pump.EveryFrame([&] { return ++ticks < 3; }, service);
    h.StepSeconds(0.5);
    Time::SetTimeScale(1);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(ticks, 3);  // stopped itself
    std::weak_ptr<int> gone = service;
    service.reset();
    pump.Next([&] { ++ran; }, gone);
    pump.After(0.1, [] { throw std::runtime_error("broken answer"); });
    h.StepSeconds(0.2);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "broken answer"));
    // The callback that threw and the one that was skipped are both removed, so neither is
    // retried.
    EXPECT_EQ(pump.Pending(), 0u);
}

// A test can put a fake behind any service; Reset brings the desktop ones back.
TEST_F(ServicesPumpTest, LocatorSwapsAndResets) {
    struct CountingAnalytics : Analytics {
        int events = 0;
        void Progression(ProgressionStatus, const std::string&, std::optional<int>) override {
            ++events;
        }
        void Design(const std::string&, std::optional<float>) override { ++events; }
        void Ad(AdAction, AdType, const std::string&, const std::string&) override { ++events; }
    };
    auto fake = std::make_shared<CountingAnalytics>();
    Services::SetAnalytics(fake);
    Services::GetAnalytics().Design("Ads:ShowAds:NotMain", 1);
    EXPECT_EQ(fake->events, 1);
    UrlOpener& urls = Services::Urls();
    // Replacing one service leaves this other one at its desktop default.
    EXPECT_NE(dynamic_cast<SystemUrlOpener*>(&urls), nullptr);
    Services::Reset();
    EXPECT_NE(dynamic_cast<FileAnalytics*>(&Services::GetAnalytics()), nullptr);
}

}  // namespace
