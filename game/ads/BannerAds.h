#pragma once
// BannerAds: the game's own promotion banner for one slot ("home", "levelselect"): on its first
// frame it asks the backend for the slot's banner, downloads the picture into the persistent
// data folder ("banner_" + slot + ".png"), and shows picture and caption; a tap opens the link
// in the browser and sends the design event "BannerAds:Click-" + slot.
//
//   BannerAds* banner = BannerAds::Create(screen, "levelselect");   // template "BannerAds"
//   banner->listReposition.push_back(listArea);   // the list ends above the banner while it shows
//
// Until a banner is there, and when there is none (no service, "{}", a failed download, a link
// that is not http/https), nothing shows and the banner takes no room: the rectangles of
// listReposition keep their own bottom edge, raised by roomHeight only while the banner shows.
// A banner with a picture shows once the picture is in place (the previous copy on disk serves
// when the download fails); one without a picture shows its caption on the strip.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "engine/net/HttpRequest.h"
#include "game/catalogue/BackendReplies.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace brindle {

class BannerAds : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "BannerAds";
    static constexpr const char* SETTING_GAME_ID = "promo.game_id";
    static constexpr const char* DEFAULT_GAME_ID = "brindle";
    static constexpr const char* PICTURE_PREFIX = "banner_";
    static constexpr const char* SLOT_HOME = "home";
    static constexpr const char* SLOT_LEVEL_SELECT = "levelselect";
    // Where a screen puts the banner's bottom edge: canvas units up from the bottom of the
    // screen's safe area (BannerArea::CreateSafeArea), which already ends above the bottom ad
    // banner, like the song list's.
    static constexpr float SCREEN_BOTTOM = 40;
    static constexpr float WIDTH = 1040;        // canvas units
    static constexpr float HEIGHT = 162.5f;     // canvas units: the pictures are 6.4 : 1
    static constexpr float ROOM = HEIGHT + 16;  // with a gap above and below

    engine::Ref<engine::GameObject> gShow;  // the visible part
    std::string gameId;                     // sent to the backend
    std::string id;                         // the slot: request, picture name, analytics
    bool isLoadFromServer = true;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Button> button;
    std::string url;          // link of the current banner
    float roomHeight = ROOM;  // canvas units the banner takes while it shows
    std::vector<engine::Ref<engine::RectTransform>> listReposition;

    // The template under `parent`, along its bottom edge, for `slot`.
    static BannerAds* Create(engine::Transform* parent, const std::string& slot);
    static void RegisterTemplate();

    void Awake() override;  // wires the tap, hides the visible part
    void Start() override;  // fetches the slot's banner
    void CheckWiring(engine::Wiring& w) const override;

    void SetData(const BannerData& data);
    void OnClick();
    bool isShowing() const;
    const std::string& pictureFile() const { return pictureFile_; }

private:
    void Show(bool on);
    void PictureArrived(bool ok);
    std::vector<float> baseBottoms_;  // listReposition's own bottom offsets
    bool shownRoom_ = false;
    std::string pictureFile_;
    engine::HttpRequest download_;
};

}  // namespace brindle
