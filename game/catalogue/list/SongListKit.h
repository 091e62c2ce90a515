#pragma once
// SongListKit: the pieces the song list's cells and its screen are built from, on top of
// ScreenKit and HomeArt — panels drawn nine-sliced from the game's art, round plates, the
// song cell and notice cell templates, the song card of the unlock panel. Sizes are canvas
// units of the 1080 x 1920 reference screen.
//
//   RegisterSongListTemplates();   // "SongCell" and "NoticeCell", once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Text.h"

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace brindle {

class SongUI;

class SongListKit {
public:
    // The song list's cell templates (ListSongController::SONG_CELL and NOTICE_CELL).
    static void RegisterSongListTemplates();
    static engine::GameObject* BuildSongCell(engine::Transform* parent);
    static engine::GameObject* BuildNoticeCell(engine::Transform* parent);
    // The unlock panel's song card: disc, title and singer (a SongUI that is no list cell).
    static SongUI* BuildSongCard(engine::Transform* parent, engine::Vector2 size);

    // A panel of `art` nine-sliced with `border` art pixels at each edge, tinted `color`.
    static engine::Image* Panel(std::string_view name, engine::Transform* parent,
                                std::string_view art, engine::Vector2 size, float border,
                                engine::Color color = engine::Color::White());
    // A filled circle of `color`, `diameter` across.
    static engine::Image* Disc(std::string_view name, engine::Transform* parent, float diameter,
                               engine::Color color);
    // A label at `at` (its rectangle `size`), one line, rich text off: names that come from
    // outside (an online song's title) show as they are written.
    static engine::Text* Label(std::string_view name, engine::Transform* parent,
                               std::string_view text, float fontSize, engine::Vector2 size,
                               engine::Vector2 at,
                               engine::TextAnchor align = engine::TextAnchor::MiddleLeft,
                               engine::Color color = engine::Color::White(), bool bold = false);
    // Writes `text` into a one-line label: when it is wider than the label, the font shrinks
    // down to `minFontSize`, and what still does not fit ends in "…". The label's own font
    // size is the one it is built with (kept in `fullFontSize`).
    static void FitOneLine(engine::Text* label, const std::string& text, float fullFontSize,
                           float minFontSize);
    // A one-line text field of `size` on the plain panel: the icon "art/icons/<icon>" at its
    // left, the typed text (rich text off) and the placeholder (the text of `placeholderKey`, in
    // the player's language) in `fontSize`, at most `characterLimit` letters.
    static engine::InputField* NewTextField(std::string_view name, engine::Transform* parent,
                                            engine::Vector2 size, std::string_view icon,
                                            std::string_view placeholderKey, float fontSize,
                                            int characterLimit);
    // An icon "art/icons/<icon>" that lets touches through.
    static engine::Image* Icon(std::string_view name, engine::Transform* parent,
                               std::string_view icon, float size, engine::Vector2 at);
    // A toast of the scene's toast manager (none without one) saying the text of `key`.
    static void ShowToast(const char* key);
    // Shows or hides the object, when there is one.
    static void Show(const engine::Ref<engine::GameObject>& go, bool show);
    // A button action that acts on `target` while it lives (and does nothing after).
    template <typename T, typename F>
    static std::function<void()> On(engine::Ref<T> target, F act) {
        return [target, act] {
            if (T* t = target.get()) act(*t);
        };
    }
    // Moves a rectangle to `at` (anchored position).
    static void Place(engine::RectTransform* rt, engine::Vector2 at);
};

}  // namespace brindle
