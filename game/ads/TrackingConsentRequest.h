#pragma once
// TrackingConsentRequest: the component an iOS build puts on its first scene to ask whether
// ads may follow the player across apps. The game ships on Android, where nothing is asked:
// the component does nothing when it is created. Request() is the iOS path, kept so a port
// has one place to call: it asks the platform's tracking-consent service and reports the
// answer on a later frame.
#include <functional>

#include "engine/core/Component.h"
#include "engine/services/TrackingConsent.h"

namespace brindle {

class TrackingConsentRequest : public engine::Component {
public:
    // The last answer the service gave this component; NotDetermined until then.
    engine::TrackingStatus status = engine::TrackingStatus::NotDetermined;
    bool answered = false;

    void Awake() override {}  // nothing is asked on the target platform

    // Asks the service; `done` (optional) gets the status on a later frame, while this
    // component lives.
    void Request(std::function<void(engine::TrackingStatus)> done = {});
};

}  // namespace brindle
