/*
 * Checks that LocalTrackingConsent answers from the tracking.consent setting, and only once the
 * harness steps a frame, not inside Request.
 */
#include "engine/services/TrackingConsent.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/io/Settings.h"
#include "tests/engine/services/ServicesTestFixture.h"

using namespace engine;
using brindle_test::ServicesTest;

namespace {

using TrackingConsentTest = ServicesTest;

TEST_F(TrackingConsentTest, NothingToAskTheSettingAnswersOnALaterFrame) {
    struct Case {
        const char* setting;
        TrackingStatus status;
    } cases[] = {
        {nullptr, TrackingStatus::NotDetermined}, {"authorized", TrackingStatus::Authorized},
        {"denied", TrackingStatus::Denied},       {"restricted", TrackingStatus::Restricted},
        {"sure", TrackingStatus::NotDetermined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        // The fixture resets settings once per test, not per case, so the unset case holds
        // wherever it stands in the table.
        Settings::Reset();
        if (c.setting) Settings::Override("tracking.consent", c.setting);
        LocalTrackingConsent consent;
        // An empty optional means no answer yet, which must differ from NotDetermined, itself a
        // real answer here.
        std::optional<TrackingStatus> answer;
        consent.Request([&](TrackingStatus s) { answer = s; });
        EXPECT_FALSE(answer.has_value());
        h.Step();
        EXPECT_EQ(answer, c.status);
    }
}

}  // namespace
