/*
 * Turns the two promotion lists from JSON into plain structs and supplies the arithmetic for
 * rotating through them. Server data passes entry by entry through ReadPromotions, and
 * PicturesToFetch runs both of its lists through it before comparing them. The game's own list
 * goes from LoadLocal to ParseLocal, which applies its own, shorter checks. Nothing here keeps
 * state: the rotation counter comes in as an argument and goes back as a result, so storing it is
 * up to the caller.
 */
#include "game/ads/Promotions.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Json.h"
#include "engine/io/Resources.h"
#include "engine/services/UrlOpener.h"
#include "game/progress/GameConfig.h"

namespace brindle {

using engine::Log;
using nlohmann::json;

namespace {

// Well below INT_MAX (2,147,483,647), so the + 1 in NextRound cannot overflow.
constexpr int ROUND_LIMIT = 1'000'000'000;  // the rotation counter wraps here

// A missing key and a value of another type (a number, null) both read as "", so get never meets a
// type it would throw on.
std::string TextOf(const json& e, const char* key) {
    auto it = e.find(key);
    return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "id": missing → -1; otherwise a whole number from -1 to INT_MAX, or none.
std::optional<int> IdOf(const json& e) {
    auto it = e.find("id");
    if (it == e.end() || it->is_null()) return -1;
    if (it->is_number_integer()) {
        const auto v = it->get<long long>();
        if (v >= -1 && v <= INT_MAX) return static_cast<int>(v);
    } else if (it->is_number_unsigned()) {
        const auto v = it->get<unsigned long long>();
        if (v <= static_cast<unsigned long long>(INT_MAX)) return static_cast<int>(v);
    }
    // A string such as "7", a fraction such as 7.5 and a negative id such as -2 all end here.
    return std::nullopt;
}

// A missing or non-integer version reads as 0. Larger numbers are clamped, not cut: 3000000000
// becomes 2147483647.
int VersionOf(const json& e) {
    auto it = e.find("version");
    if (it == e.end() || !it->is_number_integer()) return 0;
    const auto v = it->get<long long>();
    return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

// Only a text that is exactly one of the marks is replaced; anything else passes unchanged and is
// left to the caller's address check.
std::string ResolveLink(std::string link) {
    if (link == "$GAME_URL") return GameConfig::GAME_URL;
    if (link == "$DEV_URL") return GameConfig::DEV_URL;
    if (link == "$CS_URL") return GameConfig::CS_URL;
    return link;
}

}  // namespace

std::vector<Promotion> Promotions::ReadPromotions(const json& list) {
    std::vector<Promotion> out;
    if (!list.is_array()) return out;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        if (!e.is_object()) {
            Log::Warningf("Promotion {}: not an object; skipped", i);
            continue;
        }
        // The id is read before the other fields because the later warnings name the entry by it;
        // up to here only the index is known.
        auto id = IdOf(e);
        if (!id) {
            Log::Warningf("Promotion {}: its id is not a whole number from -1 up; skipped", i);
            continue;
        }
        Promotion p;
        p.id = *id;
        p.version = VersionOf(e);
        p.imageId = TextOf(e, "image_id");
        // GetImagePath later turns this id into a file name as it stands, so the check has to come
        // before the entry is kept.
        if (!engine::IsSafeId(p.imageId)) {
            Log::Warningf("Promotion {}: image id {} cannot name a file; skipped", p.id,
                          engine::QuoteIdForLog(p.imageId));
            continue;
        }
        p.url = TextOf(e, "url");
        if (!engine::UrlOpener::IsSafeWebAddress(p.url)) {
            Log::Warningf("Promotion {}: its link is not an http(s) address; skipped", p.id);
            continue;
        }
        p.imgUrl = TextOf(e, "img_url");
        // A bad picture address costs the entry only its picture: the cleared address makes
        // PicturesToFetch pass over it.
        if (!p.imgUrl.empty() && !engine::UrlOpener::IsSafeWebAddress(p.imgUrl)) {
            Log::Warningf("Promotion {}: its picture address is not http(s); no picture", p.id);
            p.imgUrl.clear();
        }
        p.name = TextOf(e, "name");
        p.description = TextOf(e, "description");
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<Promotion> Promotions::PicturesToFetch(const json& cached, const json& fresh) {
    // A cached entry that ReadPromotions drops counts as not cached, so its picture is fetched
    // again.
    const std::vector<Promotion> before = ReadPromotions(cached);
    std::vector<Promotion> out;
    for (const Promotion& p : ReadPromotions(fresh)) {
        if (p.id == -1 || p.imgUrl.empty()) continue;
        const Promotion* old = nullptr;
        // The first cached entry with the id decides; later duplicates are not looked at.
        for (const Promotion& b : before)
            if (b.id == p.id) {
                old = &b;
                break;
            }
        // Versions are compared for difference, not order: going from 2 back to 1 fetches the
        // picture too.
        if (!old || old->version != p.version) out.push_back(p);
    }
    return out;
}

// Returns a copy of the raw entry; only its id is examined, not its link or image id.
std::optional<json> Promotions::GetAds(const json& list, int id) {
    if (!list.is_array()) return std::nullopt;
    for (const json& e : list) {
        if (!e.is_object()) continue;
        if (auto own = IdOf(e); own && *own == id) return e;
    }
    return std::nullopt;
}

std::string Promotions::GetImagePath(std::string_view imageId) {
    return std::string(imageId) + ".png";
}

// 999999999 gives 1000000000, and that gives 1. A negative stored value also restarts at 1.
int Promotions::NextRound(int stored) {
    return stored >= 0 && stored < ROUND_LIMIT ? stored + 1 : 1;
}

// The second modulo brings negative rounds into 0 to count - 1: for round -1 and count 3, -1 + 3 =
// 2. An empty list gives 0, which is no valid index, so the caller must check for emptiness
// itself.
int Promotions::PositionOf(int round, size_t count) {
    if (count == 0) return 0;
    const long long n = static_cast<long long>(count);
    return static_cast<int>(((static_cast<long long>(round) % n) + n) % n);
}

std::vector<LocalPromotion> Promotions::ParseLocal(std::string_view text) {
    std::vector<LocalPromotion> out;
    // Text that does not parse becomes a null document, which fails the array test below and is
    // logged there.
    json doc = engine::Json::Parse(text).value_or(json());
    // Both a bare array and an object holding the array under "promotions" are accepted.
    const json* list = doc.is_object() && doc.contains("promotions") ? &doc["promotions"] : &doc;
    if (!list->is_array()) {
        Log::Error("promotions: not a list of promotions");
        return out;
    }
    for (const json& e : *list) {
        if (!e.is_object()) continue;
        LocalPromotion p;
        p.picture = TextOf(e, "picture");
        // The marks are resolved before the address check, which has to see the real link.
        p.url = ResolveLink(TextOf(e, "url"));
        p.name = TextOf(e, "name");
        p.description = TextOf(e, "description");
        if (p.picture.empty() || !engine::UrlOpener::IsSafeWebAddress(p.url)) {
            Log::Warningf("promotions: {} has no picture or no http(s) link; skipped", p.picture);
            continue;
        }
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<LocalPromotion> Promotions::LoadLocal() {
    auto text = engine::Resources::LoadText(LOCAL_RESOURCE);
    if (!text) return {};
    return ParseLocal(*text);
}

}  // namespace brindle
