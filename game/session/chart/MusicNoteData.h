#pragma once
// MusicNoteData: one sub-note of a note group. The sub-notes of a group mark where along a
// long tile the singer sings (sizeY world units up from the tile's bottom edge).
namespace brindle {

class MusicNoteData {
public:
    float startTime = 0;      // seconds of chart time; set to the group's start when spawned
    int id = 0;               // sub-note id
    float vol = 0;            // volume, 0..1
    float noteLength = 0;     // seconds
    int offsetTime = 0;       // extra notes only; 0 for the sub-notes of `notes`
    float sizeY = 0;          // world units from the tile's bottom edge
    bool isGenerate = false;  // on the first sub-note of a row's first group: row handed out
    bool isPlayed = false;    // a held long tile has passed this sub-note

    MusicNoteData() = default;
    MusicNoteData(int id, float vol, float startTime, float length);
    MusicNoteData(int id, float vol, float startTime, float length, int offsetTime);
    MusicNoteData(int id, float vol, float startTime, float length, int offsetTime, float size);

    void reset() { isGenerate = isPlayed = false; }
    float getVolume() const { return vol; }
    // One debug line with id, start, length, volume and position.
    void log() const;
};

}  // namespace brindle
