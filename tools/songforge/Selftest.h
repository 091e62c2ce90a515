#pragma once
// The determinism check: one short song composed twice in memory, on two threads at once, must
// give the same bytes.
#include "tools/songforge/SongPlan.h"

namespace songforge {

SongPlan SelftestSong();  // a 30 s song that exercises melody, ornaments, holds and both singers
int RunSelftest();        // 0 when both builds are identical

}  // namespace songforge
