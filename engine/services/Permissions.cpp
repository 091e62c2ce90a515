/*
 * Answers the storage permission question from a setting that IsGranted rereads on each call, and
 * Request passes that answer on through the services pump.
 */
#include "engine/services/Permissions.h"

#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "engine/services/ServicesPump.h"

namespace engine {

bool LocalStoragePermission::IsGranted() const {
    std::string v = Settings::GetString("permission.storage", "granted");
    if (v != "granted" && v != "denied")
        Log::Warningf("permission.storage must be granted or denied, not \"{}\"; denied", v);
    return v == "granted";
}

void LocalStoragePermission::Request(std::function<void(bool granted)> callback) {
    // Settled now: a setting changed before the callback runs does not alter the answer.
    const bool granted = IsGranted();
    if (!callback) return;
    ServicesPump::Get().Next([callback = std::move(callback), granted] { callback(granted); },
                             alive_);
}

}  // namespace engine
