#pragma once
// ResultPromotions: what the promotions add to the result panel of every session, through the
// session's ResultHooks — a share of the screen (a ShareScript on the panel), the rating
// prompt after a good result (a RatePopup over the panel, made when first offered), and the
// hold of the panel's automatic continue while either is up. Install() once at start (it also
// registers the promotions' templates); Remove() clears the hooks (tests).
namespace brindle {

class GameResult;
class RatePopup;
class ShareScript;

struct ResultPromotions {
    static void Install();
    static void Remove();

    // The panel's share and prompt, made on first use (under the panel's own object).
    static ShareScript* ShareOf(GameResult& result);
    static RatePopup* PromptOf(GameResult& result);
};

}  // namespace brindle
