#pragma once
// AdsModule: the promotion panel — a picture, a name, a description, a download button that
// opens the promoted link, and a close button that appears 2 s after the panel (template
// "AdsModule", a full-screen shade with the card; it catches every touch while it is up).
//
// It shows from two lists (see Promotions.h):
//   - the game's own local promotions, one per showing in turn (show(); the counter
//     "AdModule_indexLocalAds" makes the first showing on a device use the second entry);
//   - the server's promotions, a JSON list the remote configuration gives under "LISTADS",
//     kept in the store under "list_ads" (RefreshFromRemote: the pictures of new or changed
//     entries are fetched first, then the list is stored).
// ShowNext() is what a screen calls: a server promotion not yet clicked whose picture is on the
// device (one at random), with its own picture, link and words; otherwise the next local one.
// A download tap on a server promotion sets its "click_ads_" + id flag, so it is not offered
// again. The home screen offers the panel once a run, when the player first comes back to it
// (offerOnReturn): never at the game's start, and never while IS_SHOW_MY_ADS_POPUP is 0 or less.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "game/ads/Promotions.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace brindle {

class AdsModule : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "AdsModule";
    static constexpr const char* REMOTE_KEY = "LISTADS";
    static constexpr float CLOSE_DELAY_SECONDS = 2;  // real seconds before the close button

    engine::Ref<engine::GameObject> container;     // the panel
    engine::Ref<engine::GameObject> gButtonClose;  // its close button
    engine::Ref<engine::Image> imgAds;
    engine::Ref<engine::Text> nameAds, desAds;
    engine::Ref<engine::Button> closeButton, downloadButton;
    std::string url;  // opened by the download button
    int ads_id = -1;  // the server promotion last loaded; -1 while a local one shows
    // The local rotation: pictures (built-in art names) and links, parallel; names and
    // descriptions beside them, keys of the texts (missing ones show empty).
    std::vector<std::string> listLocalAds, listLocalUrl, listLocalName, listLocalDescription;
    static inline int indexLocalAds = -1;
    bool offerOnReturn = false;  // the home screen's once-a-run offer

    // The template under `parent` with the content's local promotions.
    static AdsModule* Create(engine::Transform* parent);
    static void RegisterTemplate();
    static void ResetRun() { homeArrivals_ = 0; }  // tests: a fresh run

    void Awake() override;   // wires the buttons, hides the panel
    void Start() override;   // the remote list, and the home screen's offer
    void Update() override;  // the remote list again once fresh remote values arrive
    void CheckWiring(engine::Wiring& w) const override;

    void show();  // the next local promotion
    void hide();
    void onClickDownload();
    const std::string& GetRoundAds();  // advances the rotation; its picture
    const std::string& GetCurrentUrl() const;
    // Fills the panel from one server promotion of `listAds` (none: those not yet clicked),
    // fetching its picture first when it is not on the device; false for an empty list.
    bool loadAds(const std::optional<nlohmann::json>& listAds = std::nullopt);
    bool ShowNext();
    bool isShowing() const;

    static void cacheAds(const nlohmann::json& listAds);
    static nlohmann::json getListAds();
    static std::vector<Promotion> getListAdsNotClicked();
    static void checkAndDownloadImage(const nlohmann::json& listAds);
    static std::optional<nlohmann::json> getAds(const nlohmann::json& list, int id);
    static std::string getImagePath(const std::string& image_id);
    // Takes the remote configuration's list when it differs from the stored one; true when
    // the stored list changed.
    static bool RefreshFromRemote();

private:
    void Open(const std::string& link);  // the panel up with its words and picture in place
    void ShowServer(const Promotion& p);
    engine::Routine ShowCloseLater();
    engine::Routine DisplayWhenLoaded(Promotion p);
    engine::Coroutine closeLater_;
    bool refreshedFresh_ = false;
    static inline int homeArrivals_ = 0;
    static inline const std::string EMPTY;
};

}  // namespace brindle
