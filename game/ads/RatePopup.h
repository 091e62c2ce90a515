#pragma once
// RatePopup: now and then, after a good result, asks whether the player likes the game; after a
// yes it asks for a review on the store page and, when the player goes there, stores "Rated" = 1,
// after which it never asks again (template "RatePopup": a card that slides in from below over
// a shade that catches every touch while it is up).
//
//   step              question    yes                       no
//   ShowLikeQuestion  enjoy       "Có chứ <3" → ShowLike     "Ghét vãi" → NotRate
//   ShowLike          like        "Ngay và luôn" → RateNow   "Biến !!!" → RemindLater
//
// A player who says no to the first question is not sent on to a third step (dont_like, whose
// yes leads to the store too): someone who just said they dislike the game is not asked for a
// store review. RandomShow offers the prompt on one call in three (random_rate).
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace brindle {

class RatePopup : public Popup {
public:
    static constexpr const char* TEMPLATE = "RatePopup";
    static constexpr int random_rate = 3;
    // The keys of the questions' texts.
    static constexpr const char* enjoy = "rate.enjoy";
    static constexpr const char* like = "rate.like";
    static constexpr const char* dont_like = "rate.dont_like";

    engine::Ref<engine::Text> status;
    engine::Ref<engine::Button> btnYes, btnNo;
    engine::Ref<engine::GameObject> shade;  // up while the prompt is

    // The template under `parent` (a full-screen rectangle); the prompt starts hidden.
    static RatePopup* Create(engine::Transform* parent);
    static void RegisterTemplate();

    void Awake() override;  // wires the two buttons to the current step
    void Start() override;  // prepares the panel and the first question, hidden
    void CheckWiring(engine::Wiring& w) const override;

    static bool isRated();
    // Whether to offer the prompt now: the log line, never once "Rated", then one draw in
    // random_rate. (A screen that makes the prompt only when it shows asks this first.)
    static bool Draw();
    // Draw, and on a yes ShowNow(). True when the prompt showed.
    bool RandomShow();
    void ShowNow();  // the first question, shown
    void ShowLikeQuestion();
    void ShowLike();
    void RateNow();
    void NotRate();
    void RemindLater();
    bool isShowing() const { return isShow(); }

private:
    void Show();
    void Hide();
    void SetStep(const char* question, const char* yes, std::function<void()> onYes, const char* no,
                 std::function<void()> onNo);
    std::function<void()> onYes_, onNo_;
    bool prepared_ = false;
};

}  // namespace brindle
