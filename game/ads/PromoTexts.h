#pragma once
// The keys of what the player reads on the promotion panel, the rating prompt and around
// sharing a result (the texts themselves are in content/texts, one table per language).
namespace brindle {

struct PromoTexts {
    // The promotion panel.
    static constexpr const char* PANEL_TITLE = "promo.panel.title";
    static constexpr const char* PANEL_DOWNLOAD = "promo.panel.download";

    // The rating prompt: the question, then the request after a yes.
    static constexpr const char* RATE_TITLE = "rate.title";
    static constexpr const char* RATE_ENJOY = "rate.enjoy";
    static constexpr const char* RATE_LIKE = "rate.like";
    static constexpr const char* RATE_DONT_LIKE = "rate.dont_like";
    static constexpr const char* RATE_YES = "rate.yes";
    static constexpr const char* RATE_NO = "rate.no";
    static constexpr const char* RATE_NOW = "rate.now";
    static constexpr const char* RATE_LATER = "rate.later";
    static constexpr const char* RATE_SURE = "rate.sure";
    static constexpr const char* RATE_NO_THANKS = "rate.no_thanks";

    // Sharing a result.
    static constexpr const char* SHARE_BUTTON = "share.button";
    static constexpr const char* SHARE_SAVED = "share.saved";  // {0}: where
    static constexpr const char* SHARE_SENT = "share.sent";
    static constexpr const char* SHARE_NOT_WRITTEN = "share.not_written";
    static constexpr const char* SHARE_FAILED = "share.failed";
    static constexpr const char* SHARE_NO_PERMISSION = "share.no_permission";
};

}  // namespace brindle
