#pragma once
// Ad network A: a banner, interstitials and rewarded videos, each addressed by an ad unit id.
// Every report comes as an event raised on the main thread on a frame after the call that
// caused it, never inside that call. An ad object whose last shared_ptr is dropped reports
// nothing more.
//
//   network->Initialize();
//   auto ad = network->CreateInterstitial(unitId);
//   ad->onClosed.Subscribe([] { ... });
//   ad->Load();                       // later: onLoaded, or onFailedToLoad("No fill")
//   if (ad->IsLoaded()) ad->Show();   // later: onOpening ... onClosed, or onFailedToShow
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/services/AdsDisplay.h"

namespace engine {

struct AdReward {
    std::string type;
    double amount = 0;
};

class AdBannerA {
public:
    virtual ~AdBannerA() = default;
    virtual const std::string& adUnitId() const = 0;
    virtual void Load() = 0;  // later: onLoaded / onFailedToLoad
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;  // visible once loaded
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;  // loaded and not hidden
    virtual AdPosition position() const = 0;
    virtual int WidthPixels() const = 0;  // 0 until loaded
    virtual int HeightPixels() const = 0;

    Event<> onLoaded;
    Event<const std::string&> onFailedToLoad;  // the network's message
};

// An interstitial or a rewarded video. A loaded ad shows once; Load again for the next one.
class AdFullScreenA {
public:
    virtual ~AdFullScreenA() = default;
    virtual const std::string& adUnitId() const = 0;
    virtual AdFormat format() const = 0;  // Interstitial or Rewarded
    virtual void Load() = 0;              // ignored while loading or loaded
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;  // not loaded, or another ad on screen: onFailedToShow

    Event<> onLoaded;
    Event<const std::string&> onFailedToLoad;
    Event<> onOpening;
    Event<const AdReward&> onUserEarnedReward;  // rewarded only, before onClosed
    Event<> onClosed;
    Event<const std::string&> onFailedToShow;
};

class AdNetworkA {
public:
    virtual ~AdNetworkA() = default;
    virtual const char* name() const { return "NetworkA"; }
    virtual void Initialize(std::function<void()> onDone = {}) = 0;  // onDone on a later frame
    virtual bool IsInitialized() const = 0;
    virtual void SetAppVolume(float volume) = 0;  // 0..1: the ads' sound against the game's
    virtual std::shared_ptr<AdBannerA> CreateBanner(const std::string& adUnitId,
                                                    AdPosition position) = 0;
    virtual std::shared_ptr<AdFullScreenA> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<AdFullScreenA> CreateRewarded(const std::string& adUnitId) = 0;
};

}  // namespace engine
