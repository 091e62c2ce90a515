/*
 * Composes one fixed plan on a second thread and on the calling thread at the same time, so state
 * shared between builds can show up as a difference, then compares the two file lists entry by
 * entry.
 */
#include "tools/songforge/Selftest.h"

#include <cstdio>
#include <thread>

#include "tools/songforge/Forge.h"

namespace songforge {

SongPlan SelftestSong() {
    SongPlan s;
    s.id = "selftest";
    s.songName = "Thử";
    s.singer = "Máy";
    s.tempo = 128;
    s.key = "A minor";
    ParseKey(s.key, s.tonic, s.minor);
    s.style = "pop";
    // The plan is filled by hand, not parsed, so the 60..110 s limit that ParseSong puts on length
    // does not apply here.
    s.length = 30;
    s.seed = 4242;
    s.opponentVoice = VoiceType::Tenor;
    s.playerVoice = VoiceType::Soprano;
    s.verseLyrics = {"Thử một hai ba, hát vang lên nào"};
    s.chorusLyrics = {"Ngày mai trời xanh, nắng vàng tươi sáng",
                      "Chúng ta cùng ca, khắp phố phường"};
    return s;
}

int RunSelftest() {
    const SongPlan plan = SelftestSong();
    BuiltSong a, b;
    std::thread other([&] { b = BuildSong(plan); });
    a = BuildSong(plan);
    other.join();
    // Sizes must match first: the loop below indexes b with a's count.
    if (a.files.size() != b.files.size()) {
        std::fprintf(stderr, "songforge: selftest: different file lists\n");
        return 1;
    }
    size_t bytes = 0;
    for (size_t i = 0; i < a.files.size(); ++i) {
        if (a.files[i].path != b.files[i].path || a.files[i].bytes != b.files[i].bytes) {
            std::fprintf(stderr, "songforge: selftest: %s differs between two builds\n",
                         a.files[i].path.c_str());
            return 1;
        }
        bytes += a.files[i].bytes.size();
    }
    std::printf("songforge: selftest: %zu files, %zu bytes, identical in two builds\n",
                a.files.size(), bytes);
    return 0;
}

}  // namespace songforge
