#pragma once
// Renders a composed score: the instruments and drums into the instrumental mix, the sung line
// into the voice track (or, for songs without one, the lead instrument into the single mix).
#include "tools/songforge/Dsp.h"
#include "tools/songforge/Score.h"

namespace songforge {

// Instruments, drums and reverb of the backing; adds into `out` (sized to the song).
void RenderBacking(const Score& score, uint64_t seed, Stereo& out);
// The melody line: sung (voice track) or played by the lead instruments.
void RenderMelody(const Score& score, const SongPlan& plan, Stereo& out);

// One instrument note into a buffer (also used for the game's short sounds).
void RenderNote(const Note& note, Stereo& dry, Stereo& send, uint64_t seed);
// One drum hit with the song's kit.
enum class Kit { Acoustic, Electronic, Chip };
void RenderDrumHit(const DrumHit& hit, Kit kit, Stereo& out, uint64_t seed);

}  // namespace songforge
