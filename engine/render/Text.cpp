/*
 * Lays out and draws styled text. Parse cuts the source into spans of one style, TextLayoutBuilder
 * breaks them into lines of positioned pieces, and TextLayout::DrawImpl turns each piece into a
 * quad, rasterising it when it is first drawn. TextRenderer::Layout keeps finished layouts in a
 * least-recently-used cache that drawing and measuring share. Colour stays out of that cache:
 * layouts are built in white, and the caller's colour is put on untagged pieces at draw time.
 * Sizes inside a layout are in pixels, already multiplied by the scale, and size() gives them back
 * in unscaled units.
 */
#include "engine/render/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextInternal.h"

namespace engine {

using text::CountCodePoints;
using text::DecodeAt;

// ---------------------------------------------------------------- rich text

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> ParseColor(std::string_view v) {
    // Accepts "red" in double quotes as well as bare; a lone quote is left in place and then
    // matches nothing.
    if (!v.empty() && v.front() == '"' && v.size() >= 2 && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        std::string full;
        if (v.size() == 3 || v.size() == 4) {  // #rgb / #rgba shorthand
            // Each digit is doubled: #f80 becomes ff8800, that is 255, 136, 0.
            for (char c : v) full += {c, c};
            v = full;
        }
        if (v.size() != 6 && v.size() != 8) return std::nullopt;
        // Alpha starts at 255, so six digits give an opaque colour and eight overwrite it.
        uint8_t b[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < v.size(); i += 2) {
            int hi = Hex(v[i]), lo = Hex(v[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            b[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        return Color::FromBytes(b[0], b[1], b[2], b[3]);
    }
    static const std::pair<const char*, Color> NAMES[] = {
        {"white", Color::White()},
        {"black", Color::Black()},
        {"red", Color::Red()},
        {"green", Color::FromBytes(0, 128, 0)},
        {"blue", Color::Blue()},
        {"yellow", Color::FromBytes(255, 235, 4)},
        {"cyan", Color::FromBytes(0, 255, 255)},
        {"magenta", Color::Magenta()},
        {"orange", Color::FromBytes(255, 165, 0)},
        {"purple", Color::FromBytes(128, 0, 128)},
        {"grey", Color::FromBytes(128, 128, 128)},
        {"gray", Color::FromBytes(128, 128, 128)},
    };
    // The comparison is exact, so names match in lower case only.
    for (auto& [name, c] : NAMES)
        if (v == name) return c;
    return std::nullopt;
}

// `color` counts only with ColorOn and `size` only with SizeOn. `length` covers both brackets, and
// Parse uses it only when `kind` is not None.
struct TagScan {
    enum Kind { None, BoldOn, BoldOff, ColorOn, ColorOff, SizeOn, SizeOff } kind = None;
    size_t length = 0;
    Color color;
    float size = 0;
};

// A supported tag at s[i] ('<'), or kind None.
TagScan ScanTag(std::string_view s, size_t i) {
    TagScan t;
    size_t close = s.find('>', i);
    // With no '>' within 40 bytes of the '<', the text is treated as ordinary characters.
    if (close == std::string_view::npos || close - i > 40) return t;
    std::string_view body = s.substr(i + 1, close - i - 1);
    t.length = close - i + 1;
    if (body == "b")
        t.kind = TagScan::BoldOn;
    else if (body == "/b")
        t.kind = TagScan::BoldOff;
    else if (body == "/color")
        t.kind = TagScan::ColorOff;
    else if (body == "/size")
        t.kind = TagScan::SizeOff;
    else if (body.starts_with("color=")) {
        if (auto c = ParseColor(body.substr(6))) {
            t.kind = TagScan::ColorOn;
            t.color = *c;
        }
    } else if (body.starts_with("size=")) {
        std::string num(body.substr(5));
        char* end = nullptr;
        float v = std::strtof(num.c_str(), &end);
        // `end` must reach the terminator, so "12px" is refused as a whole and not read as 12.
        // Zero, negative, infinite and over-1000 sizes are refused too, and the tag then shows as
        // text.
        if (!num.empty() && end && *end == '\0' && std::isfinite(v) && v > 0 && v <= 1000) {
            t.kind = TagScan::SizeOn;
            t.size = v;
        }
    }
    return t;
}

}  // namespace

std::vector<TextSpan> TextRenderer::Parse(std::string_view s, const TextStyle& style) {
    std::vector<TextSpan> out;
    // Colours and sizes are stacks whose first entry is the style's own value. That entry is never
    // popped, so back() is valid even after stray closing tags.
    std::vector<Color> colors{style.color};
    std::vector<float> sizes{style.fontSize};
    int bold = style.bold ? 1 : 0;
    std::string cur;
    // Closes the text gathered so far under the tag state in force now, which is why it must run
    // before a tag changes that state.
    auto flush = [&] {
        if (cur.empty()) return;
        TextSpan span{std::move(cur), colors.back(), bold > 0, sizes.back(), colors.size() > 1};
        // Tags that change nothing do not split the text: equal neighbours join again, so
        // "ab</b>cd" in a plain style stays one word and one run. tagColor is compared as well,
        // because DrawImpl recolours only untagged text, and a white tag in a white style must
        // stay apart.
        if (!out.empty() && out.back().color == span.color && out.back().bold == span.bold &&
            out.back().fontSize == span.fontSize && out.back().tagColor == span.tagColor)
            out.back().text += span.text;
        else
            out.push_back(std::move(span));
        cur.clear();
    };
    for (size_t i = 0; i < s.size();) {
        if (style.richText && s[i] == '<') {
            TagScan t = ScanTag(s, i);
            if (t.kind != TagScan::None) {
                flush();
                switch (t.kind) {
                    case TagScan::BoldOn:
                        // A count and not a flag, so nested bold needs as many closing tags as
                        // opening ones.
                        ++bold;
                        break;
                    case TagScan::BoldOff:
                        // Never drops below the style's own bold, so a stray </b> cannot turn it
                        // off.
                        bold = std::max(style.bold ? 1 : 0, bold - 1);
                        break;
                    case TagScan::ColorOn:
                        colors.push_back(t.color);
                        break;
                    case TagScan::ColorOff:
                        if (colors.size() > 1) colors.pop_back();
                        break;
                    case TagScan::SizeOn:
                        sizes.push_back(t.size);
                        break;
                    case TagScan::SizeOff:
                        if (sizes.size() > 1) sizes.pop_back();
                        break;
                    default:
                        break;
                }
                i += t.length;
                continue;
            }
        }
        // An unrecognised '<' lands here as plain text, and scanning goes on with the next byte.
        cur += s[i++];
    }
    flush();
    return out;
}

// Reuses Parse so that the rules for what counts as a tag stay in one place. It relies on richText
// being on in a default TextStyle.
std::string TextRenderer::StripTags(std::string_view text) {
    TextStyle st;
    std::string out;
    for (auto& sp : Parse(text, st)) out += sp.text;
    return out;
}

// Counts code points, not bytes. With richText off the tags count as well: "<b>" is 3.
int TextRenderer::VisibleLength(std::string_view text, bool richText) {
    if (!richText) return static_cast<int>(CountCodePoints(text));
    return static_cast<int>(CountCodePoints(StripTags(text)));
}

// ---------------------------------------------------------------- layout

struct TextLayoutBuilder {
    // The smallest unit of line breaking. `span` indexes both the parsed spans and the `fonts`
    // list in Build, which therefore have to stay parallel.
    struct Atom {
        std::string text;
        size_t span = 0;
        enum Kind { Word, Space, Newline } kind = Word;
        float width = 0;
    };
    struct SpanFont {
        std::string path;
        bool synthBold = false;
        int px = 0;
        TTF_Font* font = nullptr;
        text::FontMetrics m;
    };

    // Without a font each code point counts as half the pixel size: 4 letters at 20 px measure 40.
    static float Width(const SpanFont& f, std::string_view s) {
        if (f.font) return text::MeasureWidth(f.font, s);
        return 0.5f * f.px * static_cast<float>(CountCodePoints(s));  // no font: placeholder boxes
    }
    static text::FontMetrics Metrics(const SpanFont& f) {
        if (f.font) return f.m;
        return {0.9f * f.px, 0.3f * f.px, 1.2f * f.px};
    }

    // Works in four passes: open a font for each span, cut the spans into atoms, place the atoms
    // on lines, then merge each line's atoms into pieces. `boxWidth` is in unscaled units;
    // everything measured inside is in pixels.
    static std::shared_ptr<TextLayout> Build(std::string_view source, const TextStyle& style,
                                             float boxWidth, float scale) {
        auto layout = std::make_shared<TextLayout>();
        layout->alignment_ = style.alignment;
        if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
        auto spans = TextRenderer::Parse(source, style);
        std::vector<SpanFont> fonts;
        for (auto& sp : spans) {
            auto face = text::ResolveFace(style.font, sp.bold);
            // The font is opened at its final pixel size, so 20 at scale 1.5 is measured and drawn
            // at 30 px. The minimum of 1 covers tiny scales.
            SpanFont f{face.path, face.synthBold,
                       std::max(1, static_cast<int>(std::lround(sp.fontSize * scale)))};
            f.font = text::OpenFont(f.path, f.px, f.synthBold);
            f.m = text::MetricsOf(f.font);
            fonts.push_back(f);
        }
        // The style's own font, needed for lines that hold no atoms and so have no span to take a
        // height from.
        SpanFont baseFont;
        {
            auto face = text::ResolveFace(style.font, style.bold);
            baseFont = {face.path, face.synthBold,
                        std::max(1, static_cast<int>(std::lround(style.fontSize * scale)))};
            baseFont.font = text::OpenFont(baseFont.path, baseFont.px, baseFont.synthBold);
            baseFont.m = text::MetricsOf(baseFont.font);
        }

        // Atoms: words, runs of spaces, line breaks.
        std::vector<Atom> atoms;
        for (size_t si = 0; si < spans.size(); ++si) {
            std::string_view t = spans[si].text;
            size_t i = 0;
            while (i < t.size()) {
                if (t[i] == '\n') {
                    atoms.push_back({"\n", si, Atom::Newline});
                    ++i;
                    continue;
                }
                bool space = t[i] == ' ' || t[i] == '\t';
                size_t j = i;
                // Extends the atom while the characters stay of the same kind, blank or not, and
                // stops at a line break.
                while (j < t.size() && t[j] != '\n' && ((t[j] == ' ' || t[j] == '\t') == space))
                    ++j;
                std::string piece(t.substr(i, j - i));
                if (space) std::replace(piece.begin(), piece.end(), '\t', ' ');
                atoms.push_back({std::move(piece), si, space ? Atom::Space : Atom::Word});
                i = j;
            }
        }
        for (auto& a : atoms)
            if (a.kind != Atom::Newline) a.width = Width(fonts[a.span], a.text);

        // Zero means no wrapping; the tests below check for maxW > 0.
        float maxW = (style.wrap && boxWidth > 0) ? boxWidth * scale : 0;
        // Lines of atoms (spaces at line ends dropped).
        std::vector<std::vector<Atom>> lines(1);
        float x = 0;
        // Spaces wait here until a word follows on the same line. A line break or a wrap discards
        // them, and so does the end of the text.
        std::vector<Atom> pendingSpaces;
        auto newLine = [&] {
            lines.emplace_back();
            x = 0;
            pendingSpaces.clear();
        };
        for (size_t i = 0; i < atoms.size();) {
            Atom& a = atoms[i];
            if (a.kind == Atom::Newline) {
                newLine();
                ++i;
                continue;
            }
            if (a.kind == Atom::Space) {
                pendingSpaces.push_back(a);
                ++i;
                continue;
            }
            // A word group: adjacent word atoms of different spans break together.
            size_t j = i;
            float gw = 0;
            while (j < atoms.size() && atoms[j].kind == Atom::Word) gw += atoms[j++].width;
            float sw = 0;
            for (auto& s : pendingSpaces) sw += s.width;
            // Example: with maxW 100, x 60, a space of 5 and a word of 40 reach 105, so the word
            // starts the next line without the space. An empty line never wraps here, since a new
            // line would give no more room.
            if (maxW > 0 && !lines.back().empty() && x + sw + gw > maxW) {
                newLine();
                sw = 0;
            }
            for (auto& s : pendingSpaces) lines.back().push_back(s);
            x += sw;
            pendingSpaces.clear();
            for (size_t k = i; k < j; ++k) {
                Atom w = atoms[k];
                // A word wider than the whole box breaks between letters.
                while (maxW > 0 && x + w.width > maxW && CountCodePoints(w.text) > 1) {
                    // Finds the longest prefix that still fits. `c` stops short of n, so at least
                    // one code point is left for the next line.
                    size_t fit = 0, n = CountCodePoints(w.text);
                    for (size_t c = 1; c < n; ++c) {
                        if (x + Width(fonts[w.span], text::PrefixCodePoints(w.text, c)) > maxW)
                            break;
                        fit = c;
                    }
                    // Not even one letter fits after what is already on the line, so the same word
                    // is tried again on an empty one.
                    if (fit == 0 && !lines.back().empty()) {
                        newLine();
                        continue;
                    }
                    // On an empty line one letter is taken even if it is too wide; otherwise the
                    // loop would never end. At 10 px a letter and maxW 35, "abcdefgh" breaks into
                    // "abc", "def" and "gh".
                    fit = std::max<size_t>(fit, 1);
                    std::string head(text::PrefixCodePoints(w.text, fit));
                    Atom h{head, w.span, Atom::Word, Width(fonts[w.span], head)};
                    lines.back().push_back(h);
                    w.text = w.text.substr(head.size());
                    // Measured afresh, because with kerning the width of a string need not be the
                    // sum of its parts.
                    w.width = Width(fonts[w.span], w.text);
                    newLine();
                }
                lines.back().push_back(w);
                x += w.width;
            }
            i = j;
        }

        // Pieces: neighbouring atoms of one span merge into one rendered run.
        int visibleLeft = style.maxVisibleCharacters;
        float y = 0, widest = 0;
        for (auto& atomsOfLine : lines) {
            TextLayout::Line line;
            float ascent = 0, descent = 0, skip = 0;
            float px = 0;
            for (size_t i = 0; i < atomsOfLine.size();) {
                size_t si = atomsOfLine[i].span;
                std::string merged;
                size_t j = i;
                while (j < atomsOfLine.size() && atomsOfLine[j].span == si)
                    merged += atomsOfLine[j++].text;
                i = j;
                const SpanFont& f = fonts[si];
                auto m = Metrics(f);
                ascent = std::max(ascent, m.ascent);
                descent = std::max(descent, m.descent);
                skip = std::max(skip, m.lineSkip);
                // Measured before the visible-character limit cuts the text, so lines keep their
                // width and position while text is revealed letter by letter.
                float w = Width(f, merged);
                TextLayout::Piece p;
                p.fontPath = f.font ? f.path : "";  // no usable font: a placeholder box
                p.pixelSize = f.px;
                p.bold = f.synthBold;
                p.color = spans[si].color;
                p.tagColor = spans[si].tagColor;
                p.x = px;
                p.width = w;
                px += w;
                // A negative limit shows everything. The subtraction below never goes past zero,
                // so a spent limit cannot turn into "show all". With 5 left, pieces of 3 and 4
                // show 3 and 2.
                if (visibleLeft >= 0) {
                    size_t n = CountCodePoints(merged);
                    if (static_cast<size_t>(visibleLeft) < n)
                        merged = std::string(text::PrefixCodePoints(merged, visibleLeft));
                    visibleLeft -= static_cast<int>(std::min<size_t>(n, visibleLeft));
                }
                p.text = std::move(merged);
                if (!p.text.empty()) line.pieces.push_back(std::move(p));
            }
            if (skip == 0) {  // an empty line keeps the base font's height
                auto m = Metrics(baseFont);
                ascent = m.ascent;
                descent = m.descent;
                skip = m.lineSkip;
            }
            // Spaces closing a line do not count for its alignment.
            line.width = px;
            // Happens when leading spaces leave no room for even one letter: the word moves down
            // and the spaces stay behind.
            if (!atomsOfLine.empty() && atomsOfLine.back().kind == Atom::Space)
                line.width -= atomsOfLine.back().width;
            line.height = std::max(skip, ascent + descent) * style.lineSpacing;
            line.baseline = y + ascent;
            y += line.height;
            widest = std::max(widest, line.width);
            layout->lines_.push_back(std::move(line));
        }
        layout->pixelSize_ = {widest, y};
        layout->size_ = {widest / scale, y / scale};
        return layout;
    }
};

std::shared_ptr<const TextLayout> TextLayout::Build(std::string_view text, const TextStyle& style,
                                                    float boxWidth, float scale) {
    return TextLayoutBuilder::Build(text, style, boxWidth, scale);
}

// Untagged text keeps the colour the layout was built with, which is white for layouts from
// TextRenderer::Layout.
void TextLayout::Draw(Renderer& renderer, const Rect& box, Color tint) const {
    DrawImpl(renderer, box, nullptr, tint);
}

void TextLayout::Draw(Renderer& renderer, const Rect& box, Color baseColor, Color tint) const {
    DrawImpl(renderer, box, &baseColor, tint);
}

void TextLayout::DrawImpl(Renderer& renderer, const Rect& box, const Color* baseColor,
                          Color tint) const {
    int a = static_cast<int>(alignment_);
    // Example: alignment 7 gives column 1 and row 2, so lower centre. Text larger than the box
    // gets a negative offset and spills over evenly when centred.
    int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float blockY = box.y + (row == 0   ? 0
                            : row == 1 ? (box.height - pixelSize_.y) / 2
                                       : box.height - pixelSize_.y);
    bool pixels = renderer.drawsPixels();
    for (const Line& line : lines_) {
        float lineX = box.x + (col == 0   ? 0
                               : col == 1 ? (box.width - line.width) / 2
                                          : box.width - line.width);
        for (const Piece& p : line.pieces) {
            // The base colour replaces only untagged colours, while the tint multiplies both.
            Color c = ((baseColor && !p.tagColor) ? *baseColor : p.color) * tint;
            if (c.a <= 0) continue;
            // Runs are drawn at their texture's own pixel size, so a fractional position could
            // blur the letters.
            float x = std::round(lineX + p.x);
            float baseline = std::round(blockY + line.baseline);
            if (p.fontPath.empty()) {  // no font at all: a magenta box where the text goes
                renderer.FillRect({x, baseline - 0.9f * p.pixelSize, p.width, 1.2f * p.pixelSize},
                                  Color::Magenta().WithAlpha(c.a));
                continue;
            }
            QuadDraw q;
            q.pivot = {0, 0};
            q.color = c;
            if (!pixels) {  // nothing is rasterised for a renderer that draws nothing
                q.position = {x, baseline - 0.9f * p.pixelSize};
                q.size = {p.width, 1.2f * p.pixelSize};
                renderer.DrawQuad(q);
                continue;
            }
            // The piece holds its run weakly, so a layout in the cache does not keep textures
            // alive. If the run is gone it is requested again from the font path, size and text.
            std::shared_ptr<const void> held = p.run.lock();
            if (!held) {
                held = text::RenderRun(p.fontPath, p.pixelSize, p.bold, p.text);
                p.run = held;
            }
            auto* run = static_cast<const text::Run*>(held.get());
            if (!run || !run->texture) continue;
            q.texture = run->texture.get();
            q.position = {x, baseline - static_cast<float>(run->baseline)};
            q.size = {static_cast<float>(run->texture->pixelWidth()),
                      static_cast<float>(run->texture->pixelHeight())};
            renderer.DrawQuad(q);
        }
    }
}

// ---------------------------------------------------------------- caches and entry points

namespace {

constexpr size_t MAX_LAYOUTS = 1024;

// `index` points into `lru`, whose front is the latest used. List iterators survive splicing and
// other insertions, so only removal has to update both.
struct LayoutCache {
    std::list<std::pair<std::string, std::shared_ptr<const TextLayout>>> lru;
    std::unordered_map<std::string, decltype(lru)::iterator> index;
};
LayoutCache& L() {
    // Never destroyed, so it stays usable while other static objects are torn down at exit.
    static auto* c = new LayoutCache();
    return *c;
}

// Appends the raw bytes, so keys match only for bit-identical values, with no rounding through
// text.
void AppendFloat(std::string& k, float v) {
    char buf[sizeof(float)];
    std::memcpy(buf, &v, sizeof v);
    k.append(buf, sizeof buf);
}

// Holds whatever changes the layout. A style field that starts to affect Build must be added here,
// or different texts styles would share one layout.
std::string LayoutKey(std::string_view text, const TextStyle& s, float boxWidth, float scale) {
    std::string k;
    k.reserve(text.size() + s.font.size() + 48);
    AppendFloat(k, s.fontSize);  // not the colour: it is applied when drawing
    AppendFloat(k, s.lineSpacing);
    // Without wrapping the width has no effect, so boxes of different widths share one entry.
    AppendFloat(k, (s.wrap && boxWidth > 0) ? boxWidth : 0);
    AppendFloat(k, scale);
    k += static_cast<char>(s.alignment);
    k += static_cast<char>((s.bold ? 1 : 0) | (s.wrap ? 2 : 0) | (s.richText ? 4 : 0));
    k.append(reinterpret_cast<const char*>(&s.maxVisibleCharacters), sizeof(int));
    k += s.font;
    // Separates font from text, so font "a" with text "bc" differs from "ab" with "c".
    k += '\0';
    k += text;
    return k;
}

}  // namespace

std::shared_ptr<const TextLayout> TextRenderer::Layout(std::string_view text,
                                                       const TextStyle& style, float boxWidth,
                                                       float scale) {
    auto& c = L();
    std::string key = LayoutKey(text, style, boxWidth, scale);
    if (auto it = c.index.find(key); it != c.index.end()) {
        c.lru.splice(c.lru.begin(), c.lru, it->second);
        return it->second->second;
    }
    TextStyle neutral = style;
    neutral.color = Color::White();  // whoever asks next may want another colour
    auto layout = TextLayout::Build(text, neutral, boxWidth, scale);
    // The list copies the key before the next line moves it into the index.
    c.lru.emplace_front(key, layout);
    c.index[std::move(key)] = c.lru.begin();
    if (c.lru.size() > MAX_LAYOUTS) {
        // The index entry goes first, because its key is read from the list node that pop_back
        // destroys.
        c.index.erase(c.lru.back().first);
        c.lru.pop_back();
    }
    return layout;
}

void TextRenderer::Draw(Renderer& renderer, std::string_view text, const TextStyle& style,
                        const Rect& box, float scale, Color tint) {
    if (text.empty()) return;
    float s = (scale > 0 && std::isfinite(scale)) ? scale : 1;
    // Build multiplies the width by the scale again, so a box 600 pixels wide at scale 2 is passed
    // as 300 and wraps at 600. The style's colour is given here because the cached layout is
    // white.
    Layout(text, style, box.width / s, s)->Draw(renderer, box, style.color, tint);
}

Vector2 TextRenderer::Measure(std::string_view text, const TextStyle& style, float boxWidth) {
    return Layout(text, style, boxWidth, 1)->size();
}

float TextRenderer::PreferredWidth(std::string_view text, const TextStyle& style) {
    // Width 0 turns wrapping off, so this is the widest line as written.
    return Measure(text, style, 0).x;
}

float TextRenderer::PreferredHeight(std::string_view text, const TextStyle& style, float boxWidth) {
    return Measure(text, style, boxWidth).y;
}

float TextRenderer::LineHeight(const TextStyle& style) {
    // Empty text still lays out as one line in the base font, with the style's line spacing
    // included.
    return Measure("", style, 0).y;
}

bool TextRenderer::FontAvailable(const TextStyle& style) {
    auto face = text::ResolveFace(style.font, style.bold);
    return text::OpenFont(face.path, 16, face.synthBold) != nullptr;
}

size_t TextRenderer::RunCacheSize() {
    return text::RunCacheSize();
}

size_t TextRenderer::LayoutCacheSize() {
    return L().lru.size();
}

// Layouts still held by a caller remain valid; they ask for their runs again when next drawn.
void TextRenderer::ClearCache() {
    L().lru.clear();
    L().index.clear();
    text::ClearRuns();
}

void TextRenderer::Shutdown() {
    // Cached layouts and runs are dropped before the fonts they were made from are closed.
    ClearCache();
    text::CloseFonts();
}

}  // namespace engine
