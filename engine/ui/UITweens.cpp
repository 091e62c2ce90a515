/*
 * Builds the tweens for interface pieces and cuts text for the typing effect. Most factories hand
 * On a getter, a setter and an end value, and On ties the resulting tween to the piece it changes.
 * Text typing uses TextTweener instead, which turns progress into a letter count and writes the
 * matching prefix into the label. Counting and cutting share a single walk over the UTF-8 text, so
 * the total from VisibleLetterCount and the cut made by RevealText agree on what a letter is.
 */
#include "engine/ui/UITweens.h"

#include <cmath>
#include <vector>

#include "engine/anim/TweenCore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Callers name T themselves, because a lambda cannot be deduced as a std::function. The lambdas
// capture the raw piece pointer, so the tween also carries the target and its life token. A null
// target returns before either lambda can be called.
template <typename T>
Tweener On(Object* target, std::function<T()> get, std::function<void(T)> set, T end,
           float seconds) {
    if (!target) return Tweener();
    auto tw = MakeTween<detail::ValueTweener<T>>(seconds);
    tw->getter = std::move(get);
    tw->setter = std::move(set);
    tw->endValue = end;
    tw->target = target;
    tw->targetLife = target->Life();
    return Tweener(tw);
}

// Combining marks (decomposed Vietnamese) belong to the letter before them.
bool IsCombining(uint32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE20 && cp <= 0xFE2F);
}
// The code point at s[i] and its length in bytes.
uint32_t Decode(const std::string& s, size_t i, size_t& len) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // A sequence cut off by the end of the string is shortened to the bytes that exist, so the
    // loop below stays inside the string and the caller's index lands exactly on its size.
    if (i + len > s.size()) len = s.size() - i;
    // The lead byte's marker bits are masked off and each further byte adds six bits: C3 A9 gives
    // 3, then 3 * 64 + 0x29 = 0xE9.
    uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

// A rich-text tag at s[i] ("<b>", "</color>", "<size=40>"): its length and name, or 0.
size_t TagAt(const std::string& s, size_t i, std::string& name, bool& closing) {
    if (s[i] != '<') return 0;
    size_t end = s.find('>', i);
    if (end == std::string::npos) return 0;
    std::string body = s.substr(i + 1, end - i - 1);
    closing = !body.empty() && body[0] == '/';
    if (closing) body.erase(0, 1);
    name = body.substr(0, body.find('='));
    if (name != "b" && name != "i" && name != "color" && name != "size") return 0;
    // A closing tag takes no value, so "</size=40>" is ordinary text. For "<size=40>" the name is
    // "size" and the length 9.
    if (closing && body != name) return 0;
    return end - i + 1;
}

// What one walk leaves behind: the copied text, the tags still open with the innermost last, and
// the letters counted.
struct Walk {
    std::string out;
    std::vector<std::string> open;
    int letters = 0;
};

// A negative limit means no cut. With rich text on, "<b>ab</b>c" cut at 2 gives "<b>ab</b>"; cut
// at 1 it gives "<b>a" with b left in `open` for RevealText to close.
Walk Reveal(const std::string& text, int visible, bool rich) {
    Walk w;
    size_t i = 0;
    while (i < text.size()) {
        std::string name;
        bool closing = false;
        if (rich) {
            if (size_t n = TagAt(text, i, name, closing)) {
                if (visible >= 0 && w.letters >= visible) {
                    // Only closing tags of what is open may follow the cut.
                    if (!closing) break;
                }
                if (closing) {
                    if (!w.open.empty() && w.open.back() == name) w.open.pop_back();
                } else {
                    w.open.push_back(name);
                }
                w.out.append(text, i, n);
                i += n;
                continue;
            }
        }
        size_t len = 0;
        uint32_t cp = Decode(text, i, len);
        // A mark skips the limit check and so stays with its letter even at the cut: "e" plus
        // U+0301 with a limit of 1 yields both. At the very start there is no letter to join, so
        // the mark counts as one.
        bool mark = IsCombining(cp) && w.letters > 0;
        if (!mark) {
            if (visible >= 0 && w.letters >= visible) break;
            ++w.letters;
        }
        w.out.append(text, i, len);
        i += len;
    }
    return w;
}

class TextTweener : public detail::TweenCore {
public:
    Text* label = nullptr;
    std::string text;
    bool rich = true;
    int letters = 0;
    // Starts at -1 so that a count of 0 still differs and the first step writes the label.
    int shown = -1;
    void Startup() override { letters = VisibleLetterCount(text, rich); }
    void ApplyProgress(float eased, int) override {
        // The clamp holds easings that overshoot within the text. The small addition keeps a
        // product that rounds to just under a whole number from losing a letter; 5 letters at 0.5
        // give 2.5001, so 2.
        int n = static_cast<int>(std::floor(std::clamp(eased, 0.0f, 1.0f) * letters + 1e-4f));
        if (n == shown) return;
        shown = n;
        // The full count writes the text itself, so anything after the last letter is included
        // too.
        label->text = n >= letters ? text : RevealText(text, n, rich);
    }
};

}  // namespace

// Closing from the back of the stack keeps the nesting right: open b, then i, ends in "</i></b>".
std::string RevealText(const std::string& text, int visible, bool richText) {
    Walk w = Reveal(text, visible, richText);
    for (auto it = w.open.rbegin(); it != w.open.rend(); ++it) w.out += "</" + *it + ">";
    return w.out;
}

int VisibleLetterCount(const std::string& text, bool richText) {
    return Reveal(text, -1, richText).letters;
}

Tweener DOFade(Graphic* g, float alpha, float seconds) {
    return On<float>(
        g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, seconds);
}

Tweener DOColor(Graphic* g, Color color, float seconds) {
    return On<Color>(
        g, [g] { return g->color; }, [g](Color c) { g->color = c; }, color, seconds);
}

Tweener DOFade(CanvasGroup* g, float alpha, float seconds) {
    return On<float>(
        g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, alpha, seconds);
}

Tweener DOFillAmount(Image* image, float amount, float seconds) {
    return On<float>(
        image, [image] { return image->fillAmount; },
        [image](float a) { image->fillAmount = std::clamp(a, 0.0f, 1.0f); }, amount, seconds);
}

Tweener DOValue(Slider* slider, float value, float seconds) {
    return On<float>(
        slider, [slider] { return slider->value(); }, [slider](float v) { slider->SetValue(v); },
        value, seconds);
}

// TextTweener has fields of its own, so this repeats the null check and target wiring that On does
// for the others.
Tweener DOText(Text* label, const std::string& text, float seconds, bool richText) {
    if (!label) return Tweener();
    auto tw = MakeTween<TextTweener>(seconds);
    tw->label = label;
    tw->text = text;
    tw->rich = richText;
    tw->ease = Ease::Linear;
    tw->target = label;
    tw->targetLife = label->Life();
    return Tweener(tw);
}

Tweener DOAnchorPos(RectTransform* rt, Vector2 p, float seconds) {
    return On<Vector2>(
        rt, [rt] { return rt->anchoredPosition(); },
        [rt](Vector2 v) { rt->SetAnchoredPosition(v); }, p, seconds);
}

Tweener DOAnchorPosX(RectTransform* rt, float x, float seconds) {
    return On<float>(
        rt, [rt] { return rt->anchoredPosition().x; },
        [rt](float v) {
            // The other axis is read afresh at each step, so an X and a Y tween can run on the
            // same rectangle without undoing each other.
            rt->SetAnchoredPosition({v, rt->anchoredPosition().y});
        },
        x, seconds);
}

Tweener DOAnchorPosY(RectTransform* rt, float y, float seconds) {
    return On<float>(
        rt, [rt] { return rt->anchoredPosition().y; },
        [rt](float v) {
            rt->SetAnchoredPosition({rt->anchoredPosition().x, v});
        },
        y, seconds);
}

Tweener DOSizeDelta(RectTransform* rt, Vector2 s, float seconds) {
    return On<Vector2>(
        rt, [rt] { return rt->sizeDelta(); }, [rt](Vector2 v) { rt->SetSizeDelta(v); }, s, seconds);
}

Tweener DOVerticalNormalizedPos(ScrollRect* s, float position, float seconds) {
    return On<float>(
        s, [s] { return s->verticalNormalizedPosition(); },
        [s](float v) { s->SetVerticalNormalizedPosition(v); }, position, seconds);
}

}  // namespace engine
