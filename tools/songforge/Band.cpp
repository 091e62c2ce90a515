// The backing band: the score's instrument notes and drum hits played by FluidSynth on Debian's
// General MIDI soundfont, rendered in one pass at 44.1 kHz. Same score, same bytes: FluidSynth
// renders without dither or randomness, one synthesizer per song, on the calling thread.
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

#include "tools/songforge/Synth.h"

namespace songforge {
namespace {

// Where fluid-soundfont-gm installs its soundfont.
constexpr const char* SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
constexpr int DRUM_CHANNEL = 9;

// The General MIDI program of each instrument, its channel volume and reverb send (0..127).
struct Voice {
    int program, volume, reverb;
};
Voice VoiceOf(Instrument i) {
    switch (i) {
        case Instrument::EPiano:
            return {4, 96, 40};  // Electric Piano 1
        case Instrument::Pluck:
            return {24, 104, 45};  // Nylon guitar
        case Instrument::Pad:
            return {89, 72, 70};  // Warm pad
        case Instrument::Strings:
            return {48, 74, 70};  // String ensemble
        case Instrument::Organ:
            return {17, 78, 40};  // Percussive organ
        case Instrument::PowerChord:
            return {29, 82, 25};  // Overdriven guitar
        case Instrument::ChipArp:
            return {80, 66, 20};  // Square lead
        case Instrument::SuperSaw:
            return {81, 66, 45};  // Saw lead
        case Instrument::Bell:
            return {11, 92, 60};  // Vibraphone
        case Instrument::BassFinger:
            return {33, 112, 5};  // Finger bass
        case Instrument::BassSynth:
            return {38, 100, 5};  // Synth bass 1
        case Instrument::BassSub:
            return {39, 106, 5};  // Synth bass 2
        case Instrument::BassChip:
            return {80, 84, 5};
        case Instrument::LeadSquare:
            return {80, 80, 30};
        case Instrument::LeadPulse:
            return {81, 80, 30};
        case Instrument::LeadFlute:
            return {73, 96, 50};
        case Instrument::LeadBell:
            return {11, 96, 50};
    }
    return {0, 90, 30};
}

int DrumKey(Drum d) {
    switch (d) {
        case Drum::Kick:
            return 36;
        case Drum::Snare:
            return 38;
        case Drum::Clap:
            return 39;
        case Drum::HatClosed:
            return 42;
        case Drum::HatOpen:
            return 46;
        case Drum::Crash:
            return 49;
        case Drum::Rim:
            return 37;
        case Drum::TomHigh:
            return 50;
        case Drum::TomLow:
            return 45;
        case Drum::Shaker:
        case Drum::Count:
            break;
    }
    return 70;  // maracas
}

// The soundfont's drum kit for a style.
int KitOf(const std::string& style) {
    if (style == "rock") return 16;                       // Power
    if (style == "dance") return 24;                      // Electronic
    if (style == "chip") return 25;                       // TR-808
    if (style == "ballad" || style == "lofi") return 40;  // Brush
    if (style == "funk") return 8;                        // Room
    return 0;                                             // Standard
}

struct Event {
    int64_t at;  // sample
    bool on;
    int channel, key, velocity;
};

using Settings = std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)>;
using Synthesizer = std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)>;

Settings BandSettings() {
    Settings settings(new_fluid_settings(), &delete_fluid_settings);
    fluid_settings_setnum(settings.get(), "synth.sample-rate", SAMPLE_RATE);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.polyphony", 256);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.6);
    // A short room.
    fluid_settings_setnum(settings.get(), "synth.reverb.room-size", 0.35);
    fluid_settings_setnum(settings.get(), "synth.reverb.damp", 0.45);
    fluid_settings_setnum(settings.get(), "synth.reverb.width", 0.8);
    fluid_settings_setnum(settings.get(), "synth.reverb.level", 0.7);
    return settings;
}

}  // namespace

void InitBand() {
    // FluidSynth fills its shared conversion tables when the first synthesizer is made, and keeps
    // a loaded soundfont's samples for later loads of the same file: both happen here, on one
    // thread, and the first synthesizer stays so its samples do. Songs rendered on several
    // threads then come out as they do on one.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    static Settings settings = BandSettings();
    static Synthesizer keep(new_fluid_synth(settings.get()), &delete_fluid_synth);
    if (keep) fluid_synth_sfload(keep.get(), SOUNDFONT, 1);
}

void RenderBand(const Score& score, uint64_t seed, Stereo& out) {
    Settings settings = BandSettings();
    Synthesizer synth(new_fluid_synth(settings.get()), &delete_fluid_synth);
    if (!synth || fluid_synth_sfload(synth.get(), SOUNDFONT, 1) < 0)
        throw std::runtime_error(std::string("cannot load the soundfont ") + SOUNDFONT +
                                 " (scripts/install-deps installs fluid-soundfont-gm)");

    // One channel per instrument and side of the stereo image (left, middle, right).
    std::map<std::pair<Instrument, int>, int> channels;
    int nextChannel = 0;
    std::vector<Event> events;
    for (const Note& n : score.notes) {
        const int side = n.pan < -0.2f ? -1 : n.pan > 0.2f ? 1 : 0;
        auto [it, fresh] = channels.try_emplace({n.inst, side}, nextChannel);
        if (fresh) {
            if (nextChannel == DRUM_CHANNEL) it->second = ++nextChannel;
            if (nextChannel > 15) throw std::runtime_error("the band has no channel left");
            ++nextChannel;
            const Voice v = VoiceOf(n.inst);
            const int ch = it->second;
            fluid_synth_program_change(synth.get(), ch, v.program);
            fluid_synth_cc(synth.get(), ch, 7, v.volume);
            fluid_synth_cc(synth.get(), ch, 10, 64 + 36 * side);
            fluid_synth_cc(synth.get(), ch, 91, v.reverb);
        }
        const int velocity = std::clamp(static_cast<int>(std::lround(n.velocity * 127)), 1, 127);
        events.push_back({n.onset, true, it->second, n.midi, velocity});
        events.push_back({n.onset + std::max<int64_t>(1, n.length), false, it->second, n.midi, 0});
    }
    fluid_synth_program_change(synth.get(), DRUM_CHANNEL, KitOf(score.style));
    fluid_synth_cc(synth.get(), DRUM_CHANNEL, 7, 110);
    fluid_synth_cc(synth.get(), DRUM_CHANNEL, 91, 30);
    for (const DrumHit& h : score.drums) {
        const int velocity = std::clamp(static_cast<int>(std::lround(h.velocity * 127)), 1, 127);
        events.push_back({h.onset, true, DRUM_CHANNEL, DrumKey(h.kind), velocity});
        events.push_back({h.onset + SAMPLE_RATE / 10, false, DRUM_CHANNEL, DrumKey(h.kind), 0});
    }
    // Releases before attacks at the same sample, so a repeated key sounds again.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.at != b.at ? a.at < b.at : (!a.on && b.on);
    });

    const int64_t n = static_cast<int64_t>(out.size());
    std::vector<float> l(static_cast<size_t>(n), 0.f), r(static_cast<size_t>(n), 0.f);
    size_t next = 0;
    for (int64_t t = 0; t < n;) {
        while (next < events.size() && events[next].at <= t) {
            const Event& e = events[next++];
            if (e.on)
                fluid_synth_noteon(synth.get(), e.channel, e.key, e.velocity);
            else
                fluid_synth_noteoff(synth.get(), e.channel, e.key);
        }
        int64_t until = next < events.size() ? std::min(events[next].at, n) : n;
        until = std::clamp<int64_t>(until, t + 1, t + 4096);
        fluid_synth_write_float(synth.get(), static_cast<int>(until - t), l.data(),
                                static_cast<int>(t), 1, r.data(), static_cast<int>(t), 1);
        t = until;
    }
    for (size_t i = 0; i < out.size(); ++i) out.l[i] += l[i], out.r[i] += r[i];
    if (score.vinylCrackle) AddVinylCrackle(seed, out);
}

}  // namespace songforge
