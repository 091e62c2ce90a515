/*
 * Passes the consent question to the service and stores the answer on the component before the
 * caller's callback runs.
 */
#include "game/ads/TrackingConsentRequest.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace brindle {

void TrackingConsentRequest::Request(std::function<void(engine::TrackingStatus)> done) {
    engine::Ref<TrackingConsentRequest> self(this);
    engine::Services::Consent().Request([self, done = std::move(done)](engine::TrackingStatus s) {
        TrackingConsentRequest* me = self.get();
        // A component destroyed before the answer arrives drops it, and `done` is never called.
        if (!me) return;
        me->status = s;
        me->answered = true;
        engine::Log::Info(std::string("Tracking consent: ") + engine::TrackingStatusName(s));
        if (done) done(s);
    });
}

}  // namespace brindle
