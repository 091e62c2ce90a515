/*
 * Measures how far the tiles are from the music as they cross the tap line, once by the chart
 * clock and once by the sound that was mixed. AfterStep, subscribed to the running session,
 * interpolates the crossing of a player tile, stores its chart error and, while output is
 * captured, queues a Crossing. LateUpdate takes new output into heard_, with a Mark tying sample
 * counts to game time, then resolves the crossings whose sound has arrived. Positions in marks_
 * count all frames rendered, not from the front of heard_, so they stay valid when old samples are
 * dropped.
 */
#include "game/session/gameplay/SyncReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "game/progress/GameConfig.h"
#include "game/session/chart/MusicController.h"
#include "game/session/gameplay/GameController.h"
#include "game/session/music/MusicPlayer.h"

namespace brindle {

// The object outlives scene loads, so the errors and peaks add up over all sessions of the run.
SyncReport* SyncReport::Install() {
    auto* go = engine::GameObject::Create("SyncReport");
    engine::DontDestroyOnLoad(go);
    return go->AddComponent<SyncReport>();
}

namespace {

constexpr int PATTERN_SAMPLES = 2048;     // of the song from the note's onset, ~46 ms
constexpr double SEARCH_SECONDS = 0.025;  // either side of the crossing
constexpr double KEEP_SECONDS = 2.0;      // of what was heard

double RmsOf(const std::vector<double>& v) {
    if (v.empty()) return 0;
    double sum = 0;
    for (double e : v) sum += e * e;
    return std::sqrt(sum / static_cast<double>(v.size()));
}

double MaxAbsOf(const std::vector<double>& v) {
    double m = 0;
    for (double e : v) m = std::max(m, std::fabs(e));
    return m;
}

// The song's samples from `first` on, both tracks summed to mono; empty past the end.
std::vector<float> SongPattern(const engine::AudioClip* main, const engine::AudioClip* voice,
                               int64_t first) {
    // Stays silent until a track is added. `any` tells a stretch that is really silent from one
    // that no track could supply.
    std::vector<float> out(PATTERN_SAMPLES, 0.0f);
    bool any = false;
    for (const engine::AudioClip* clip : {main, voice}) {
        if (!clip || !clip->loaded()) continue;
        const auto pcm = clip->data();
        const int ch = clip->channels();
        // The whole pattern must fit in the clip. A track that is too short is skipped on its own,
        // and the other one still counts.
        if (first < 0 || first + PATTERN_SAMPLES > clip->samples()) continue;
        for (int i = 0; i < PATTERN_SAMPLES; ++i) {
            float sum = 0;
            for (int c = 0; c < ch; ++c)
                sum += static_cast<float>(pcm[size_t((first + i) * ch + c)]) / 32768.0f;
            // Channels are averaged but tracks are added, so main and voice keep the balance
            // between them.
            out[size_t(i)] += sum / static_cast<float>(ch);
        }
        any = true;
    }
    if (!any) out.clear();
    return out;
}

}  // namespace

double SyncReport::Rms() const {
    return RmsOf(errors);
}

double SyncReport::MaxAbs() const {
    return MaxAbsOf(errors);
}

double SyncReport::HeardRms() const {
    return RmsOf(heardErrors);
}

double SyncReport::HeardMaxAbs() const {
    return MaxAbsOf(heardErrors);
}

std::optional<int64_t> SyncReport::FindInHeard(std::span<const float> heard,
                                               std::span<const float> pattern, int64_t expected,
                                               int64_t maxLag) {
    // `expected` is an index into `heard`, not a count of all frames mixed. Both ends of the
    // search must fit, so a crossing whose early side has already been dropped gives nullopt
    // rather than a match over a shortened range.
    const auto n = static_cast<int64_t>(pattern.size());
    const int64_t from = expected - maxLag, to = expected + maxLag;
    if (n == 0 || from < 0 || to + n > static_cast<int64_t>(heard.size())) return std::nullopt;
    double patternEnergy = 0;
    for (float p : pattern) patternEnergy += double(p) * p;
    if (patternEnergy < 1e-9) return std::nullopt;
    // The heard stretch's energy slides with the lag.
    double energy = 0;
    for (int64_t i = from; i < from + n; ++i) energy += double(heard[size_t(i)]) * heard[size_t(i)];
    double best = 0;
    std::optional<int64_t> at;
    for (int64_t lag = from; lag <= to; ++lag) {
        // One step of the lag drops the sample on the left and takes in the one on the right,
        // which saves summing n squares again. The clamp keeps rounding from pushing the energy
        // below 0 before the square root.
        if (lag > from) {
            const double out = heard[size_t(lag - 1)], in = heard[size_t(lag + n - 1)];
            energy = std::max(0.0, energy - out * out + in * in);
        }
        if (energy < 1e-9) continue;
        float dot = 0;
        const float* h = heard.data() + lag;
        for (int64_t i = 0; i < n; ++i) dot += h[i] * pattern[size_t(i)];
        // Dividing by both energies makes the score independent of volume: the same sound at half
        // level still scores 1. Since `best` starts at 0, an inverted match is not taken, and of
        // equal scores the earliest lag wins.
        const double score = double(dot) / std::sqrt(energy * patternEnergy);
        if (score > best) {
            best = score;
            at = lag;
        }
    }
    if (best < 0.3) return std::nullopt;  // nothing of the song there
    return at;
}

void SyncReport::Listen() {
    engine::AudioSystem* sys = engine::AudioSystem::Current();
    if (!sys || !sys->isLoopback()) return;
    // Capture starts on the first frame that finds a loopback device. heardStart_ takes the frames
    // rendered so far, so that index 0 of heard_ has its place in the device's own count.
    if (!listening_) {
        sys->SetOutputCapture(true);
        listening_ = true;
        frequency_ = sys->frequency();
        heardStart_ = sys->renderedFrames();
    }
    const std::vector<float> mixed = sys->TakeCapturedOutput();  // stereo
    for (size_t i = 0; i + 1 < mixed.size(); i += 2)
        heard_.push_back(0.5f * (mixed[i] + mixed[i + 1]));
    const int64_t end = heardStart_ + static_cast<int64_t>(heard_.size());
    // A frame that mixed nothing adds no mark. Two marks with the same end would give one sample
    // two times.
    if (marks_.empty() || marks_.back().end != end)
        marks_.push_back({end, engine::Time::unscaledTimeAsDouble()});
    const auto keep = static_cast<size_t>(KEEP_SECONDS * frequency_);
    // heardStart_ moves with each sample dropped, so heardStart_ + heard_.size() remains the end
    // of what was mixed. At 44100 Hz, 88200 samples are kept.
    while (heard_.size() > keep) {
        heard_.pop_front();
        ++heardStart_;
    }
    while (marks_.size() > 2 && marks_[1].end <= heardStart_) marks_.pop_front();
}

// Needs at least one mark, which MatchCrossings checks first. Counts back from the mark's end:
// with a mark of end 44100 at 5.000 s and 44100 Hz, sample 43659 is 441 samples earlier, so it was
// heard at 4.990 s.
double SyncReport::HeardAt(int64_t index) const {
    // The frame that mixed a sample ends when its last sample is heard.
    auto it = std::lower_bound(marks_.begin(), marks_.end(), index + 1,
                               [](const Mark& m, int64_t i) { return m.end < i; });
    if (it == marks_.end()) it = std::prev(marks_.end());
    return it->time - static_cast<double>(it->end - index) / frequency_;
}

void SyncReport::MatchCrossings() {
    if (!listening_ || marks_.empty() || frequency_ <= 0) return;
    const double heardUpTo = marks_.back().time;
    const double pattern = static_cast<double>(PATTERN_SAMPLES) / frequency_;
    const auto maxLag = static_cast<int64_t>(SEARCH_SECONDS * frequency_);
    std::vector<float> window;
    for (auto it = crossings_.begin(); it != crossings_.end();) {
        const Crossing& c = *it;
        // The latest match may start 25 ms after the crossing and runs for the whole pattern. At
        // 44100 Hz that is about 71 ms, so a crossing at 10.000 s waits for a mark at 10.071 s or
        // later.
        if (c.gameTime + SEARCH_SECONDS + pattern > heardUpTo) {
            ++it;
            continue;  // not all heard yet
        }
        // The crossing holds its clips weakly, so a song that was unloaded meanwhile leaves
        // nothing to compare and the crossing goes uncounted.
        auto main = c.main.lock(), voice = c.voice.lock();
        const engine::AudioClip* any = main ? main.get() : voice.get();
        // Samples are compared one to one, without resampling, so the clip must have the device's
        // rate.
        if (any && any->frequency() == frequency_ && !marks_.empty()) {
            const std::vector<float> song =
                SongPattern(main.get(), voice.get(), std::llround(c.clipSeconds * frequency_));
            // The heard sample at the crossing, from the frame that mixed it.
            auto mark = std::lower_bound(marks_.begin(), marks_.end(), c.gameTime,
                                         [](const Mark& m, double t) { return m.time < t; });
            if (!song.empty() && mark != marks_.end()) {
                // Counts back from the end of the first frame at or after the crossing: a mark of
                // end 441000 at 10.010 s puts a crossing at 10.000 s on sample 440559, at 44100
                // Hz.
                const int64_t expected =
                    mark->end - std::llround((mark->time - c.gameTime) * frequency_);
                // heard_ is a deque and not contiguous, while FindInHeard needs a span, hence the
                // copy.
                window.assign(heard_.begin(), heard_.end());
                if (auto found = FindInHeard(window, song, expected - heardStart_, maxLag))
                    heardErrors.push_back(c.gameTime - HeardAt(*found + heardStart_) - c.offset);
            }
        }
        // Erased whether or not a match was found: the sound has been heard in full, so a later
        // try would gain nothing.
        it = crossings_.erase(it);
    }
}

int64_t SyncReport::PeakMemoryBytes() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // Six characters is the length of "VmHWM:". stoll skips the blanks after it and stops at
        // the unit, so "VmHWM: 2048 kB" gives 2097152 bytes.
        if (line.rfind("VmHWM:", 0) != 0) continue;
        return std::stoll(line.substr(6)) * 1024;  // written in kB
    }
    return 0;
}

namespace {

constexpr double MB = 1024.0 * 1024.0;  // the figures are MiB

double Mb(int64_t bytes) {
    return static_cast<double>(bytes) / MB;
}

}  // namespace

std::string SyncReport::Summary() const {
    return fmt::format(
        "sync: {} tiles, rms {:.3f} ms, max {:.3f} ms; against the sound: {} tiles, rms {:.3f} "
        "ms, max {:.3f} ms; memory: peak {:.1f} MB, song audio {:.1f} MB, textures {:.1f} MB",
        errors.size(), Rms() * 1000, MaxAbs() * 1000, heardErrors.size(), HeardRms() * 1000,
        HeardMaxAbs() * 1000, Mb(PeakMemoryBytes()), Mb(peakPcmBytes), Mb(peakTextureBytes));
}

std::string SyncReport::MemoryNow() {
    using engine::Texture;
    return fmt::format(
        "memory: peak {:.1f} MB, song audio {:.1f} MB, textures {:.1f} MB (pixels {:.1f} MB, "
        "renderer {:.1f} MB, {} pictures)",
        Mb(PeakMemoryBytes()), Mb(engine::AudioClip::LoadedBytes()),
        Mb(Texture::SurfaceBytes() + Texture::GpuBytes()), Mb(Texture::SurfaceBytes()),
        Mb(Texture::GpuBytes()), Texture::LiveCount());
}

void SyncReport::LateUpdate() {
    // Listen goes first so that MatchCrossings sees this frame's samples and mark.
    Listen();
    MatchCrossings();
    peakPcmBytes = std::max(peakPcmBytes, engine::AudioClip::LoadedBytes());
    peakTextureBytes =
        std::max(peakTextureBytes, engine::Texture::SurfaceBytes() + engine::Texture::GpuBytes());
    GameController* gc = GameController::THIS.get();
    if (!gc || gc == session_.get()) return;
    // The subscription moves to the new session. last_ is cleared with it, or a tile id used again
    // would be compared with a height from the session before.
    if (auto* old = session_.get()) old->onAfterStep.Unsubscribe(token_);
    session_ = gc;
    last_.clear();
    token_ = gc->onAfterStep.Subscribe([this] { AfterStep(); });
}

void SyncReport::AfterStep() {
    GameController* gc = session_.get();
    if (!gc || !gc->musicStarted() || !gc->musicController) return;
    // The chart time the player hears: the song as heard, less the player's audio offset (with
    // none, the song's own clock).
    const double t = gc->sessionClock().player().Seconds();
    const double now = engine::Time::unscaledTimeAsDouble();
    MusicPlayer* player = gc->musicController->musicPlayer.get();
    const double timeStart =
        gc->musicController->currentSong ? gc->musicController->currentSong->timeStart : 0.0;
    const float line = gc->tapLineHeight();
    const double delay = static_cast<double>(GameConfig::DELAY_TIME_PLAY_MUSIC) +
                         static_cast<double>(GameConfig::DELAY_TIME_CUSTOM_DEFAULT);
    for (BoxBase* tile : gc->TilesInUse()) {
        if (tile->isOpponent || tile->listNotes.empty()) continue;
        const float y = tile->worldHeight();
        auto it = last_.find(tile->boxID);
        // Only a fall from above the line to on or below it counts, so a tile resting on the line
        // is not counted again. It also makes p.y - y positive, so the division below is sound. A
        // tile seen for the first time has no earlier height and is only recorded.
        if (it != last_.end() && it->second.y > line && y <= line) {
            const Last& p = it->second;
            // The share of the step done at the line: from height 1.2 to 0.7 with the line at 1.0,
            // k is 0.4, so times of 10.000 and 10.020 s give a crossing at 10.008 s.
            const double k = (p.y - line) / static_cast<double>(p.y - y);
            const double crossed = p.t + (t - p.t) * k;
            const double meant = tile->listNotes.front().startTime + delay;
            // Positive when the tile reached the line late.
            errors.push_back(crossed - meant);
            if (listening_ && player) {
                Crossing c;
                // The same k is applied to unscaled game time, the clock the marks use, because
                // chart time can't be compared with them.
                c.gameTime = p.game + (now - p.game) * k;
                c.clipSeconds = meant + timeStart;
                c.offset = gc->sessionClock().offset();
                if (auto* s = player->audioSource.get()) c.main = s->clip();
                if (auto* s = player->audioSource2.get()) c.voice = s->clip();
                crossings_.push_back(std::move(c));
            }
        }
        last_[tile->boxID] = {y, t, now};
    }
}

}  // namespace brindle
