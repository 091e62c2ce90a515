#pragma once
// GameResult: the result panel shown after every song that ends, and the revival panel.
//
// Result: song name, score, "Điểm cao: " + best, "Tốc độ: x1.5", and up to three stars that
// grow in one after another (0.5 s apart, real time, each with its star clip). It waits for the
// continue button, or continues by itself after AUTO_CONTINUE_SECONDS of real time:
//
//   ui->gameResult->ShowResult(song.songName, score, best, stars, speedTenths, [this] {
//       NextLevel();   // runs once, from the button or the timer
//   });
//
// Revival: the attempt's score and stars with a 20 s ring; watching a rewarded ad reloads the
// song, the ring running out (or no ad) turns it into the result panel.
//
// Timing: under the score, the hit-error graph of the song (HitErrorGraph) and, when the
// presses were clearly late or early on average, the offer to take that average into the
// player's audio offset ("apply"); taking it keeps the panel up a little longer.
//
// Times: stars and the automatic continue use real seconds, so a slowed or paused game does
// not hold them; the revival ring counts real seconds too.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "game/session/gameplay/SessionResult.h"
#include "game/session/hud/HudHooks.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace brindle {

class HitErrorGraph;
class NumberRunning;
class TimeCountDown;

class GameResult : public engine::Component {
public:
    static constexpr float TIME_SHOW_STAR = 0.2f;          // seconds a star takes to grow in
    static constexpr float TIME_DELAY_STAR = 0.5f;         // delay step between stars, seconds
    static constexpr float AUTO_CONTINUE_SECONDS = 4.0f;   // real seconds before continuing
    static constexpr float ANNOUNCE_DELAY_SECONDS = 1.0f;  // then a new unlock may be told
    static constexpr float HELD_CONTINUE_SECONDS = 2.0f;   // left once a hold ends

    // ---- result panel ----
    engine::Ref<engine::GameObject> resultScreen;
    engine::Ref<engine::Text> songNameText, currentScoreText, highScoreText, speedText;
    engine::Ref<engine::GameObject> star1, star2, star3;
    std::vector<engine::Ref<engine::GameObject>> effectStar;  // glow behind each earned star
    engine::Ref<engine::Button> continueButton;
    engine::Ref<NumberRunning> rankTextRunning;
    engine::Ref<engine::Button> shareButton;  // shown while ResultHooks::share is set
    engine::Ref<HitErrorGraph> hitGraph;
    engine::Ref<engine::Text> offerText;  // "your taps were N ms late on average — apply?"
    engine::Ref<engine::Button> offerButton;
    static constexpr int OFFER_MIN_HITS = 8;   // presses needed to say
    static constexpr float OFFER_MIN_MS = 10;  // an average below this is the hand, not the sound
    int offerOffsetMs = 0;                     // what "apply" sets
    // The player's line under the result (optional): the nickname chosen on the song list and
    // the diamonds this song's new stars paid, each hidden when there is none.
    engine::Ref<engine::GameObject> playerNameObj, diamondsEarnedObj;
    engine::Ref<engine::Text> playerNameText, diamondsEarnedText;

    // ---- revival panel ----
    engine::Ref<engine::GameObject> revivalDialog;
    engine::Ref<engine::Image> timeImage;  // radial fill: time left
    engine::Ref<engine::GameObject> dialogStar1, dialogStar2, dialogStar3;
    engine::Ref<engine::Text> dialogCurrentScoreText, dialogHighScoreText;
    engine::Ref<TimeCountDown> timeRemainCountDown;
    engine::Ref<engine::Button> revivalButton;  // watch an ad
    engine::Ref<engine::Button> revivalSkipButton;
    int totalTimeRemain = 20;  // seconds of the revival offer

    // ---- shown values ----
    std::string songName;
    int currentScore = 0;
    int highScore = 0;
    int numStar = 0;
    float speed = 0;  // tenths: 15 shows x1.5
    float timeRemain = 0;
    int lastRank = 0, currentRank = 0, totalRank = 0;

    // ---- seams ----
    RewardedAdFn showRewardedAd;           // empty: no ad available
    std::function<void()> reloadScene;     // reward earned on the revival panel
    std::function<int()> sessionState;     // GAME_STATE of the session; empty: GAME_OVER
    std::function<void()> offerRating;     // rating prompt after a rank with 2+ stars
    std::function<void()> announceUnlock;  // a second after the result shows

    void Awake() override;  // wires the buttons
    void CheckWiring(engine::Wiring& w) const override;
    void Update() override;  // the revival ring

    // The result panel with its continue: `onContinue` runs once, from the button or after
    // AUTO_CONTINUE_SECONDS; the panel stays up until the caller moves on or hides it.
    void ShowResult(const std::string& songName, int currentScore, int highScore, int numStar,
                    float speedTenths, std::function<void()> onContinue);
    void Continue();  // the continue button
    // The player's line: `nickname` ("" hides it) and "+n" diamonds (0 hides them).
    void ShowPlayer(const std::string& nickname, int diamondsEarned);

    // The song's timing: the graph, and the offer when the average press is clearly off.
    void ShowTiming(const std::vector<TileHit>& hits, float boxSpeed, float songSeconds,
                    int currentOffsetMs);
    void AcceptOffset();  // the offer's button: the offset becomes offerOffsetMs
    bool offering() const;
    // The offset the average press of `hits` suggests from `currentOffsetMs`, when there are
    // enough presses and their average is at least OFFER_MIN_MS off; clamped to ±300 ms.
    static std::optional<int> SuggestedOffset(const std::vector<TileHit>& hits,
                                              int currentOffsetMs);

    void showRevivalDialog(const std::string& songName, int currentScore, int highScore,
                           int numStar, float speed);
    void hideRevivalDialog();
    void showGameResult();  // with the stored values
    void showGameResult(const std::string& songName, int currentScore, int highScore, int numStar,
                        float speed);
    void hideGameResult();
    bool isShowRevivalDialog() const;
    bool isShowGameResult() const;
    void showAdsRewardToRevival();
    void updateRankText(int currentRank, int lastRank, int totalRank);

    bool continuePending() const { return static_cast<bool>(onContinue_); }
    // The continue button's caption with the seconds left before it continues by itself.
    static std::string ContinueCaption(float secondsLeft);

private:
    void showStar();
    void ShowStarAt(int k);  // k = 1…3
    void OfferRating();      // once per showing, with two stars or more
    engine::GameObject* Star(int k) const;

    std::function<void()> onContinue_;
    float continueDeadline_ = 0;  // real seconds since start-up
    bool adPending_ = false;      // a revival ad is up: further taps wait for its outcome
    int showSerial_ = 0;         // bumps on every show/hide, so late star calls of an old show drop
    int ratingOfferedFor_ = -1;  // the showing the rating was offered for
};

}  // namespace brindle
