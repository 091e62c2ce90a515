#pragma once
// Shared set-up of the platform-service tests: a harness (manual clock, 60 frames per second,
// temporary data folder), settings and services forgotten before and after each test.
#include <gtest/gtest.h>

#include "engine/io/Settings.h"
#include "engine/services/AdsDisplay.h"
#include "engine/services/Services.h"
#include "engine/testing/Harness.h"

namespace brindle_test {

class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        engine::Settings::Reset();
        engine::Services::Reset();
    }
    ~ServicesTest() override {
        engine::Services::Reset();
        engine::Settings::Reset();
    }
    double Now() const { return engine::Time::realtimeSinceStartupAsDouble(); }

    engine::Harness h;
    static constexpr double kFrame = 1.0 / 60.0;  // seconds per harness step
};

}  // namespace brindle_test
