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

Chart BuildChart(const Score& score, const SongPlan& plan, int d) {
    Chart chart;
    chart.difficulty = d;
    chart.tileSpeed = DEFAULT_BOX_SPEED * plan.SpeedFactor(d);
    const double speed = chart.tileSpeed;
    const double sr = SAMPLE_RATE;
    const double minGap[3] = {0.34, 0.19, 0.12};  // seconds between any two tiles
    // Singing worth a hold: longer than a beat (quarter notes stay taps), longer still on easy.
    const double beat = 60.0 / score.bpm;
    const double holdMin[3] = {std::max(0.6, 1.8 * beat), std::max(0.45, 1.3 * beat),
                               std::max(0.45, 1.3 * beat)};
    const double sameLane = (DEFAULT_BOX_SIZE + 0.8) / speed;  // tiles of one lane never touch
    const double first = 1.0, lastEnd = plan.PlayEnd() - plan.timeStart - 1.6;

    // Span of each note: to the end of its syllable (easy, normal) or of its own pitch (hard).
    const auto& sung = score.sung;
    std::vector<int64_t> syllableEnd(sung.size());
    for (size_t i = sung.size(); i-- > 0;) {
        const bool lastOfSyllable = i + 1 == sung.size() || sung[i + 1].syllableStart ||
                                    sung[i + 1].singer != sung[i].singer;
        syllableEnd[i] = lastOfSyllable ? sung[i].onset + sung[i].length : syllableEnd[i + 1];
    }
    // Pitches of each turn, for the lane of a note within its phrase.
    std::map<int, std::set<int>> turnPitches;
    for (const auto& n : sung) turnPitches[n.turn].insert(n.midi);

    double lastTime = -1e9;
    int lastTurn = -1, lastLane = -1, lastMidi = -1;
    double laneFree[4] = {-1e9, -1e9, -1e9, -1e9};
    for (size_t i = 0; i < sung.size(); ++i) {
        const SungNote& n = sung[i];
        if (d != HARD && !n.syllableStart) continue;
        const double span =
            static_cast<double>((d == HARD ? n.onset + n.length : syllableEnd[i]) - n.onset) / sr;
        if (d == EASY && !(n.strong || n.phraseEnd || span >= 0.5)) continue;
        const double t = static_cast<double>(n.onset) / sr - plan.timeStart;
        if (t < first || t + span > lastEnd) continue;
        if (t - lastTime < minGap[d]) continue;
        if (!chart.notes.empty() && chart.notes.back().hold &&
            t < chart.notes.back().time + chart.notes.back().length + 0.1)
            continue;

        ChartNote c{};
        c.time = std::round(t * 1e6) / 1e6;
        c.onsetSample = n.onset;
        c.player = n.singer == PLAYER;
        c.turn = n.turn;
        c.midi = n.midi;
        const double holdLen = span - 0.08;
        c.hold = span >= holdMin[d] && holdLen * speed >= LONG_NOTE_SIZE + 0.2;
        c.length = c.hold ? std::round(holdLen * 1000) / 1000 : SHORT_NOTE_LENGTH;

        // Lane from the note's place among the pitches its phrase uses.
        const auto& pitches = turnPitches[n.turn];
        const int rank = static_cast<int>(std::distance(pitches.begin(), pitches.find(n.midi)));
        const int count = static_cast<int>(pitches.size());
        int lane =
            count > 1 ? static_cast<int>(std::lround(3.0 * rank / (count - 1))) : 1 + (n.turn % 2);
        // A step in pitch within a phrase always moves the lane the same way.
        if (n.turn == lastTurn && lastLane >= 0 && n.midi != lastMidi && lane == lastLane)
            lane = std::clamp(lane + (n.midi > lastMidi ? 1 : -1), 0, 3);
        if (n.turn == lastTurn && lastLane >= 0 && n.midi > lastMidi && lane < lastLane)
            lane = std::min(3, lastLane + 1);
        if (n.turn == lastTurn && lastLane >= 0 && n.midi < lastMidi && lane > lastLane)
            lane = std::max(0, lastLane - 1);
        // Never onto a tile still in that lane: try the nearest free lanes.
        if (laneFree[lane] > c.time) {
            int best = -1;
            for (int delta : {1, -1, 2, -2, 3, -3}) {
                const int l = lane + delta;
                if (l >= 0 && l < 4 && laneFree[l] <= c.time) {
                    best = l;
                    break;
                }
            }
            if (best < 0) continue;
            lane = best;
        }
        c.lane = lane;
        laneFree[lane] = c.time + (c.hold ? c.length : 0) + sameLane;
        chart.notes.push_back(c);
        lastTime = c.time;
        lastTurn = n.turn;
        lastLane = lane;
        lastMidi = n.midi;
    }

    // One segment per turn, alternating opponent and player like the duet; turns of one singer
    // that meet (the other's turn had no tile) share a segment.
    for (size_t i = 0; i < chart.notes.size();) {
        size_t j = i;
        while (j < chart.notes.size() && chart.notes[j].player == chart.notes[i].player) ++j;
        const Turn& firstTurn = score.turns[static_cast<size_t>(chart.notes[i].turn)];
        const Turn& lastTurn = score.turns[static_cast<size_t>(chart.notes[j - 1].turn)];
        ChartSegment seg;
        seg.player = chart.notes[i].player;
        seg.startMs =
            static_cast<int64_t>(std::lround((firstTurn.start / sr - plan.timeStart) * 1000));
        seg.endMs = static_cast<int64_t>(std::lround((lastTurn.end / sr - plan.timeStart) * 1000));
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
            o += "  [{\"p1\":" + std::string(c.hold ? "2" : "1") +
                 ",\"h1\":" + std::to_string(c.lane) +
                 ",\"f1\":" + (seg.player ? "true" : "false") + ",\"n1\":" + Fixed(c.length, 3) +
                 ",\"k1\":" + Fixed(height, 3) + ",\"b1\":" + Fixed(c.time, 6) + ",\"o1\":[" +
                 subs + "],\"l1\":[]}]" + (k + 1 < seg.count ? ",\n" : "\n");
        }
        o += " ]}" + std::string(s + 1 < chart.segments.size() ? ",\n" : "\n");
    }
    o += "]}\n";
    return o;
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
        bool first = true;
        for (const auto& row : seg.at("notes")) {
            std::vector<LoadedChart::Group> groups;
            for (const auto& g : row) {
                LoadedChart::Group gr{num(g, "start_time"), num(g, "length"),
                                      g.value("note_id", -1), g.value("mustHitSection", false),
                                      g.contains("notes") ? g["notes"].size() : 0};
                if (first) c.segmentPlayer.push_back(gr.mustHit), first = false;
                groups.push_back(gr);
            }
            c.rows.push_back(std::move(groups));
        }
    }
    return c;
}

}  // namespace songforge
