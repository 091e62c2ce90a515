/*
 * Reports the tracking status held in a setting: Status turns the text into the enum, and Request
 * passes that value to a callback through the services pump. No status is stored, so a changed
 * setting shows on the next call.
 */
#include "engine/services/TrackingConsent.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "engine/services/ServicesPump.h"

namespace engine {

const char* TrackingStatusName(TrackingStatus s) {
    switch (s) {
        case TrackingStatus::NotDetermined:
            return "not_determined";
        case TrackingStatus::Restricted:
            return "restricted";
        case TrackingStatus::Denied:
            return "denied";
        case TrackingStatus::Authorized:
            return "authorized";
    }
    return "?";
}

TrackingStatus LocalTrackingConsent::Status() const {
    std::string v = Settings::GetString("tracking.consent", "not_determined");
    // Comparing with TrackingStatusName keeps the accepted spellings and the printed names the
    // same. The match is exact: "Denied" with a capital falls through to the warning.
    for (auto s : {TrackingStatus::NotDetermined, TrackingStatus::Restricted,
                   TrackingStatus::Denied, TrackingStatus::Authorized})
        if (v == TrackingStatusName(s)) return s;
    Log::Warningf("tracking.consent \"{}\" is not a consent status; not_determined", v);
    return TrackingStatus::NotDetermined;
}

void LocalTrackingConsent::Request(std::function<void(TrackingStatus)> callback) {
    const TrackingStatus status = Status();
    if (!callback) return;
    ServicesPump::Get().Next([callback = std::move(callback), status] { callback(status); },
                             alive_);
}

}  // namespace engine
