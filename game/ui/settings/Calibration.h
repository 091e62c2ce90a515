#pragma once
// Calibration: the arithmetic of the timing calibration, no scene needed. A click track of
// CLICKS clicks, INTERVAL apart from LEAD_IN into the track; each tap (the heard position of
// the track at the tap's moment, seconds) is matched to its nearest click, one tap per click.
// The first WARM_UP taps are the player finding the beat and do not count; the median of the
// rest is the suggested offset (positive: the taps came late, the sound reaches the player
// late), robust to the odd stray tap; the spread is the median absolute deviation scaled to a
// standard deviation (× 1.4826), so it reads like "± one sigma" of a steady hand.
#include <vector>

namespace brindle {

class Calibration {
public:
    static constexpr int CLICKS = 20;
    static constexpr double INTERVAL = 0.6;  // seconds: 100 beats a minute
    static constexpr double LEAD_IN = 1.0;   // seconds of silence before the first click
    static constexpr int WARM_UP = 4;        // taps not counted
    static constexpr int MIN_TAPS = 8;       // counted taps needed for a suggestion

    struct Result {
        bool ok = false;      // enough taps to say
        int offsetMs = 0;     // suggested offset, rounded
        double spreadMs = 0;  // ± one standard deviation (robust)
        int taps = 0;         // the taps counted
    };

    // Seconds into the track of click i (0-based).
    static double ClickTime(int i) { return LEAD_IN + INTERVAL * i; }
    // Seconds the whole track lasts (a second after the last click).
    static double TrackSeconds() { return ClickTime(CLICKS - 1) + 1.0; }
    // The clicks' index nearest to `heard` (seconds into the track), or -1 when it is more than
    // half an interval from every click.
    static int NearestClick(double heard);

    // Tap errors in milliseconds (tap − its click), in tap order, one per click (a second tap
    // on a click is dropped).
    static std::vector<double> TapErrors(const std::vector<double>& tapsHeard);
    // The suggestion from the taps (seconds into the track, in order).
    static Result Suggest(const std::vector<double>& tapsHeard);
    static double Median(std::vector<double> values);
};

}  // namespace brindle
