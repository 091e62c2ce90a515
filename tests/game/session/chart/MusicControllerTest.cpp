// The note sequencer: rows due once and in file order, segment and chart ends, made-up rows for
// songs without chart data, bonus rows, the revival fast-forward, the song's audio (start, end,
// stars) and the beat on both clocks. Time runs on the harness clock; the audio is the loopback
// device's, so track positions are exact multiples of a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEncode.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Files.h"
#include "engine/testing/AudioTesting.h"
#include "engine/testing/Harness.h"
#include "game/progress/GameConfig.h"
#include "game/progress/LevelController.h"
#include "game/session/chart/MusicController.h"
#include "tests/game/session/SessionFakes.h"

namespace brindle::test {
namespace {

using nlohmann::json;
// The loops advance by this length so that each pass matches one harness step. Tolerances written
// as FRAME allow for an event being seen up to one frame after it falls due.
constexpr float FRAME = 1.0f / 60;

// One group holding a single sub-note with the same lane and start time, so a test can recognise a
// row by its first group's lane or time.
json Group(float start, int lane, bool mine = true, float length = 0.1f) {
    return {{"num", 1},
            {"note_id", lane},
            {"mustHitSection", mine},
            {"length", length},
            {"start_time", start},
            {"notes", json::array({{{"note_id", lane}, {"vol", 1}, {"start_time", start}}})}};
}

// A chart of segments, each a list of rows, each row a list of groups.
json Chart(const std::vector<std::vector<json>>& segments, int numNote = 100, int bpm = 120) {
    // Each row is pushed as one nested array, which keeps the row borders. Two groups in one row
    // are handed out together, while two rows with the same start time take two calls.
    json track = json::array();
    for (const auto& rows : segments) {
        json notes = json::array();
        for (const auto& row : rows) notes.push_back(row);
        track.push_back({{"speed", 1}, {"notes", notes}});
    }
    // The declared note count is independent of the rows actually listed. The bonus test relies on
    // this, declaring 400 notes with a single row.
    return {{"songName", "Test"}, {"num_note", numNote}, {"bpm", bpm}, {"track_1", track}};
}

// Tests of the rows call getNextNotes with times of their own and need no audio file. Tests of the
// song itself write a track, go through StartSong and let harness steps move the clocks.
class MusicControllerTest : public ::testing::Test {
protected:
    // The loopback device goes in before the controller is created, so the controller has no
    // chance to meet another audio device first.
    MusicControllerTest() {
        GameConfig::ResetToDefaults();
        engine::InstallLoopbackAudio(h);
        host = engine::GameObject::Create("Game")->AddComponent<FakeHost>();
        mc = engine::GameObject::Create("MusicController")->AddComponent<MusicController>();
    }
    // Time scale and config are global and would leak into the next test; the revival test leaves
    // the scale at 0. This body runs before the harness member is destroyed.
    ~MusicControllerTest() override {
        engine::Time::SetTimeScale(1);
        GameConfig::ResetToDefaults();
    }

    // A start and end of 0 mean no play window: the song begins at the start of the track and ends
    // shortly before the clip does.
    SongRef MakeSong(const std::string& id, bool hasData, float timeStart = 0, float timeEnd = 0) {
        auto s = std::make_shared<Song>(id, "", "Test", "Singer", false, false, hasData, false);
        s->timeStart = timeStart;
        s->timeEnd = timeEnd;
        return s;
    }
    // A downloaded chart: the persistent folder is looked in first.
    void WriteChart(const std::string& name, const json& chart) {
        // A failed ASSERT in a helper returns from the helper only. The test is marked as failed
        // but carries on without its chart.
        ASSERT_TRUE(engine::Files::WriteText(h.dataDir() + "/" + name + ".json", chart.dump()));
    }
    // A one-track song of `seconds` (WAV data: quick to make and to decode).
    void WriteAudio(const std::string& id, double seconds) {
        auto pcm = engine::MakeTone(seconds, 2, 44100, 440);
        // The name ends in .mp3 but the bytes are WAV, so these tests need a loader that goes by
        // content and not by extension.
        ASSERT_TRUE(engine::Files::WriteBytes(h.dataDir() + "/MusicData/" + id + ".mp3",
                                              engine::EncodeWav(pcm, 2, 44100)));
    }
    // Init and load the audio, and wait until it is ready.
    void StartSong(const SongRef& song) {
        mc->Init(song, host);
        mc->LoadMusic(song);
        // Waiting finishes the background load, and the step gives the controller a frame to react
        // to it. The number of rounds is fixed, so a song whose audio is missing also gets through
        // here.
        for (int i = 0; i < 3; ++i) {
            engine::AudioClip::WaitForPendingLoads();
            h.Step();
        }
    }
    std::vector<float> StartTimes(float until) {
        std::vector<float> out;
        // One call hands out at most one row, so rows due at the same moment come out on
        // successive frames.
        for (float t = 0; t <= until; t += FRAME)
            if (auto row = mc->getNextNotes(false, t)) out.push_back(row->front().start_time);
        return out;
    }

    // Declared first, so it is built before anything created in the constructor body and outlives
    // that body's counterpart. The two raw pointers below are not freed by the fixture.
    engine::Harness h;
    FakeHost* host = nullptr;
    MusicController* mc = nullptr;
};

TEST(MusicControllerRules, BeatsAreDueOnTheDelayedClockOncePerPeriod) {
    // 120 bpm with the default delays: every 0.5 s, 0.225 s after the beat; 300 bpm (a beat
    // shorter than the delay): every 0.2 s, none skipped.
    for (int bpm : {120, 300}) {
        const float period = MusicController::BeatPeriod(bpm);
        // The caller keeps the number of the next beat, and BeatDue moves it forward through the
        // reference. Starting a song over means setting it back to 0.
        int index = 0;
        std::vector<int> frames;
        for (int f = 0; f <= 180; ++f)
            if (MusicController::BeatDue(f * FRAME, 0.225f, period, index)) frames.push_back(f);
        ASSERT_FALSE(frames.empty());
        // 0.225 s is 13.5 frames, so frame 14 is the first one past it. Steps of 30 frames at 120
        // bpm and 12 at 300 bpm keep that half-frame margin, which keeps float rounding from
        // shifting a beat.
        EXPECT_EQ(frames[0], 14) << "the first frame past 0.225 s";
        for (size_t i = 1; i < frames.size(); ++i)
            EXPECT_EQ(frames[i] - frames[i - 1], static_cast<int>(std::lround(period * 60)))
                << bpm << " bpm, beat " << i;
    }
    int index = 0;
    // One true answer stands for both beats that are overdue at 1.0 s, those of 0.225 and 0.725,
    // so a stall doesn't cause a burst of ticks.
    EXPECT_TRUE(MusicController::BeatDue(1.0f, 0.225f, 0.5f, index)) << "after a stall";
    EXPECT_EQ(index, 2) << "beat 1 (due at 0.725) is passed, beat 2 (1.225) is still to come";
    // A tempo of 0 gives no beat, however far the clock has run.
    EXPECT_FALSE(MusicController::BeatDue(100, 0.225f, MusicController::BeatPeriod(0), index));
    // A chart's tempo can be any int: an hour into a song at 2^31 bpm the count stops at int's end.
    index = 0;
    // 3600 s at this tempo is about 129 billion beats, far beyond an int, so the count has to be
    // limited before it is converted.
    EXPECT_TRUE(MusicController::BeatDue(3600, 0, MusicController::BeatPeriod(2147483647), index));
    EXPECT_EQ(index, std::numeric_limits<int>::max());
}

TEST(MusicControllerRules, StarsEndsAndSlots) {
    struct Stars {
        float chartTime, total;
        int stars;
    } stars[] = {{-1, 100, 0},    {28.5f, 100, 0}, {29.5f, 100, 1}, {60, 100, 2},
                 {98.5f, 100, 3}, {5, 0, 0},       {5, -2, 0}};
    // One second is added to the chart time before dividing by the total: 28.5 of 100 counts as
    // 29.5 % and earns nothing, 29.5 counts as 30.5 % and earns a star. A total of zero or less
    // gives no stars.
    for (const auto& s : stars)
        EXPECT_EQ(MusicController::StarsByProgress(s.chartTime, s.total), s.stars)
            << s.chartTime << " of " << s.total;

    // Without an end time the song stops two frames and 0.1 s before the clip runs out, here at
    // about 9.867 s.
    EXPECT_FLOAT_EQ(MusicController::EndTime(0, 0, 10, FRAME), 10 - 2 * FRAME - 0.1f);
    EXPECT_FLOAT_EQ(MusicController::EndTime(2, 50, 60, FRAME), 50);
    // An end that isn't after the start makes an empty window, so it is ignored and the clip's
    // length decides.
    EXPECT_FLOAT_EQ(MusicController::EndTime(50, 50, 60, FRAME), 60 - 2 * FRAME - 0.1f);

    // Being 0.01 s late doesn't move the schedule: the next slot is 0.6 and not 0.61, so polling
    // delays don't add up.
    auto on = MusicController::NextSlot(0.4f, 0.41f, 0.2f);  // on schedule
    EXPECT_FLOAT_EQ(on.startTime, 0.4f);
    EXPECT_FLOAT_EQ(on.nextTime, 0.6f);
    // Far behind, the slot moves to the current time. Keeping 0.4 would make the slots from 0.6 to
    // 3.0 due at once.
    auto late = MusicController::NextSlot(0.4f, 3.0f, 0.2f);  // the clock ran ahead
    EXPECT_FLOAT_EQ(late.startTime, 3.0f);
    EXPECT_FLOAT_EQ(late.nextTime, 3.2f);
}

TEST_F(MusicControllerTest, RowsAreDueOnceAndStrictlyInFileOrder) {
    //  segment 0: rows at 2.0 (its second group at 9.0), 2.0, 3.0
    //  segment 1: rows at 1.0 (earlier, but later in the file), 5.0
    WriteChart("song", Chart({{json::array({Group(2.0f, 0), Group(9.0f, 1)}),
                               json::array({Group(2.0f, 2)}), json::array({Group(3.0f, 3)})},
                              {json::array({Group(1.0f, 1)}), json::array({Group(5.0f, 2)})}}));
    mc->Init(MakeSong("song", true), host);
    ASSERT_EQ(mc->levelData.listSegments.size(), 2u);

    // The first group's time decides for the whole row, so the group at 9.0 comes along at 2.0.
    // The row at 1.0 is overdue from the start but waits behind segment 0, and so appears on the
    // second call at 3.0.
    struct Call {
        float t;
        int lane;  // of the row's first group; -1: none
    } calls[] = {{1.99f, -1}, {2.0f, 0},  {2.0f, 2}, {2.5f, -1}, {3.0f, 3},
                 {3.0f, 1},   {4.0f, -1}, {5.0f, 2}, {5.0f, -1}, {100, -1}};
    auto run = [&] {
        for (const auto& c : calls) {
            auto row = mc->getNextNotes(false, c.t);
            if (c.lane < 0) {
                EXPECT_FALSE(row) << "at " << c.t;
            } else {
                ASSERT_TRUE(row) << "at " << c.t;
                EXPECT_EQ(row->front().note_id, c.lane) << "at " << c.t;
            }
        }
    };
    run();
    // One past the last segment marks the chart as used up. Further calls return nothing until
    // resetData.
    EXPECT_EQ(mc->currentSegmentIndex, 2);
    mc->resetData();
    EXPECT_EQ(mc->currentSegmentIndex, 0);
    run();  // every row once more, after the rewind only
}

TEST_F(MusicControllerTest, SegmentsWithoutRowsAndRowsWithoutNotesArePassedOver) {
    mc->Init(MakeSong("built", true), host);  // no such chart: an empty one
    auto row = [](float t, int lane) {
        NoteGroup g;
        g.note_id = lane;
        g.start_time = t;
        g.notes.emplace_back(lane, 1.0f, t, 0.1f);
        return NoteRow{g};
    };
    NoteGroup bare;  // a group without sub-notes
    auto segment = [](std::vector<NoteRow> rows) {
        SegmentData s;
        s.listNotes = std::move(rows);
        return s;
    };
    mc->levelData.listSegments = {segment({}),          segment({row(1, 0)}),
                                  segment({}),          segment({NoteRow{}, NoteRow{bare}}),
                                  segment({row(2, 3)}), segment({})};
    // The segments were replaced behind the controller's back, so its position is rewound to the
    // start of the new list.
    mc->resetData();
    EXPECT_EQ(StartTimes(10), (std::vector<float>{1, 2}));
    // The trailing empty segment is passed as well, and asking beyond the end of the chart is
    // harmless.
    EXPECT_FALSE(mc->getNextNotes(false, 20));
}

TEST_F(MusicControllerTest, TheChartOfTheDifficultyAndItsBonusRows) {
    // Init chooses the chart by this component's difficulty, so it has to exist, and the
    // difficulty be set, before Init is called.
    auto* level = engine::GameObject::Create("Level")->AddComponent<LevelController>();
    WriteChart("song", Chart({{json::array({Group(1, 0)})}}, 400));
    WriteChart("song-hard", Chart({{json::array({Group(1, 0)})}}, 8));
    mc->Init(MakeSong("song", true), host);
    EXPECT_EQ(mc->levelData.numNote, 400);
    EXPECT_EQ(mc->maxNoteBonus, 150);
    int bonus = 0;
    // About 1000 calls are made for 150 expected rows, so it is the bonus limit that ends them and
    // not the clock.
    for (float t = 0; t < 200; t += 0.2f)
        if (auto r = mc->getNextNotes(true, t)) {
            ++bonus;
            EXPECT_GE(r->size(), 2u);
            EXPECT_LE(r->size(), 4u);
            EXPECT_FLOAT_EQ(r->front().size_y, 1.6f);
        }
    EXPECT_EQ(bonus, 150);

    level->gameDifficultMode = LevelController::GameDifficultMode::hard;
    mc->Init(MakeSong("song", true), host);
    EXPECT_EQ(mc->levelData.numNote, 8);
    // The limit follows the note count of the chart in use: 400 notes allow 150 bonus rows, 8
    // allow 3. A song without chart data gets 7, despite its huge note count.
    EXPECT_EQ(mc->maxNoteBonus, 3);

    mc->Init(MakeSong("no-chart", false), host);
    EXPECT_EQ(mc->levelData.numNote, 999999);
    EXPECT_EQ(mc->maxNoteBonus, 7);
    EXPECT_EQ(mc->levelData.numberNoteStar3, 600);
}

TEST_F(MusicControllerTest, MadeUpRowsAtSpeedEightAreSpacedByTheirHeight) {
    // A fixed seed makes the random rows, and so the share of long ones checked below, the same on
    // each run.
    engine::Random::InitState(7);
    mc->Init(MakeSong("free", false), host);
    std::vector<NoteRow> rows;
    for (float t = 0; t <= 60; t += FRAME)
        if (auto r = mc->getNextNotes(false, t)) rows.push_back(*r);
    ASSERT_GT(rows.size(), 100u);
    int longRows = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const NoteRow& r = rows[i];
        const float size = r.front().size_y;
        // Short tiles are 1.6 high and long ones two, three or four times that. The limit lies
        // just above 1.6 to leave room for rounding.
        const bool isLong = size > 1.7f;
        longRows += isLong;
        if (isLong) {
            EXPECT_EQ(r.size(), 1u);
            EXPECT_TRUE(std::fabs(size - 3.2f) < 1e-4f || std::fabs(size - 4.8f) < 1e-4f ||
                        std::fabs(size - 6.4f) < 1e-4f)
                << size;
        } else {
            EXPECT_FLOAT_EQ(size, 1.6f);
            EXPECT_TRUE(r.size() == 1u || r.size() == 2u);
        }
        std::vector<bool> used(4, false);
        for (const NoteGroup& g : r) {
            // These bounds must be asserted before the lane is used as an index: a negative lane
            // cast to size_t would reach far outside the vector.
            ASSERT_GE(g.note_id, 0);
            ASSERT_LE(g.note_id, 3);
            EXPECT_FALSE(used[static_cast<size_t>(g.note_id)]) << "one lane per group";
            used[static_cast<size_t>(g.note_id)] = true;
            EXPECT_TRUE(g.mustHitSection) << "the player's";
            EXPECT_EQ(g.num, isLong ? 2 : 1);
            EXPECT_FLOAT_EQ(g.length, size / 8);
            ASSERT_EQ(g.notes.size(), 1u);
            EXPECT_EQ(g.notes[0].id, -1);
        }
        // The next row comes one tile height of chart time later: 0.2 s after a short row,
        // 0.4, 0.6 or 0.8 s after a long one.
        if (i + 1 < rows.size()) {
            // Rows carry their scheduled slot time, not the time of the call. With call times the
            // gaps could be off by up to a frame, about 0.017 s, far more than this tolerance.
            EXPECT_NEAR(rows[i + 1].front().start_time - r.front().start_time, size / 8, 1e-3f);
        }
    }
    const float share = static_cast<float>(longRows) / static_cast<float>(rows.size());
    EXPECT_GT(share, 0.2f);
    EXPECT_LT(share, 0.4f);

    // A stall: the clock jumps 5 s ahead; one row now, then the schedule goes on from there.
    auto afterStall = mc->getNextNotes(false, 70);
    ASSERT_TRUE(afterStall);
    EXPECT_FLOAT_EQ(afterStall->front().start_time, 70);
    // The schedule restarted at 70, and the shortest tile takes 0.2 s, so nothing is due before
    // 70.2.
    EXPECT_FALSE(mc->getNextNotes(false, 70 + FRAME)) << "no burst of rows at one place";
}

TEST_F(MusicControllerTest, MadeUpRowsStayThePlayersWhenTheSidesAreSwapped) {
    auto* level = engine::GameObject::Create("Level")->AddComponent<LevelController>();
    level->isSwapCharacter = true;  // the spawner gives a group to the player when they differ
    mc->Init(MakeSong("free", false), host);
    auto row = mc->getNextNotes(false, 0);
    ASSERT_TRUE(row);
    // With the sides swapped, the player's groups are the ones marked false. A generator that kept
    // writing true would hand its rows to the opponent.
    for (const NoteGroup& g : *row) EXPECT_FALSE(g.mustHitSection);
}

TEST_F(MusicControllerTest, RevivalFastForwardsThroughTheRowsAlreadyPlayed) {
    WriteChart("song", Chart({{json::array({Group(1, 0)}), json::array({Group(2, 1), Group(2, 2)}),
                               json::array({Group(3, 3)})}}));
    mc->Init(MakeSong("song", true), host);
    h.Step();
    // The result counts groups and not rows: one from the row at 1 and two from the row at 2. The
    // row at 3 is still ahead and isn't counted.
    EXPECT_EQ(mc->resetDataForRevival(2.5f), 3);
    EXPECT_TRUE(mc->CanStartGame());
    EXPECT_FALSE(mc->getNextNotes(false, 2.5f));
    EXPECT_TRUE(mc->getNextNotes(false, 3.0f));

    engine::Time::SetTimeScale(0);  // a paused frame has no duration
    h.Step();
    ASSERT_EQ(engine::Time::deltaTime(), 0.0f);
    // A fast-forward that advanced by the frame's duration would loop forever here. The equal
    // result also shows that the call rewinds by itself, since the row at 3 had already been
    // handed out.
    EXPECT_EQ(mc->resetDataForRevival(2.5f), 3) << "still ends";
}

TEST_F(MusicControllerTest, LoadedAudioStartsTheSongAtItsPlayStart) {
    WriteAudio("song", 3.0);
    StartSong(MakeSong("song", false, 0.5f));
    EXPECT_EQ(host->startGameCalls, std::vector<int>{1});
    EXPECT_TRUE(mc->CanStartGame() && mc->CanGenerateNextNote());
    EXPECT_FLOAT_EQ(mc->musicPlayer->GetTime(), 0.5f);
    // Chart time counts from the play start, so track second 0.5 is chart time 0, and a 3 s clip
    // leaves 2.5 s to play.
    EXPECT_FLOAT_EQ(mc->GetCurrentTimePlay(), 0);
    EXPECT_FLOAT_EQ(mc->totalTimePlay, 2.5f);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Info, "SongAudioLoadFinished"));

    // The argument is chart time, so the play start is added: 1.0 becomes track second 1.5.
    mc->SetTimePlayMusic(1.0f);
    EXPECT_FLOAT_EQ(mc->musicPlayer->GetTime(), 1.5f);
    EXPECT_EQ(mc->GetGameStarByNotePass(0), 2);  // (1 + 1) / 2.5: 80 %
}

TEST_F(MusicControllerTest, MissingAudioLeavesTheSongWaiting) {
    StartSong(MakeSong("silent", false));
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Info, "SongAudioLoadError"));
    // The host isn't told to start when loading fails, so the attempt doesn't run without its
    // music.
    EXPECT_TRUE(host->startGameCalls.empty());
    EXPECT_FALSE(mc->CanStartGame());
}

TEST_F(MusicControllerTest, TheSongEndsAtItsEndTimeOrNearTheEndOfTheClip) {
    struct Case {
        // The song's end time is a position on the track and isn't counted from the play start: a
        // window of 0.5 to 2.0 stops at 2.0.
        float timeStart, timeEnd, end;  // end: track seconds
    } cases[] = {{0, 0, 3 - 2 * FRAME - 0.1f}, {0.5f, 2.0f, 2.0f}};
    WriteAudio("song", 3.0);
    for (const auto& c : cases) {
        StartSong(MakeSong("song", false, c.timeStart, c.timeEnd));
        mc->PlayMusic();
        float stoppedAt = -1, rowsStopAt = -1;
        // 400 frames are about 6.7 s, more than twice the clip. If the end is missed, stoppedAt
        // stays at -1 and the checks below fail instead of the loop hanging.
        for (int f = 0; f < 400 && stoppedAt < 0; ++f) {
            h.Step();
            // Read before CheckEndSong, which pauses the track once the end is reached.
            const float pos = mc->musicPlayer->GetTime();
            const bool ended = mc->CheckEndSong();
            if (rowsStopAt < 0 && !mc->CanGenerateNextNote()) rowsStopAt = pos;
            if (ended) stoppedAt = pos;
        }
        EXPECT_GE(stoppedAt, c.end - 1e-4f);
        EXPECT_LE(stoppedAt, c.end + FRAME + 1e-4f);
        // New rows stop one second before the song does, at about 1.867 s in the first case and
        // 1.0 s in the second.
        EXPECT_GT(rowsStopAt, c.end - 1);
        EXPECT_LT(rowsStopAt, c.end - 1 + FRAME + 1e-4f);
        h.Step(10);
        EXPECT_FLOAT_EQ(mc->musicPlayer->GetTime(), stoppedAt) << "paused at the end";
    }
}

TEST_F(MusicControllerTest, BeatsFollowTheTrackEveryHalfSecondAt120Bpm) {
    WriteChart("song", Chart({{json::array({Group(1, 0)})}}, 10, 120));
    WriteAudio("song", 4.0);
    StartSong(MakeSong("song", true));
    std::vector<float> heard;  // track positions of the beats
    mc->AddBPMTick([&](int bpm) {
        EXPECT_EQ(bpm, 120);
        const float pos = mc->musicPlayer->GetTime();
        // Beats can also come from the scene clock while the track stands still. This drops them
        // without losing a real one, as the first track beat is heard after 0.225 s.
        if (pos >= 0.1f) heard.push_back(pos);
    });
    mc->PlayMusic();
    h.StepSeconds(3.3);
    // The seventh beat is due at 3.225 s, within the 3.3 s played, and the eighth only at 3.725 s.
    ASSERT_EQ(heard.size(), 7u);  // 0.225 s after 0, 0.5, ... 3.0
    for (size_t k = 0; k < heard.size(); ++k) {
        const float late = heard[k] - 0.5f * static_cast<float>(k);
        EXPECT_GT(late, 0.225f) << "beat " << k;
        EXPECT_LE(late, 0.225f + FRAME + 1e-4f) << "beat " << k;
    }
}

TEST_F(MusicControllerTest, BeatsFollowTheSceneClockBeforeTheAudioMoves) {
    WriteChart("song", Chart({{json::array({Group(1, 0)})}}, 10, 120));
    mc->Init(MakeSong("song", true), host);
    std::vector<float> at;
    mc->AddBPMTick([&](int) { at.push_back(engine::Time::timeSinceLevelLoad()); });
    h.StepSeconds(2.05);
    // No audio is loaded, so the scene clock drives the beats: 0.225, 0.725, 1.225 and 1.725 s
    // fall within the 2.05 s, and the next would be at 2.225.
    ASSERT_EQ(at.size(), 4u);
    for (size_t k = 0; k < at.size(); ++k) {
        const float late = at[k] - 0.5f * static_cast<float>(k);
        EXPECT_GT(late, 0.225f);
        EXPECT_LE(late, 0.225f + FRAME + 1e-4f);
    }
    EXPECT_TRUE(mc->onBPMTick.Count() == 1u);
}

TEST_F(MusicControllerTest, NoTempoNoBeat) {
    WriteAudio("free", 3.0);
    StartSong(MakeSong("free", false));  // songs without chart data have bpm 0
    int beats = 0;
    mc->AddBPMTick([&](int) { ++beats; });
    // The first second runs on the scene clock and the next two on the track, so both sources are
    // shown to stay silent.
    h.StepSeconds(1);
    mc->PlayMusic();
    h.StepSeconds(2);
    EXPECT_EQ(beats, 0);
}

TEST_F(MusicControllerTest, TheBeatEndsASingersMissTint) {
    WriteChart("song", Chart({{json::array({Group(1, 0)})}}, 10, 120));
    mc->Init(MakeSong("song", true), host);
    Character* singer = MakeSinger("Bim", 1.6f);
    h.Step();
    mc->AddBPMTick([singer](int bpm) { singer->Tick(bpm); });
    h.StepSeconds(0.3);  // the first beat went by
    // The miss has to come after the beat at 0.225 s, or that beat would already clear the tint.
    // The next wait ends near 0.62 s, still before the beat at 0.725.
    singer->MissNote(1);
    EXPECT_EQ(singer->spriteRenderer->color, singer->colorChangeWhenMiss);
    h.StepSeconds(0.3);
    EXPECT_EQ(singer->spriteRenderer->color, singer->colorChangeWhenMiss) << "until the beat";
    h.StepSeconds(0.2);  // the beat at 0.5 s, heard at 0.725
    EXPECT_EQ(singer->spriteRenderer->color, engine::Color::White());
    // A beat lasts 0.5 s at 120 bpm, so a 1 s idle must play twice as fast to fit into it.
    EXPECT_FLOAT_EQ(singer->animator->GetFloat("IdleSpeed"), 2) << "a 1 s idle at 120 bpm";
}

}  // namespace
}  // namespace brindle::test
