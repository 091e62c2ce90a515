#pragma once
// Tweens on interface pieces: fades and colours of graphics (images, texts) and canvas
// groups, fill amounts, slider values, letter-by-letter text, anchored positions and sizes of
// rectangles, scroll positions. Each targets the piece it changes (Tweens::Kill(piece) stops
// it) and stops by itself when the piece is destroyed. Null gives an empty handle.
#include <string>

#include "engine/anim/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class ScrollRect;
class Slider;
class Text;

Tweener DOFade(Graphic* g, float alpha, float seconds);
Tweener DOColor(Graphic* g, Color color, float seconds);
Tweener DOFade(CanvasGroup* g, float alpha, float seconds);
Tweener DOFillAmount(Image* image, float amount, float seconds);
Tweener DOValue(Slider* slider, float value, float seconds);  // notifies like SetValue
// Types `text` into the label letter by letter over `seconds` (Linear by default): the label
// shows the first letters of the new text, whole rich-text tags included and kept closed.
// Completing it shows the whole text at once.
Tweener DOText(Text* label, const std::string& text, float seconds, bool richText = true);
Tweener DOAnchorPos(RectTransform* rt, Vector2 anchoredPosition, float seconds);
Tweener DOAnchorPosX(RectTransform* rt, float x, float seconds);
Tweener DOAnchorPosY(RectTransform* rt, float y, float seconds);
Tweener DOSizeDelta(RectTransform* rt, Vector2 sizeDelta, float seconds);
Tweener DOVerticalNormalizedPos(ScrollRect* s, float position, float seconds);

// The first `visible` letters of `text` (code points; tags cost nothing and are kept), with
// the tags still open at the cut closed again. Without richText tags are letters too.
std::string RevealText(const std::string& text, int visible, bool richText = true);
int VisibleLetterCount(const std::string& text, bool richText = true);

}  // namespace engine
