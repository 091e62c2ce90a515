#pragma once
// StoragePermission: the phone's permission to write shared storage, asked for before a screen
// capture is shared.
//
// On a desktop nothing needs asking: the desktop service (LocalStoragePermission) answers from
// the setting "permission.storage" — "granted" (default) or "denied" — and Request answers on
// a later frame, never inside the call.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class StoragePermission {
public:
    virtual ~StoragePermission() = default;
    virtual bool IsGranted() const = 0;
    // callback(granted) on a later frame.
    virtual void Request(std::function<void(bool granted)> callback) = 0;
};

class LocalStoragePermission : public StoragePermission {
public:
    bool IsGranted() const override;
    void Request(std::function<void(bool granted)> callback) override;

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
