/*
 * Runs the panels that follow an attempt: the revival offer, and the result with its stars, rank,
 * timing advice and continue button. showRevivalDialog and the longer showGameResult store the
 * figures in members and the plain showGameResult draws them, so a revival that is skipped or runs
 * out can still lead to the result. Stars, the unlock notice and the rating wait in After under
 * showSerial_, which changes with every show and hide of the result and so drops what an earlier
 * showing had queued. ShowResult adds a continue callback, fired by the button or by Update at its
 * deadline.
 */
#include "game/session/hud/GameResult.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/anim/TransformTweens.h"
#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/audio/IAudioBase.h"
#include "game/progress/SettingController.h"
#include "game/session/gameplay/Scoring.h"
#include "game/session/hud/GameSounds.h"
#include "game/session/hud/HitErrorGraph.h"
#include "game/session/hud/ResultHooks.h"
#include "game/ui/ScreenKit.h"
#include "game/util/CommonFunction.h"
#include "game/util/NumberRunning.h"
#include "game/util/Texts.h"
#include "game/util/TimeCountDown.h"

namespace brindle {

namespace {
constexpr int GAME_OVER = 3;  // GAME_STATE

// This and SetActive do nothing for a reference that isn't set, so a layout may lack a part.
void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

void SetActive(const engine::Ref<engine::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

void PlayStarClip(int k) {
    if (GameSounds* sounds = GameSounds::ins())
        sounds->playStarResult(k);
    else
        IAudioBase::PlaySFXIfAny("starResult" + std::to_string(k));
}

// Runs `fn` on `self` after `seconds` of real time, unless the panel was shown or hidden again
// since (serial changed) or is gone.
void After(GameResult* self, float seconds, int serial, int* serialOf,
           std::function<void(GameResult*)> fn) {
    engine::Ref<GameResult> ref(self);
    engine::DelayedCall(
        seconds,
        [ref, serial, serialOf, fn = std::move(fn)] {
            // `ref` is tested first because serialOf points into the panel and must not be read
            // once the panel is gone.
            if (ref && *serialOf == serial) fn(ref.get());
        },
        /*realTime=*/true)
        .SetTarget(self);
}
}  // namespace

void GameResult::Awake() {
    // The listeners hold a Ref rather than `this`, so a click that comes after the panel is gone
    // finds it empty and does nothing.
    engine::Ref<GameResult> self(this);
    if (continueButton)
        continueButton->onClick.AddListener([self] {
            if (self) self->Continue();
        });
    if (offerButton)
        offerButton->onClick.AddListener([self] {
            if (self) self->AcceptOffset();
        });
    if (revivalButton)
        revivalButton->onClick.AddListener([self] {
            if (self) self->showAdsRewardToRevival();
        });
    if (revivalSkipButton)
        revivalSkipButton->onClick.AddListener([self] {
            if (!self) return;
            // The dialog goes first, which also stops its countdown. The result then shows the
            // figures that showRevivalDialog stored.
            self->hideRevivalDialog();
            self->showGameResult();
        });
    if (shareButton)
        shareButton->onClick.AddListener([self] {
            if (self && ResultHooks::share) ResultHooks::share(*self);
        });
}

void GameResult::Update() {
    // This only drains the ring. What ends the offer is the callback of timeRemainCountDown, so
    // reaching 0 here closes nothing.
    if (timeRemain > 0 && isShowRevivalDialog()) {
        timeRemain = std::max(0.0f, timeRemain - engine::Time::unscaledDeltaTime());
        if (timeImage && totalTimeRemain > 0)
            timeImage->fillAmount = timeRemain / static_cast<float>(totalTimeRemain);
    }
    if (onContinue_ && isShowGameResult()) {
        // While the hook holds, the deadline is kept at least HELD_CONTINUE_SECONDS ahead, so
        // after release the player still has that long. The max means a later deadline is not cut
        // short.
        if (ResultHooks::holdsContinue && ResultHooks::holdsContinue())
            continueDeadline_ = std::max(
                continueDeadline_, engine::Time::realtimeSinceStartup() + HELD_CONTINUE_SECONDS);
        const float left = continueDeadline_ - engine::Time::realtimeSinceStartup();
        if (left <= 0) {
            Continue();
        } else if (continueButton) {
            if (engine::Text* caption = ScreenKit::CaptionOf(continueButton.get()))
                caption->text = ContinueCaption(left);
        }
    }
}

std::string GameResult::ContinueCaption(float secondsLeft) {
    // Rounded up, so 4.2 s left reads 5 and the caption doesn't reach 0 while time remains.
    const int s = static_cast<int>(std::ceil(std::max(0.0f, secondsLeft)));
    return Texts::Format("result.continue_in", {std::to_string(s)});
}

// ---- result ----

void GameResult::ShowResult(const std::string& name, int score, int best, int stars,
                            float speedTenths, std::function<void()> onContinue) {
    showGameResult(name, score, best, stars, speedTenths);
    onContinue_ = std::move(onContinue);
    // Without a callback the button stays hidden and this deadline has no effect, because Update
    // looks at onContinue_ first.
    continueDeadline_ = engine::Time::realtimeSinceStartup() + AUTO_CONTINUE_SECONDS;
    if (continueButton) {
        continueButton->gameObject()->SetActive(static_cast<bool>(onContinue_));
        if (engine::Text* caption = ScreenKit::CaptionOf(continueButton.get()))
            caption->text = ContinueCaption(AUTO_CONTINUE_SECONDS);
    }
}

std::optional<int> GameResult::SuggestedOffset(const std::vector<TileHit>& hits,
                                               int currentOffsetMs) {
    const HitErrorGraph::Stats s = HitErrorGraph::Measure(hits);
    // Too few hits or a small mean don't justify a change.
    if (s.hits < OFFER_MIN_HITS || std::fabs(s.meanMs) < OFFER_MIN_MS) return std::nullopt;
    const int next =
        std::clamp(currentOffsetMs + static_cast<int>(std::lround(s.meanMs)),
                   SettingController::MIN_AUDIO_OFFSET_MS, SettingController::MAX_AUDIO_OFFSET_MS);
    // The clamp can take the whole correction away: a player already at the maximum who still
    // presses late gets no offer. Otherwise an offset of 20 with a mean of +35.4 ms becomes 55, a
    // positive mean being late presses.
    if (next == currentOffsetMs) return std::nullopt;
    return next;
}

void GameResult::ShowTiming(const std::vector<TileHit>& hits, float boxSpeed, float songSeconds,
                            int currentOffsetMs) {
    if (HitErrorGraph* g = hitGraph.get()) g->Show(hits, boxSpeed, songSeconds);
    const std::optional<int> next = SuggestedOffset(hits, currentOffsetMs);
    if (offerButton) offerButton->gameObject()->SetActive(next.has_value());
    if (engine::Text* t = offerText.get()) {
        t->gameObject()->SetActive(next.has_value());
        if (next) {
            const double mean = HitErrorGraph::Measure(hits).meanMs;
            // The number is shown without a sign, since the choice of text already says late or
            // early.
            const std::string ms = std::to_string(std::lround(std::fabs(mean)));
            t->text = Texts::Format(mean > 0 ? "result.offer.late" : "result.offer.early", {ms});
        }
    }
    // With nothing to offer this holds the current offset, so no value from an earlier showing is
    // left behind.
    offerOffsetMs = next.value_or(currentOffsetMs);
}

bool GameResult::offering() const {
    return offerButton && offerButton->gameObject()->activeSelf();
}

// Hiding the button makes offering() false, so a second tap changes nothing. The text stays to
// confirm the value, with a plus sign for positive ones: "+15", "0", "-15".
void GameResult::AcceptOffset() {
    if (!offering()) return;
    SettingController::setAudioOffsetMs(offerOffsetMs);
    offerButton->gameObject()->SetActive(false);
    if (engine::Text* t = offerText.get())
        t->text = Texts::Format("result.offer.applied",
                                {(offerOffsetMs > 0 ? "+" : "") + std::to_string(offerOffsetMs)});
    // The player is reading: the panel stays a little longer.
    continueDeadline_ =
        std::max(continueDeadline_, engine::Time::realtimeSinceStartup() + AUTO_CONTINUE_SECONDS);
}

// An empty nickname or no diamonds hides that part altogether rather than showing a blank or "+0".
void GameResult::ShowPlayer(const std::string& nickname, int diamondsEarned) {
    if (auto* go = playerNameObj.get()) go->SetActive(!nickname.empty());
    SetText(playerNameText, nickname);
    if (auto* go = diamondsEarnedObj.get()) go->SetActive(diamondsEarned > 0);
    SetText(diamondsEarnedText, "+" + std::to_string(diamondsEarned));
}

void GameResult::Continue() {
    // Button and timer may both come in one frame; the caller moves on once.
    auto next = std::move(onContinue_);
    // A moved-from std::function has no specified content, so it is emptied explicitly. This comes
    // before the call, so a callback that shows a new result can set its own continue without
    // losing it.
    onContinue_ = nullptr;
    if (next) next();
}

void GameResult::showGameResult(const std::string& name, int score, int best, int stars,
                                float speedTenths) {
    songName = name;
    currentScore = score;
    highScore = best;
    numStar = stars;
    speed = speedTenths;
    // The rank isn't known yet, so dots stand in for the last showing's number until
    // updateRankText runs.
    if (rankTextRunning) {
        rankTextRunning->setPrefix("");
        rankTextRunning->setSuffic("");
        if (rankTextRunning->text) rankTextRunning->text->text = "...";
    }
    showGameResult();
}

void GameResult::showGameResult() {
    // Raised before anything is queued: calls waiting from the last showing drop out, while those
    // queued below carry the new number.
    ++showSerial_;
    onContinue_ = nullptr;  // a plain show has no continue; ShowResult sets its own after this
    if (continueButton) continueButton->gameObject()->SetActive(false);
    SetText(songNameText, songName);
    SetText(currentScoreText, std::to_string(currentScore));
    SetText(highScoreText, Texts::Format("hud.best", {std::to_string(highScore)}));
    SetText(speedText, Scoring::SpeedText(speed));
    if (shareButton) shareButton->gameObject()->SetActive(static_cast<bool>(ResultHooks::share));
    showStar();
    SetActive(resultScreen, true);
    // Dropped if the panel is hidden or shown again within the delay.
    After(this, ANNOUNCE_DELAY_SECONDS, showSerial_, &showSerial_, [](GameResult* self) {
        if (self->announceUnlock) self->announceUnlock();
    });
}

void GameResult::hideGameResult() {
    ++showSerial_;  // stars still waiting to grow stay hidden
    onContinue_ = nullptr;
    SetActive(resultScreen, false);
}

bool GameResult::isShowGameResult() const {
    return resultScreen && resultScreen->activeSelf();
}

engine::GameObject* GameResult::Star(int k) const {
    switch (k) {
        case 1:
            return star1.get();
        case 2:
            return star2.get();
        case 3:
            return star3.get();
        default:
            return nullptr;
    }
}

// Star k appears after k times TIME_DELAY_STAR. With numStar at 2, the first two come one delay
// apart, the third stays hidden, and the rating follows TIME_SHOW_STAR after the second.
void GameResult::showStar() {
    const int stars = std::clamp(numStar, 0, 3);
    for (int k = 1; k <= 3; ++k) {
        engine::GameObject* star = Star(k);
        if (star) {
            // A growth still running from an earlier showing would go on changing the scale, so it
            // is ended before the star is reset.
            engine::Tweens::Kill(star->transform());
            star->SetActive(false);
        }
        if (k - 1 < static_cast<int>(effectStar.size())) SetActive(effectStar[k - 1], stars >= k);
        if (k > stars) continue;
        // ShowStarAt scales up to 1 from whatever is set here, so without the zero there would be
        // no growth to see.
        if (star) star->transform()->SetLocalScale({0, 0, 0});
        After(this, TIME_DELAY_STAR * static_cast<float>(k), showSerial_, &showSerial_,
              [k](GameResult* self) { self->ShowStarAt(k); });
    }
    // A good result offers the rating once its last star is in.
    if (stars > 1)
        After(this, TIME_DELAY_STAR * static_cast<float>(stars) + TIME_SHOW_STAR, showSerial_,
              &showSerial_, [](GameResult* self) { self->OfferRating(); });
}

void GameResult::OfferRating() {
    // Both the last star and the end of the rank run come here. Remembering the serial lets
    // whichever is first make the offer, and a new showing can offer again.
    if (numStar <= 1 || ratingOfferedFor_ == showSerial_) return;
    ratingOfferedFor_ = showSerial_;
    // A callback set on this panel takes precedence over the shared hook, and only one of them is
    // called.
    if (offerRating)
        offerRating();
    else if (ResultHooks::offerRating)
        ResultHooks::offerRating(*this);
}

void GameResult::ShowStarAt(int k) {
    if (engine::GameObject* star = Star(k)) {
        star->SetActive(true);
        engine::DOScale(star->transform(), 1.0f, TIME_SHOW_STAR)
            .SetEase(engine::Ease::OutBack)
            .SetUpdate(true);
    }
    PlayStarClip(k);
}

// ---- revival ----

void GameResult::showRevivalDialog(const std::string& name, int score, int best, int stars,
                                   float speedTenths) {
    // Kept for the plain showGameResult, which takes no arguments and is what runs when the offer
    // is declined or expires.
    songName = name;
    currentScore = score;
    highScore = best;
    numStar = stars;
    speed = speedTenths;
    SetActive(revivalDialog, true);
    // Starts together with the countdown below and from the same total, so the ring and the number
    // run out together.
    timeRemain = static_cast<float>(totalTimeRemain);
    if (timeImage) timeImage->fillAmount = 1;
    SetText(dialogCurrentScoreText, Texts::Format("hud.score", {std::to_string(score)}));
    SetText(dialogHighScoreText, Texts::Format("hud.best", {std::to_string(best)}));
    SetActive(dialogStar1, stars > 0);
    SetActive(dialogStar2, stars > 1);
    SetActive(dialogStar3, stars > 2);
    if (TimeCountDown* countdown = timeRemainCountDown.get()) {
        engine::Ref<GameResult> self(this);
        countdown->StartRun(
            totalTimeRemain,
            [self](bool done) {
                // The offer may have been closed in the meantime, and then the result must not be
                // opened a second time.
                if (!self || !done || !self->isShowRevivalDialog()) return;
                self->hideRevivalDialog();
                self->showGameResult();
            },
            nullptr);
    }
}

// Zeroing timeRemain stops the ring in Update, and stopping the countdown keeps it from running on
// behind a closed dialog.
void GameResult::hideRevivalDialog() {
    timeRemain = 0;
    if (timeRemainCountDown) timeRemainCountDown->Stop();
    SetActive(revivalDialog, false);
}

bool GameResult::isShowRevivalDialog() const {
    return revivalDialog && revivalDialog->activeSelf();
}

void GameResult::showAdsRewardToRevival() {
    if (adPending_) return;  // the ad of the first tap is still up
    // Set before any callback can run, because onReward and onNoAd ignore a call when nothing is
    // pending. That also means only the first of them to come takes effect.
    adPending_ = true;
    engine::Ref<GameResult> self(this);
    auto onReward = [self] {
        if (!self || !self->adPending_) return;
        self->adPending_ = false;
        if (self->reloadScene) self->reloadScene();
    };
    auto onNoAd = [self] {
        if (!self || !self->adPending_) return;
        self->adPending_ = false;
        // Without a sessionState callback the game counts as over. If the countdown has already
        // brought up the result while the ad was pending, it is left alone, so its stars don't
        // start over.
        const int state = self->sessionState ? self->sessionState() : GAME_OVER;
        if (state == GAME_OVER && !self->isShowGameResult()) {
            self->hideRevivalDialog();
            self->showGameResult();
        }
    };
    auto onSkipped = [self] {
        // With the flag cleared, the player can tap for another ad as long as the dialog is up.
        if (self) self->adPending_ = false;  // the offer stays up, its ring runs on
    };
    if (!showRewardedAd) {
        engine::Log::Info("GameResult: no rewarded ad to show");
        // Having no ad provider is handled like an ad that failed to load: the player goes on to
        // the result instead of being stuck in the offer.
        onNoAd();
        return;
    }
    showRewardedAd(onReward, onNoAd, onSkipped);
}

// ---- rank ----

void GameResult::updateRankText(int newRank, int previousRank, int total) {
    currentRank = newRank;
    lastRank = previousRank;
    totalRank = total;
    NumberRunning* running = rankTextRunning.get();
    if (!running) return;
    // The text counts from the previous rank to the new one in half a second, with the total as a
    // fixed suffix after the slash.
    running->gameObject()->SetActive(true);
    std::string suffix = "/";
    suffix += CommonFunction::getNumberDot(total);
    running->setSuffic(suffix);
    engine::Ref<GameResult> self(this);
    // A run between equal ranks reports its end twice; the prompt is offered once a showing.
    running->startRun(previousRank, newRank, 0.5f, [self] {
        if (self) self->OfferRating();
    });
}

// Lists the parts a layout is expected to have. Others, such as offerButton, hitGraph and
// rankTextRunning, are left out because the code tests for them and works without them.
void GameResult::CheckWiring(engine::Wiring& w) const {
    w.Require(resultScreen, "resultScreen");
    w.Require(songNameText, "songNameText");
    w.Require(currentScoreText, "currentScoreText");
    w.Require(highScoreText, "highScoreText");
    w.Require(star1, "star1");
    w.Require(star2, "star2");
    w.Require(star3, "star3");
    w.Require(continueButton, "continueButton");
    w.Require(shareButton, "shareButton");
    w.Require(revivalDialog, "revivalDialog");
    w.Require(timeImage, "timeImage");
    w.Require(revivalButton, "revivalButton");
    w.Require(revivalSkipButton, "revivalSkipButton");
}

}  // namespace brindle
