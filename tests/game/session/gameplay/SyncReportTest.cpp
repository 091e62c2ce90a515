// Finding the song's own samples in what the loopback device mixed: the measure of how the
// tiles stand against the sound heard.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "game/session/gameplay/SyncReport.h"

using brindle::SyncReport;

namespace {

std::vector<float> Noise(size_t n, uint32_t seed, float level) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-level, level);
    std::vector<float> v(n);
    for (float& x : v) x = d(rng);
    return v;
}

}  // namespace

TEST(SyncReportHeard, FindsTheSongWhereItWasHeardToTheSample) {
    // A stretch of "song" (a decaying tone over noise, like a sung note on a beat) heard at
    // sample 5000 of 12000, under other sounds of the mix (a hit sound, the other track).
    std::vector<float> song = Noise(2048, 3, 0.3f);
    for (size_t i = 0; i < song.size(); ++i)
        song[i] += 0.6f * std::exp(-float(i) / 600.0f) * std::sin(float(i) * 0.07f);
    struct Case {
        const char* what;
        float songGain, otherLevel;
        int64_t heardAt, expected, maxLag;
        bool found;
    } cases[] = {
        {"alone, where expected", 1.0f, 0.0f, 5000, 5000, 1100, true},
        {"late by 9 ms", 1.0f, 0.0f, 5400, 5000, 1100, true},
        {"early, quieter, in a loud mix", 0.4f, 0.3f, 4100, 5000, 1100, true},
        {"outside the search", 1.0f, 0.0f, 7000, 5000, 1100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> heard = Noise(12000, 9, c.otherLevel);
        for (size_t i = 0; i < song.size(); ++i)
            heard[size_t(c.heardAt) + i] += c.songGain * song[i];
        const auto at = SyncReport::FindInHeard(heard, song, c.expected, c.maxLag);
        if (c.found) {
            ASSERT_TRUE(at.has_value());
            EXPECT_EQ(*at, c.heardAt);
        } else {
            EXPECT_NE(at, std::optional<int64_t>(c.heardAt));
        }
    }
}

TEST(SyncReportHeard, SilenceOrAnotherSoundIsNotTheSong) {
    const std::vector<float> song = Noise(2048, 3, 0.5f);
    EXPECT_EQ(SyncReport::FindInHeard(std::vector<float>(12000, 0.0f), song, 5000, 1100),
              std::nullopt)
        << "nothing heard";
    EXPECT_EQ(SyncReport::FindInHeard(Noise(12000, 11, 0.5f), song, 5000, 1100), std::nullopt)
        << "other sounds only";
    EXPECT_EQ(SyncReport::FindInHeard(Noise(4000, 11, 0.5f), song, 3000, 1100), std::nullopt)
        << "not all of it heard yet";
    EXPECT_EQ(SyncReport::FindInHeard(Noise(12000, 11, 0.5f), {}, 5000, 1100), std::nullopt);
}
