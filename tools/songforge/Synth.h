#pragma once
// Renders a composed score: the instruments and drums into the instrumental mix, the sung line
// into the voice track (or, for songs without one, the lead instrument into the single mix).
#include "tools/songforge/Dsp.h"
#include "tools/songforge/Score.h"

namespace songforge {

// Instruments, drums and reverb of the backing with songforge's own synthesizers; adds into
// `out` (sized to the song). The game's sounds use it; the songs use RenderBand.
void RenderBacking(const Score& score, uint64_t seed, Stereo& out);
// The backing played by a General MIDI band (FluidSynth and Debian's GM soundfont) with a short
// room, into `out`. Throws std::runtime_error when the soundfont cannot be loaded.
void RenderBand(const Score& score, uint64_t seed, Stereo& out);
// Set-up of the band that is not safe to race (InitAudioLibraries calls it).
void InitBand();
// The worn record under the lofi songs.
void AddVinylCrackle(uint64_t seed, Stereo& out);
// The melody line: sung (voice track) or played by the lead instruments.
void RenderMelody(const Score& score, const SongPlan& plan, Stereo& out);

// One instrument note into a buffer (also used for the game's short sounds).
void RenderNote(const Note& note, Stereo& dry, Stereo& send, uint64_t seed);
// One drum hit with the song's kit.
enum class Kit { Acoustic, Electronic, Chip };
void RenderDrumHit(const DrumHit& hit, Kit kit, Stereo& out, uint64_t seed);

}  // namespace songforge
