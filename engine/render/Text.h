#pragma once
// Text through SDL2_ttf: Noto Sans (Regular and Bold, from fonts-noto-core), DejaVu Sans when
// Noto is missing. UTF-8 everywhere; Vietnamese keeps every mark (stacked marks on capitals
// such as "ỄẴẪỖ" are drawn whole: each rendered run is as tall as its tallest glyph and is
// placed by its baseline, never cropped to the font's ascent).
//
// Sizes are pixels of the reference canvas (the UI's 1080x1920 or whatever the canvas scaler
// uses); `scale` is screen pixels per reference pixel, so glyphs are rendered at their real
// screen size and stay crisp. Measurements come back in reference pixels.
//
// A font that is missing or cannot be read is logged as an error with its path, and its text is
// drawn as magenta boxes (the same placeholder as a missing picture).
//
// Rich text (when style.richText): <color=#rrggbb>, <color=#rrggbbaa>, <color=name>, <b>,
// <size=n> (reference pixels) and their closing tags </color> </b> </size>, nested. Anything
// else between < and > is kept as plain text.
//
// Caches: rendered runs (a string in one font, size and weight) are kept as textures, keyed by
// text, font, pixel size and weight. Colour is applied when drawing (runs are rendered white
// and tinted), so a colour or alpha tween costs no new rendering; two colours of one string
// share one texture. Layouts are cached too: drawing the same string in the same box again is
// a table lookup and a few quads.
//
//   TextStyle s; s.fontSize = 48; s.alignment = TextAnchor::MiddleCenter;
//   TextRenderer::Draw(renderer, "ĐIỂM CAO", s, boxInScreenPixels, canvasScale);
//   Vector2 want = TextRenderer::Measure("Xin chào, bạn ơi!", s);   // reference pixels
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Renderer;
class Texture;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextStyle {
    std::string font;     // "": Noto Sans; else a .ttf path or resource name
    float fontSize = 32;  // em size, pixels of the reference canvas
    bool bold = false;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // wrap at the box width when there is one
    bool richText = true;
    float lineSpacing = 1;          // multiple of the font's line height
    int maxVisibleCharacters = -1;  // ≥ 0: draw only the first n characters (letter-by-letter),
                                    // laid out as the whole text so words do not jump lines
    bool operator==(const TextStyle&) const = default;
};

// One run of rich text with its resolved style.
struct TextSpan {
    std::string text;
    Color color;
    bool bold = false;
    float fontSize = 32;    // reference pixels
    bool tagColor = false;  // the colour comes from a <color> tag, not the style
};

class TextLayout {
public:
    // Lays `text` out for a box `boxWidth` reference pixels wide (≤ 0 or !style.wrap: lines
    // break only at '\n'), to be drawn at `scale` screen pixels per reference pixel.
    static std::shared_ptr<const TextLayout> Build(std::string_view text, const TextStyle& style,
                                                   float boxWidth = 0, float scale = 1);

    Vector2 size() const { return size_; }  // reference pixels: widest line x total height
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // Draws into `box` (screen pixels) by the style's alignment; `tint` multiplies every
    // colour (a canvas group's alpha). Text may overflow the box; clipping is the caller's.
    void Draw(Renderer& renderer, const Rect& box, Color tint = Color::White()) const;
    // The same with `baseColor` in place of the style colour the layout was built with (text
    // outside <color> tags): layouts do not depend on the style's colour.
    void Draw(Renderer& renderer, const Rect& box, Color baseColor, Color tint) const;

    // ---- internals, public for the renderer's own use ----
    struct Piece {
        std::string text;  // UTF-8, no tags
        std::string fontPath;
        int pixelSize = 0;  // screen pixels
        bool bold = false;  // synthesised bold (a font without a bold face)
        Color color;
        bool tagColor = false;  // coloured by a tag: keeps its colour under a baseColor
        float x = 0;            // screen pixels from the line's left edge
        float width = 0;        // screen pixels (advance)
        // The rendered run, fetched on draw; held by the run cache (which bounds what all
        // runs hold), so a layout kept for later does not keep its pixels.
        mutable std::weak_ptr<const void> run;
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0;     // screen pixels
        float baseline = 0;  // screen pixels from the block's top
        float height = 0;
    };

private:
    void DrawImpl(Renderer& renderer, const Rect& box, const Color* baseColor, Color tint) const;
    std::vector<Line> lines_;
    Vector2 size_;       // reference pixels
    Vector2 pixelSize_;  // screen pixels
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    friend class TextRenderer;
    friend struct TextLayoutBuilder;
};

class TextRenderer {
public:
    // Lays out (cached) and draws. box and scale as in TextLayout.
    static void Draw(Renderer& renderer, std::string_view text, const TextStyle& style,
                     const Rect& box, float scale = 1, Color tint = Color::White());
    // The layout of `text` from the layout cache (built on a miss); as TextLayout::Build, but
    // colour-neutral: the style's colour is not part of the cache key, so draw it with
    // Draw(renderer, box, style.color, tint) — the plain Draw would paint it white.
    static std::shared_ptr<const TextLayout> Layout(std::string_view text, const TextStyle& style,
                                                    float boxWidth = 0, float scale = 1);
    // Preferred size in reference pixels: unwrapped when boxWidth ≤ 0.
    static Vector2 Measure(std::string_view text, const TextStyle& style, float boxWidth = 0);
    static float PreferredWidth(std::string_view text, const TextStyle& style);
    static float PreferredHeight(std::string_view text, const TextStyle& style, float boxWidth);
    static float LineHeight(const TextStyle& style);  // reference pixels

    // Rich text.
    static std::vector<TextSpan> Parse(std::string_view text, const TextStyle& style);
    static std::string StripTags(std::string_view text);
    static int VisibleLength(std::string_view text, bool richText = true);  // code points

    // Whether a usable font was found (false: every draw shows the placeholder box).
    static bool FontAvailable(const TextStyle& style = {});
    static size_t RunCacheSize();
    static size_t LayoutCacheSize();
    static void ClearCache();
    // Frees fonts and caches (the render system's shutdown).
    static void Shutdown();
};

}  // namespace engine
