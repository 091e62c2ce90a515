// The calibration's arithmetic on scripted taps: the warm-up left out, stray taps outvoted.
#include <gtest/gtest.h>

#include "game/ui/settings/Calibration.h"

namespace brindle {
namespace {

// A tap `ms` after click i, as the heard position of the track.
double Tap(int i, double ms) {
    return Calibration::ClickTime(i) + ms / 1000.0;
}

TEST(Calibration, TheMedianAfterTheWarmUpIsTheSuggestionAndOutliersDoNotMoveIt) {
    std::vector<double> taps;
    // The player finds the beat: four wild taps that do not count.
    for (int i = 0; i < 4; ++i) taps.push_back(Tap(i, 180 - 40 * i));
    // Then a steady hand 42 ms late, ±6 ms, with two stray taps and a double tap.
    const double hand[] = {38, 44, 47, 36, 42, 41, 250, 45, 39, -230, 43, 48, 40, 42, 37, 44};
    for (int i = 0; i < 16; ++i) taps.push_back(Tap(4 + i, hand[i]));
    taps.push_back(Tap(19, 10));  // a second tap on the last click: dropped
    const Calibration::Result r = Calibration::Suggest(taps);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.taps, 16);
    EXPECT_EQ(r.offsetMs, 42);
    EXPECT_GT(r.spreadMs, 2.0);
    EXPECT_LT(r.spreadMs, 9.0);  // the strays do not widen it
}

TEST(Calibration, EarlyTapsGiveANegativeOffsetAndTooFewGiveNone) {
    std::vector<double> taps;
    for (int i = 0; i < 20; ++i) taps.push_back(Tap(i, -25 + (i % 3)));
    EXPECT_EQ(Calibration::Suggest(taps).offsetMs, -24);
    std::vector<double> few(taps.begin(), taps.begin() + 11);  // 7 after the warm-up
    EXPECT_FALSE(Calibration::Suggest(few).ok);
    // Taps well before the first click or after the last belong to none.
    EXPECT_EQ(Calibration::NearestClick(Calibration::ClickTime(19) + 0.35), -1);
    EXPECT_EQ(Calibration::NearestClick(0.2), -1);
    EXPECT_EQ(Calibration::NearestClick(Calibration::ClickTime(7) - 0.29), 7);
}

}  // namespace
}  // namespace brindle
