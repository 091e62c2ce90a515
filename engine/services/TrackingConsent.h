#pragma once
// TrackingConsent: the phone's question whether ads may follow the player across apps.
//
// A desktop has nothing to ask. The desktop service (LocalTrackingConsent) reports the status
// in the setting "tracking.consent" — "not_determined" (default), "restricted", "denied" or
// "authorized" — and Request answers it on a later frame without asking anyone.
#include <functional>
#include <memory>
#include <string_view>

namespace engine {

enum class TrackingStatus { NotDetermined, Restricted, Denied, Authorized };
const char* TrackingStatusName(TrackingStatus s);

class TrackingConsent {
public:
    virtual ~TrackingConsent() = default;
    virtual TrackingStatus Status() const = 0;
    // callback(status) on a later frame.
    virtual void Request(std::function<void(TrackingStatus)> callback) = 0;
};

class LocalTrackingConsent : public TrackingConsent {
public:
    TrackingStatus Status() const override;
    void Request(std::function<void(TrackingStatus)> callback) override;

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
