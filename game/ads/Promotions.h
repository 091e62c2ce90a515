#pragma once
// Promotions: the two lists the promotion panel shows from, as plain data a table test reads.
//
// Server promotions come as a JSON array (outside input: the remote configuration's "LISTADS",
// cached in the store under "list_ads"):
//   [{"id": 7, "version": 2, "img_url": "https://…/app.png", "image_id": "app7",
//     "url": "https://…", "name": "…", "description": "…"}, …]
// ReadPromotions keeps the entries that are safe to use and says why it dropped the others:
// an entry that is not an object; an "id" that is not a whole number from -1 up (missing: -1);
// an "image_id" that fails the id check (it names a file); a link that is not an http(s)
// address (the panel's button would open it). An "img_url" that is not http(s) counts as none.
//
// Local promotions are the game's own (content/promotions.json): a picture among the built-in
// art, a name and a description (keys of the texts) and a link ("$GAME_URL", "$DEV_URL", "$CS_URL"
// stand for the game's store page, the maker's page and its social page).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace brindle {

struct Promotion {
    int id = -1;  // -1: no id; such entries never fetch a picture and are never "clicked"
    int version = 0;
    std::string imgUrl;
    std::string imageId;
    std::string url;
    std::string name;
    std::string description;
};

struct LocalPromotion {
    std::string picture;  // built-in art name ("art/promo/promo_story")
    std::string url;
    std::string name;  // keys of the texts
    std::string description;
};

struct Promotions {
    static constexpr const char* LOCAL_RESOURCE = "promotions";  // content/promotions.json

    // The usable entries of a server list, in order; not a list → none.
    static std::vector<Promotion> ReadPromotions(const nlohmann::json& list);
    // The entries of `fresh` whose picture must be fetched: an id other than -1, an image
    // address, and no entry of that id in `cached` or one with another version.
    static std::vector<Promotion> PicturesToFetch(const nlohmann::json& cached,
                                                  const nlohmann::json& fresh);
    // The first entry of `list` whose "id" is `id` (an entry without one matches -1).
    static std::optional<nlohmann::json> GetAds(const nlohmann::json& list, int id);
    // image_id + ".png": the picture's file in the persistent data folder.
    static std::string GetImagePath(std::string_view imageId);
    // The entries not yet clicked (isClicked(id) false), ids from 0 up only.
    template <typename IsClicked>
    static std::vector<Promotion> NotClicked(const std::vector<Promotion>& all,
                                             IsClicked isClicked) {
        std::vector<Promotion> out;
        for (const auto& p : all)
            if (p.id >= 0 && !isClicked(p.id)) out.push_back(p);
        return out;
    }

    // The rotation: the stored counter's next value (it wraps to 1 past a large bound rather
    // than overflow), and the position of a counter value in a list of `count`.
    static int NextRound(int stored);
    static int PositionOf(int round, size_t count);

    // The local list of the content, links resolved; entries without a picture or with a link
    // that is not http(s) are dropped (logged). Empty when the resource is missing.
    static std::vector<LocalPromotion> ParseLocal(std::string_view text);
    static std::vector<LocalPromotion> LoadLocal();
};

}  // namespace brindle
