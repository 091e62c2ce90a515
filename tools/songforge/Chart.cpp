#include "tools/songforge/Chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

namespace songforge {
namespace {

// The loader's table, in its order.
const std::pair<const char*, const char*> SHORT_KEYS[] = {
    {"a1", "singer"},     {"b1", "start_time"},  {"c1", "min_length"},
    {"d1", "max_length"}, {"e1", "num_note"},    {"f1", "mustHitSection"},
    {"g1", "track_1"},    {"h1", "note_id"},     {"i1", "sub_size_y"},
    {"k1", "size_y"},     {"l1", "extra_notes"}, {"n1", "length"},
    {"o1", "notes"},      {"p1", "num"},
};

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    if (s == "-0.000000" || s == "-0.0000" || s == "-0") s.erase(0, 1);
    return s;
}

std::string Quote(const std::string& s) {
    // Names are checked to hold no quote or backslash; control characters are escaped anyway.
    std::string o = "\"";
    for (unsigned char c : s) {
        if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            o += buf;
        } else {
            o += static_cast<char>(c);
        }
    }
    return o + "\"";
}

}  // namespace

const char* DifficultyName(int d) {
    return d == EASY ? "easy" : d == HARD ? "hard" : "normal";
}

std::string ChartPath(const std::string& fileId, int d) {
    return "Level/" + fileId + (d == NORMAL ? "" : std::string("-") + DifficultyName(d)) + ".json";
}

std::string ExpandShortKeys(std::string text) {
    for (const auto& [shortKey, longKey] : SHORT_KEYS) {
        std::string out;
        size_t pos = 0;
        while (true) {
            const size_t hit = text.find(shortKey, pos);
            if (hit == std::string::npos) break;
            out.append(text, pos, hit - pos);
            out += longKey;
            pos = hit + 2;
        }
        out.append(text, pos, std::string::npos);
        text = std::move(out);
    }
    return text;
}

bool ContainsShortKey(const std::string& text) {
    for (const auto& entry : SHORT_KEYS)
        if (text.find(entry.first) != std::string::npos) return true;
    return false;
}

double TargetTapRate(int d, int week) {
    if (week <= 0) {
        static const double tutorial[3] = {0.7, 1.1, 1.6};
        return tutorial[d];
    }
    const double x = (std::clamp(week, 1, 7) - 1) / 6.0;
    static const double lo[3] = {1.0, 1.6, 2.3}, hi[3] = {1.45, 2.4, 4.0};
    return lo[d] + (hi[d] - lo[d]) * x;
}

bool ChartableDrum(const DrumHit& hit) {
    return (hit.kind == Drum::Kick || hit.kind == Drum::Snare || hit.kind == Drum::Clap) &&
           hit.velocity >= 0.7f;
}

namespace {

// An onset a tile may be placed on, with what the chart needs to know about it.
struct Cue {
    int64_t onset;
    Onset kind;
    int turn;
    int midi;         // sung cues; drums: -1 kick, -2 snare or clap
    double span;      // seconds a hold could follow (sung cues)
    double priority;  // higher is taken first
};

// 0..4: how strong the onset's place in the bar is (4 the downbeat, 0 an off-16th).
int MetricStrength(const Score& score, int64_t onset) {
    const double step = static_cast<double>(onset) * score.bpm / (15.0 * SAMPLE_RATE);
    const long s = std::lround(step);
    if (std::fabs(step - static_cast<double>(s)) > 0.2) return 0;
    return s % 16 == 0 ? 4 : s % 8 == 0 ? 3 : s % 4 == 0 ? 2 : s % 2 == 0 ? 1 : 0;
}

// The lane a cue asks for, before the lanes that are taken are looked at.
int LaneFor(const Cue& cue, const std::set<int>& pitches, int lastTurn, int lastLane,
            int lastMidi) {
    if (cue.kind == Onset::Drum) {
        // Kicks to the left hand, snares to the right, never twice in one lane in a row.
        const int a = cue.midi == -1 ? 0 : 3, b = cue.midi == -1 ? 1 : 2;
        return lastLane == a ? b : a;
    }
    // From the note's place among the pitches its phrase uses.
    const int rank = static_cast<int>(std::distance(pitches.begin(), pitches.find(cue.midi)));
    const int count = static_cast<int>(pitches.size());
    int lane =
        count > 1 ? static_cast<int>(std::lround(3.0 * rank / (count - 1))) : 1 + (cue.turn % 2);
    // A step in pitch within a phrase always moves the lane the same way.
    const bool sameTurn = cue.turn == lastTurn && lastLane >= 0 && lastMidi >= 0;
    if (sameTurn && cue.midi != lastMidi && lane == lastLane)
        lane = std::clamp(lane + (cue.midi > lastMidi ? 1 : -1), 0, 3);
    if (sameTurn && cue.midi > lastMidi && lane < lastLane) lane = std::min(3, lastLane + 1);
    if (sameTurn && cue.midi < lastMidi && lane > lastLane) lane = std::max(0, lastLane - 1);
    return lane;
}

}  // namespace

Chart BuildChart(const Score& score, const SongPlan& plan, int d) {
    Chart chart;
    chart.difficulty = d;
    chart.tileSpeed = DEFAULT_BOX_SPEED * plan.SpeedFactor(d);
    const double speed = chart.tileSpeed;
    const double sr = SAMPLE_RATE;
    const double minGap[3] = {0.3, 0.17, 0.11};  // seconds between any two tiles
    // Singing worth a hold: longer than a beat (quarter notes stay taps), longer still on easy.
    const double beat = 60.0 / score.bpm;
    const double holdMin[3] = {std::max(0.45, 1.5 * beat), std::max(0.4, 1.3 * beat),
                               std::max(0.4, 1.3 * beat)};
    const double sameLane = (DEFAULT_BOX_SIZE + 0.8) / speed;  // tiles of one lane never touch
    const double first = 1.0, lastEnd = plan.PlayEnd() - plan.timeStart - 1.6;
    const double rate = TargetTapRate(d, plan.week);

    // Span of each note: to the end of its syllable (easy, normal) or of its own pitch (hard).
    const auto& sung = score.sung;
    std::vector<int64_t> syllableEnd(sung.size());
    for (size_t i = sung.size(); i-- > 0;) {
        size_t next = i + 1;
        while (next < sung.size() && (sung[next].harmony || sung[next].singer != sung[i].singer))
            ++next;
        const bool lastOfSyllable =
            next >= sung.size() || sung[next].syllableStart || sung[next].turn != sung[i].turn;
        syllableEnd[i] = lastOfSyllable ? sung[i].onset + sung[i].length : syllableEnd[next];
    }
    // Pitches of each turn, for the lane of a note within its phrase.
    std::map<int, std::set<int>> turnPitches;
    for (const auto& n : sung)
        if (!n.harmony) turnPitches[n.turn].insert(n.midi);

    // The cues of every turn, and how many tiles each turn gets.
    std::vector<std::vector<Cue>> cues(score.turns.size());
    for (size_t i = 0; i < sung.size(); ++i) {
        const SungNote& n = sung[i];
        if (n.harmony) continue;
        if (d == EASY && !n.syllableStart) continue;
        const double span =
            static_cast<double>((d == HARD ? n.onset + n.length : syllableEnd[i]) - n.onset) / sr;
        const int strength = MetricStrength(score, n.onset);
        double priority = n.syllableStart ? 80 : 45;
        if (n.strong || n.phraseEnd) priority += 15;
        if (span >= holdMin[d]) priority += 10;
        priority += 3 * strength;
        cues[static_cast<size_t>(n.turn)].push_back(
            {n.onset, n.syllableStart ? Onset::Syllable : Onset::Pitch, n.turn, n.midi, span,
             priority});
    }
    if (d != EASY) {
        // Drums fill a turn only after its singer has started, and not in the breath after
        // the last note: the tiles stay with the phrase.
        for (size_t t = 0; t < score.turns.size(); ++t) {
            if (cues[t].empty()) continue;
            int64_t firstSung = INT64_MAX, lastSung = 0;
            for (const Cue& c : cues[t]) {
                firstSung = std::min(firstSung, c.onset);
                lastSung = std::max(lastSung, c.onset);
            }
            for (const DrumHit& h : score.drums) {
                if (h.onset < firstSung || h.onset > lastSung || !ChartableDrum(h) || !h.heard)
                    continue;
                const int strength = MetricStrength(score, h.onset);
                cues[t].push_back({h.onset, Onset::Drum, static_cast<int>(t),
                                   h.kind == Drum::Kick ? -1 : -2, 0.0,
                                   20.0 + 3 * strength + (h.kind == Drum::Kick ? 0 : 2)});
            }
        }
    }

    struct Pick {
        Cue cue;
        bool hold;
        double length;
    };
    int lastTurn = -1, lastLane = -1, lastMidi = -1;
    double laneFree[4] = {-1e9, -1e9, -1e9, -1e9};
    double lastTime = -1e9;
    int laneRun[4] = {0, 0, 0, 0};  // rows in a row that used the lane, each soon after the last
    size_t lastChordBar = SIZE_MAX;
    double owed[2] = {0, 0};  // taps each side is behind (or ahead of) its rate so far

    for (size_t t = 0; t < score.turns.size(); ++t) {
        const Turn& turn = score.turns[t];
        auto& list = cues[t];
        if (list.empty()) continue;
        // Pick the cues: the most important first, as many as the rate asks, none too close.
        const double seconds = static_cast<double>(turn.end - turn.start) / sr;
        double& debt = owed[turn.singer == PLAYER ? 1 : 0];
        debt += rate * seconds;
        const size_t want = static_cast<size_t>(std::max(1.0, std::round(debt)));
        std::stable_sort(list.begin(), list.end(), [](const Cue& a, const Cue& b) {
            return a.priority != b.priority ? a.priority > b.priority : a.onset < b.onset;
        });
        std::vector<Pick> picks;
        for (const Cue& c : list) {
            if (picks.size() >= want) break;
            const double time = static_cast<double>(c.onset) / sr - plan.timeStart;
            if (time < first || time + std::max(c.span, 0.0) > lastEnd) continue;
            bool fits = true;
            bool coversOther = false;
            const double holdLen = c.span - 0.08;
            const bool canHold = c.kind != Onset::Drum && c.span >= holdMin[d] &&
                                 holdLen * speed >= LONG_NOTE_SIZE + 0.2;
            for (const Pick& p : picks) {
                const double pt = static_cast<double>(p.cue.onset) / sr - plan.timeStart;
                if (std::fabs(pt - time) < minGap[d] - 1e-9) fits = false;
                // Nothing starts under a hold, but on hard the drums and the run of the voice
                // go on in the other lanes.
                if (p.hold && time > pt && time < pt + p.length + 0.1 &&
                    !(d == HARD && c.kind != Onset::Syllable))
                    fits = false;
                if (canHold && pt > time && pt < time + holdLen + 0.1) coversOther = true;
            }
            if (!fits) continue;
            const bool hold = canHold && !coversOther;
            picks.push_back(
                {c, hold, hold ? std::round(holdLen * 1000) / 1000 : SHORT_NOTE_LENGTH});
        }
        std::sort(picks.begin(), picks.end(),
                  [](const Pick& a, const Pick& b) { return a.cue.onset < b.cue.onset; });

        // Lanes, and on hard the chords, in time order.
        for (size_t k = 0; k < picks.size(); ++k) {
            const Pick& p = picks[k];
            const Cue& cue = p.cue;
            ChartNote c{};
            c.time = std::round((static_cast<double>(cue.onset) / sr - plan.timeStart) * 1e6) / 1e6;
            c.onsetSample = cue.onset;
            c.player = turn.singer == PLAYER;
            c.turn = cue.turn;
            c.midi = cue.midi;
            c.kind = cue.kind;
            c.hold = p.hold;
            c.length = p.length;
            const int lane0 = LaneFor(cue, turnPitches[cue.turn], lastTurn, lastLane, lastMidi);
            // Never onto a tile still in that lane, and no more than three quick taps in one
            // lane.
            const bool quick = c.time - lastTime < JACK_GAP;
            auto usable = [&](int l) {
                return laneFree[l] <= c.time && !(quick && laneRun[l] >= 3);
            };
            int lane = -1;
            for (int delta : {0, 1, -1, 2, -2, 3, -3}) {
                const int l = lane0 + delta;
                if (l >= 0 && l < 4 && usable(l)) {
                    lane = l;
                    break;
                }
            }
            if (lane < 0) continue;
            c.lane = lane;
            laneFree[lane] = c.time + (c.hold ? c.length : 0) + sameLane;
            chart.notes.push_back(c);
            debt -= 1;

            // Hard: two lanes at once on the downbeats the voice sings, standing apart from
            // the tiles around them, and never while a hold is down.
            int partner = -1;
            const double next =
                k + 1 < picks.size()
                    ? static_cast<double>(picks[k + 1].cue.onset) / sr - plan.timeStart
                    : 1e9;
            const size_t bar = static_cast<size_t>(
                std::llround(static_cast<double>(cue.onset) * score.bpm / (60.0 * sr)) / 4);
            if (d == HARD && cue.kind == Onset::Syllable && MetricStrength(score, cue.onset) == 4 &&
                bar != lastChordBar && c.time - lastTime >= 0.2 && next - c.time >= 0.2) {
                bool holdDown = false;
                for (int l = 0; l < 4; ++l)
                    if (l != lane && laneFree[l] - sameLane > c.time) holdDown = true;
                for (int l : {3 - lane, lane >= 2 ? 0 : 3, lane >= 2 ? 1 : 2})
                    if (!holdDown && partner < 0 && l != lane && usable(l)) partner = l;
                if (partner >= 0) {
                    ChartNote twin = c;
                    twin.lane = partner;
                    twin.hold = false;
                    twin.length = SHORT_NOTE_LENGTH;
                    twin.chord = true;
                    laneFree[partner] = c.time + sameLane;
                    chart.notes.push_back(twin);
                    lastChordBar = bar;
                    debt -= 1;
                }
            }
            for (int l = 0; l < 4; ++l)
                laneRun[l] = l == lane || l == partner ? (quick ? laneRun[l] : 0) + 1 : 0;
            lastTime = c.time;
            lastTurn = cue.turn;
            lastLane = lane;
            lastMidi = cue.kind == Onset::Drum ? -1 : cue.midi;
        }
        // A turn that could not give what it owed does not make the next one denser.
        debt = std::clamp(debt, -3.0, 2.0);
    }

    // One segment per turn, alternating opponent and player like the duet; turns of one singer
    // that meet (the other's turn had no tile) share a segment.
    for (size_t i = 0; i < chart.notes.size();) {
        size_t j = i;
        while (j < chart.notes.size() && chart.notes[j].player == chart.notes[i].player) ++j;
        const Turn& firstTurn = score.turns[static_cast<size_t>(chart.notes[i].turn)];
        const Turn& endTurn = score.turns[static_cast<size_t>(chart.notes[j - 1].turn)];
        ChartSegment seg;
        seg.player = chart.notes[i].player;
        seg.startMs =
            static_cast<int64_t>(std::lround((firstTurn.start / sr - plan.timeStart) * 1000));
        seg.endMs = static_cast<int64_t>(std::lround((endTurn.end / sr - plan.timeStart) * 1000));
        seg.first = i;
        seg.count = j - i;
        chart.segments.push_back(seg);
        i = j;
    }

    // Star thresholds from what the player's tiles score when every one is hit as GOOD.
    double good = 0;
    for (const auto& c : chart.notes) {
        if (!c.player) continue;
        good += c.hold ? std::ceil(c.length * speed / DEFAULT_BOX_SIZE) + 2 + d : 3 + d;
    }
    chart.star1 = static_cast<int>(std::lround(good * 0.3));
    chart.star2 = static_cast<int>(std::lround(good * 0.6));
    chart.star3 = static_cast<int>(std::lround(good));
    return chart;
}

std::string ChartToJson(const Chart& chart, const SongPlan& plan, const Score& score) {
    const double speed = chart.tileSpeed;
    const double beat = 60.0 / score.bpm;
    int minMs = 1 << 30, maxMs = 0;
    for (const auto& c : chart.notes) {
        const int ms = static_cast<int>(std::lround(c.length * 1000));
        minMs = std::min(minMs, ms);
        maxMs = std::max(maxMs, ms);
    }
    if (chart.notes.empty()) minMs = 0;
    std::string o;
    o += "{\"a1\":" + Quote(plan.singer) + ",\"songName\":" + Quote(plan.songName);
    o += ",\"bpm\":" + std::to_string(score.bpm) + ",\"e1\":" + std::to_string(chart.notes.size());
    o += ",\"c1\":" + std::to_string(minMs) + ",\"d1\":" + std::to_string(maxMs) +
         ",\"speed_offset\":0";
    o += ",\"score_star_1\":" + std::to_string(chart.star1) +
         ",\"score_star_2\":" + std::to_string(chart.star2) +
         ",\"score_star_3\":" + std::to_string(chart.star3);
    o += ",\"g1\":[\n";
    for (size_t s = 0; s < chart.segments.size(); ++s) {
        const ChartSegment& seg = chart.segments[s];
        o += " {\"b1\":" + std::to_string(seg.startMs) +
             ",\"end_time\":" + std::to_string(seg.endMs) +
             ",\"speed\":1,\"offset_time\":0,\"segment_name\":" + std::to_string(s) + ",\"o1\":[\n";
        for (size_t k = 0; k < seg.count; ++k) {
            const ChartNote& c = chart.notes[seg.first + k];
            const double height = std::max(c.length * speed, static_cast<double>(DEFAULT_BOX_SIZE));
            // Sub-notes along a hold, one per beat, placed in world units from the tile's foot.
            std::string subs = "{\"h1\":" + std::to_string(c.lane) +
                               ",\"vol\":1,\"b1\":" + Fixed(c.time, 6) +
                               ",\"n1\":" + Fixed(c.length, 3) + ",\"i1\":0}";
            if (c.hold)
                for (double b = beat; b < c.length - 0.05; b += beat)
                    subs += ",{\"h1\":" + std::to_string(c.lane) +
                            ",\"vol\":1,\"b1\":" + Fixed(c.time + b, 6) +
                            ",\"n1\":" + Fixed(c.length - b, 3) + ",\"i1\":" + Fixed(b * speed, 3) +
                            "}";
            // The second tile of a chord joins the row of the first.
            const bool joinsNext = k + 1 < seg.count && chart.notes[seg.first + k + 1].chord;
            o += std::string(c.chord ? "," : "  [") + "{\"p1\":" + (c.hold ? "2" : "1") +
                 ",\"h1\":" + std::to_string(c.lane) +
                 ",\"f1\":" + (seg.player ? "true" : "false") + ",\"n1\":" + Fixed(c.length, 3) +
                 ",\"k1\":" + Fixed(height, 3) + ",\"b1\":" + Fixed(c.time, 6) + ",\"o1\":[" +
                 subs + "],\"l1\":[]}";
            if (!joinsNext) o += std::string("]") + (k + 1 < seg.count ? ",\n" : "\n");
        }
        o += " ]}" + std::string(s + 1 < chart.segments.size() ? ",\n" : "\n");
    }
    o += "]}\n";
    return o;
}

ChartFigures MeasureChart(const LoadedChart& c, float tileSpeed) {
    ChartFigures f;
    for (size_t s = 0; s < c.segments; ++s)
        if (c.segmentPlayer[s])
            f.playerSeconds += (c.segmentEndMs[s] - c.segmentStartMs[s]) / 1000.0;
    std::vector<double> gaps;
    int laneRun[4] = {0, 0, 0, 0};
    double lastRow = -1e9;
    size_t lastSegment = SIZE_MAX;
    for (const auto& row : c.rows) {
        int playerGroups = 0;
        bool lanes[4] = {false, false, false, false};
        for (const auto& g : row) {
            ++f.tiles;
            const bool hold = g.length * tileSpeed >= LONG_NOTE_SIZE;
            f.holds += hold;
            if (!g.mustHit) continue;
            ++playerGroups;
            ++f.playerTaps;
            f.playerHolds += hold;
            if (g.noteId >= 0) lanes[g.noteId % 4] = true;
        }
        if (!playerGroups) continue;
        f.chords += playerGroups >= 2;
        const double t = row.front().start;
        const bool quick = t - lastRow < JACK_GAP;
        for (int l = 0; l < 4; ++l) {
            laneRun[l] = lanes[l] ? (quick ? laneRun[l] : 0) + 1 : 0;
            f.longestJack = std::max(f.longestJack, laneRun[l]);
        }
        if (row.front().segment == lastSegment) gaps.push_back((t - lastRow) * 1000.0);
        lastRow = t;
        lastSegment = row.front().segment;
    }
    f.tapRate = f.playerSeconds > 0 ? f.playerTaps / f.playerSeconds : 0;
    if (!gaps.empty()) {
        std::sort(gaps.begin(), gaps.end());
        auto at = [&](double q) {
            return gaps[static_cast<size_t>(std::lround(q * static_cast<double>(gaps.size() - 1)))];
        };
        f.gapMs[0] = gaps.front(), f.gapMs[1] = at(0.1), f.gapMs[2] = at(0.5), f.gapMs[3] = at(0.9);
    }
    return f;
}

LoadedChart LoadChartText(const std::string& text) {
    using nlohmann::json;
    json root;
    try {
        root = json::parse(ExpandShortKeys(text));
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("not valid JSON after key expansion: ") + e.what());
    }
    LoadedChart c;
    auto num = [](const json& j, const char* k) {
        return j.contains(k) ? j[k].get<double>() : 0.0;
    };
    c.songName = root.value("songName", "");
    c.singer = root.value("singer", "");
    c.bpm = root.value("bpm", 0);
    c.numNote = root.value("num_note", 0);
    c.star1 = root.value("score_star_1", 0);
    c.star2 = root.value("score_star_2", 0);
    c.star3 = root.value("score_star_3", 0);
    if (!root.contains("track_1") || !root["track_1"].is_array())
        throw std::runtime_error("no track_1");
    for (const auto& seg : root["track_1"]) {
        ++c.segments;
        c.segmentStartMs.push_back(seg.value("start_time", 0.0));
        c.segmentEndMs.push_back(seg.value("end_time", 0.0));
        c.segmentFirstRow.push_back(c.rows.size());
        bool first = true;
        for (const auto& row : seg.at("notes")) {
            std::vector<LoadedChart::Group> groups;
            for (const auto& g : row) {
                LoadedChart::Group gr{num(g, "start_time"),
                                      num(g, "length"),
                                      g.value("note_id", -1),
                                      g.value("mustHitSection", false),
                                      g.contains("notes") ? g["notes"].size() : 0,
                                      c.segments - 1};
                if (first) c.segmentPlayer.push_back(gr.mustHit), first = false;
                groups.push_back(gr);
            }
            c.rows.push_back(std::move(groups));
        }
    }
    return c;
}

}  // namespace songforge
