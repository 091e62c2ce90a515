/*
 * Turns tap times into a suggested offset: Suggest lets TapErrors pair taps with clicks through
 * NearestClick, drops the warm-up errors and takes the median and spread of the rest.
 */
#include "game/ui/settings/Calibration.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace brindle {

int Calibration::NearestClick(double heard) {
    const double k = std::round((heard - LEAD_IN) / INTERVAL);
    // The range is tested on the double, before the cast to int. Heard at 2.3 s, k is 2, whose
    // click is at 2.2 s.
    if (k < 0 || k >= CLICKS) return -1;
    const int i = static_cast<int>(k);
    return std::fabs(heard - ClickTime(i)) <= INTERVAL / 2 ? i : -1;
}

std::vector<double> Calibration::TapErrors(const std::vector<double>& tapsHeard) {
    std::vector<double> errors;
    std::set<int> used;
    for (double t : tapsHeard) {
        const int i = NearestClick(t);
        // The first tap on a click wins, even when a later one is closer.
        if (i < 0 || !used.insert(i).second) continue;
        errors.push_back((t - ClickTime(i)) * 1000.0);
    }
    return errors;
}

double Calibration::Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

Calibration::Result Calibration::Suggest(const std::vector<double>& tapsHeard) {
    std::vector<double> errors = TapErrors(tapsHeard);
    Result r;
    // Only matched taps count as warm-up, so a suggestion needs at least 12 of them.
    if (static_cast<int>(errors.size()) <= WARM_UP) return r;
    errors.erase(errors.begin(), errors.begin() + WARM_UP);
    r.taps = static_cast<int>(errors.size());
    const double median = Median(errors);
    std::vector<double> deviations;
    for (double e : errors) deviations.push_back(std::fabs(e - median));
    r.spreadMs = 1.4826 * Median(deviations);
    r.offsetMs = static_cast<int>(std::lround(median));
    r.ok = r.taps >= MIN_TAPS;
    return r;
}

}  // namespace brindle
