/*
 * Stores a sub-note's values exactly as given, without range checks, and can write them to the log
 * as one line.
 */
#include "game/session/chart/MusicNoteData.h"

#include "engine/core/Log.h"

namespace brindle {

// Members not passed in keep their in-class defaults: offsetTime and sizeY stay 0, isGenerate and
// isPlayed false.
MusicNoteData::MusicNoteData(int id_, float vol_, float startTime_, float length)
    : startTime(startTime_), id(id_), vol(vol_), noteLength(length) {}

MusicNoteData::MusicNoteData(int id_, float vol_, float startTime_, float length, int offset)
    : startTime(startTime_), id(id_), vol(vol_), noteLength(length), offsetTime(offset) {}

MusicNoteData::MusicNoteData(int id_, float vol_, float startTime_, float length, int offset,
                             float size)
    : startTime(startTime_),
      id(id_),
      vol(vol_),
      noteLength(length),
      offsetTime(offset),
      sizeY(size) {}

void MusicNoteData::log() const {
    // offsetTime is not printed, so extra notes look like ordinary ones here.
    engine::Log::Infof("note :: {} - startTime :: {} - noteLength :: {} - vol :: {} - sizeY :: {}",
                       id, startTime, noteLength, vol, sizeY);
}

}  // namespace brindle
