// The template "SettingsPanel": the panel, its four tabs and pages, built on the 1080 x 1920
// reference screen. Page coordinates are from the page's centre; the page is 920 x 1150.
//
//   +------------------------------+
//   |          Settings            |   title band
//   | [Sound][Timing][Keys][Other] |   tabs
//   |  Master volume               |
//   |  (icon)  ======o=====  80%   |   a page
//   |  Music                       |
//   |  [on]    ====o=======  30%   |
//   |             ...              |
//   |           [ Done ]           |
//   +------------------------------+
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/progress/KeyBindings.h"
#include "game/progress/SettingController.h"
#include "game/ui/ScreenKit.h"
#include "game/ui/settings/CalibrationPanel.h"
#include "game/ui/settings/SettingsKit.h"
#include "game/ui/settings/SettingsPanel.h"
#include "game/util/LocalizedText.h"
#include "game/util/Texts.h"

namespace brindle {

using namespace engine;
using Kit = SettingsKit;

namespace {

constexpr Vector2 PANEL{1000, 1600};
constexpr Vector2 PAGE{920, 1150};
constexpr float LABEL_FONT = 44;
constexpr float SMALL_FONT = 34;
const Color GOLD = ScreenKit::GOLD;

engine::Text* Words(Transform* parent, const char* key, float font, Vector2 box, Vector2 at,
                    TextAnchor align = TextAnchor::MiddleLeft, Color color = ScreenKit::CREAM,
                    bool bold = false) {
    engine::Text* t = Kit::Label(parent, font, box, at, align, color, bold);
    LocalizedText::Bind(t, key);
    return t;
}

// Takes 0 to 1 and rounds to the nearest whole: 0.804 gives 80.
std::string Percent(float v) {
    return Texts::Format("settings.percent",
                         {std::to_string(static_cast<int>(std::lround(v * 100)))});
}

// Adds only the plus sign, since to_string writes the minus itself: 15 gives +15, -15 gives -15
// and 0 stays 0.
std::string SignedMs(int ms) {
    return Texts::Format("settings.ms", {(ms > 0 ? "+" : "") + std::to_string(ms)});
}

// ---- Sound ----

struct VolumeRow {
    const char* label;
    float (*get)();
    void (*set)(float);
    bool (*switchOn)();  // null: no switch on this row
    void (*setSwitch)(bool);
    // Must be set when switchOn is null, because BuildSound makes a std::string from it.
    const char* icon;  // when there is no switch
};

// Lays out one row per channel and pushes one refresher for each. The controls write straight to
// SettingController; the refresher reads the setting back and draws the number and switch, so a
// change made elsewhere shows too.
void BuildSound(SettingsPanel& p, RectTransform* page) {
    const VolumeRow rows[] = {
        {"settings.master", &SettingController::masterVolume, &SettingController::setMasterVolume,
         nullptr, nullptr, "sound"},
        {"settings.music", &SettingController::musicVolume, &SettingController::setMusicVolume,
         &SettingController::musicOn, &SettingController::setMusicOn, nullptr},
        {"settings.effects", &SettingController::effectsVolume,
         &SettingController::setEffectsVolume, &SettingController::soundOn,
         &SettingController::setSoundOn, nullptr},
        {"settings.voices", &SettingController::voicesVolume, &SettingController::setVoicesVolume,
         nullptr, nullptr, "music"},
    };
    // Rows start at 480 and fall by 270, so the four sit at 480, 210, -60 and -330; the last one's
    // controls are centred at -370, inside the page's lower edge of -575.
    float y = 480;
    for (const VolumeRow& r : rows) {
        Words(page, r.label, LABEL_FONT, {900, 70}, {0, y + 50}, TextAnchor::MiddleLeft,
              ScreenKit::CREAM, true);
        Button* sw = nullptr;
        if (r.switchOn) {
            // The lambdas outlive the local rows array, so the function pointers are copied out
            // rather than r captured.
            auto setSwitch = r.setSwitch;
            auto switchOn = r.switchOn;
            // The click flips what is stored, not what is drawn; the refresher brings the art into
            // line.
            sw = Kit::NewSwitch(page, {-370, y - 40},
                                [setSwitch, switchOn] { setSwitch(!switchOn()); });
        } else {
            Image* icon = ScreenKit::NewImage("Icon", page, std::string("art/icons/") + r.icon,
                                              {72, 72}, ScreenKit::CREAM);
            icon->raycastTarget = false;
            icon->rectTransform()->SetAnchoredPosition({-370, y - 40});
        }
        Slider* slider = Kit::NewSlider(page, {560, 44}, {20, y - 40});
        auto set = r.set;
        slider->onValueChanged.AddListener([set](float v) { set(v); });
        // Right-aligned to the page's edge: 395 plus half of 130 is 460, half the page's width.
        engine::Text* value =
            Kit::Label(page, 40, {130, 70}, {395, y - 40}, TextAnchor::MiddleRight, GOLD, true);
        Ref<Slider> sref = slider;
        Ref<engine::Text> vref = value;
        Ref<Button> swref = sw;
        auto get = r.get;
        auto switchOn = r.switchOn;
        // Refs instead of raw pointers let a refresher find a destroyed widget as null and skip
        // it.
        p.refreshers.push_back([sref, vref, swref, get, switchOn] {
            const float v = get();
            // A row without a switch counts as on, so it is never dimmed or shown as off.
            const bool on = !switchOn || switchOn();
            if (auto* s = sref.get()) {
                // Without notify, because the slider's listener would write the value back into
                // the setting during a redraw.
                s->SetValueWithoutNotify(v);
                // A channel switched off keeps its volume, shown dimmed.
                if (auto* g = s->GetComponent<Image>())
                    g->color = Color::White().WithAlpha(on ? 1 : 0.45f);
            }
            if (auto* t = vref.get()) t->text = on ? Percent(v) : Texts::Get("settings.off");
            if (auto* b = swref.get()) Kit::ShowSwitch(b, on);
        });
        y -= 270;
    }
}

// ---- Timing ----

void BuildTiming(SettingsPanel& p, RectTransform* page) {
    Words(page, "settings.offset", LABEL_FONT, {900, 70}, {0, 505}, TextAnchor::MiddleLeft,
          ScreenKit::CREAM, true);
    engine::Text* value =
        Kit::Label(page, 84, {600, 110}, {0, 385}, TextAnchor::MiddleCenter, GOLD, true);
    Slider* slider = Kit::NewSlider(page, {420, 44}, {0, 235},
                                    static_cast<float>(SettingController::MIN_AUDIO_OFFSET_MS),
                                    static_cast<float>(SettingController::MAX_AUDIO_OFFSET_MS));
    // The offset is an int of milliseconds; whole steps keep the knob from resting between two
    // values, and lround turns the slider's float into that int.
    slider->wholeNumbers = true;
    slider->onValueChanged.AddListener(
        [](float v) { SettingController::setAudioOffsetMs(static_cast<int>(std::lround(v))); });
    struct Step {
        const char* name;
        const char* caption;
        int by;
        float x;
    } steps[] = {{"Minus10", "-10", -10, -390},
                 {"Minus1", "-1", -1, -280},
                 {"Plus1", "+1", 1, 280},
                 {"Plus10", "+10", 10, 390}};
    // The buttons flank the 420-wide slider: it ends at 210, the inner button spans 230 to 330 and
    // the outer one 340 to 440, mirrored on the left.
    for (const Step& s : steps) {
        // Copied because the lambda outlives steps. It reads the stored offset when pressed: at 5,
        // the -10 button asks for -5.
        const int by = s.by;
        Button* b = Kit::NewButton(
            page, s.name, "art/ui/button_round_secondary", {100, 100}, {s.x, 235}, 34,
            [by] { SettingController::setAudioOffsetMs(SettingController::audioOffsetMs() + by); });
        if (engine::Text* c = ScreenKit::CaptionOf(b)) c->text = s.caption;
    }
    Words(page, "settings.offset.help", SMALL_FONT, {900, 170}, {0, 75}, TextAnchor::MiddleCenter);
    Button* calibrate = Kit::NewButton(page, "CalibrateButton", "art/ui/button_primary", {520, 140},
                                       {0, -145}, 48, [] { CalibrationPanel::Open(); });
    LocalizedText::Bind(ScreenKit::CaptionOf(calibrate), "settings.calibrate");
    Words(page, "settings.calibrate.help", SMALL_FONT, {900, 120}, {0, -285},
          TextAnchor::MiddleCenter);
    Ref<Slider> sref = slider;
    Ref<engine::Text> vref = value;
    p.refreshers.push_back([sref, vref] {
        const int ms = SettingController::audioOffsetMs();
        if (auto* s = sref.get()) s->SetValueWithoutNotify(static_cast<float>(ms));
        if (auto* t = vref.get()) t->text = SignedMs(ms);
    });
}

// ---- Controls ----

void BuildControls(SettingsPanel& p, RectTransform* page) {
    // The first pair is for keys and the second for pads; the headings are centred over the pairs,
    // at -85 and 275.
    constexpr float SLOT_X[4] = {-170, 0, 190, 360};
    constexpr Vector2 SLOT{160, 100};
    Words(page, "settings.keyboard", SMALL_FONT, {340, 60}, {-85, 510}, TextAnchor::MiddleCenter,
          GOLD, true);
    Words(page, "settings.gamepad", SMALL_FONT, {340, 60}, {275, 510}, TextAnchor::MiddleCenter,
          GOLD, true);
    // Rows fall by 130 from 400. A fifth is centred at -120 and ends at -170, just above the
    // message box, whose top is at -175; a sixth would run into it.
    float y = 400;
    for (int a = 0; a < KeyBindings::ACTIONS; ++a) {
        const auto action = static_cast<BindAction>(a);
        engine::Text* label = Kit::Label(page, 36, {220, 90}, {-350, y}, TextAnchor::MiddleLeft,
                                         ScreenKit::CREAM, true);
        if (action == BindAction::Pause)
            LocalizedText::Bind(label, "settings.pause");
        else
            LocalizedText::Bind(label, "settings.lane", {std::to_string(a + 1)});
        for (int k = 0; k < 4; ++k) {
            // k gives both device and slot: 0 and 1 are key slots 0 and 1, 2 and 3 are pad slots 0
            // and 1.
            const bool pad = k >= 2;
            const int slot = k % 2;
            Ref<SettingsPanel> panel = &p;
            Button* b = Kit::NewButton(page, pad ? "PadSlot" : "KeySlot", "art/ui/panel_plain",
                                       SLOT, {SLOT_X[k], y}, 28, [panel, action, slot, pad] {
                                           if (auto* sp = panel.get())
                                               sp->StartCapture(action, slot, pad);
                                       });
            if (auto* img = b->GetComponent<Image>()) {
                img->type = Image::Type::Sliced;
                img->pixelsPerUnitMultiplier = 2;
                for (float& e : img->border) e = 40;
                img->color =
                    pad ? Color::FromBytes(0x4a, 0x3c, 0x8a) : Color::FromBytes(0x5a, 0x48, 0xa8);
            }
            p.slots.push_back({action, slot, pad, b});
        }
        y -= 130;
    }
    engine::Text* message =
        Kit::Label(page, SMALL_FONT, {900, 110}, {0, -230}, TextAnchor::MiddleCenter, GOLD, true);
    p.message = message;
    engine::Text* pads =
        Kit::Label(page, SMALL_FONT, {900, 60}, {0, -330}, TextAnchor::MiddleCenter);
    p.padsText = pads;
    Button* reset =
        Kit::NewButton(page, "ResetKeys", "art/ui/button_secondary", {560, 130}, {0, -460}, 42, [] {
            KeyBindings::SetCurrent(KeyBindings::Defaults());
            // The panel redraws on this event. It is raised after SetCurrent, so the slots are
            // captioned from the defaults.
            SettingController::onChanged.Raise();
        });
    LocalizedText::Bind(ScreenKit::CaptionOf(reset), "settings.reset_keys");
}

// ---- General ----

struct SwitchRow {
    const char* label;
    bool (*get)();
    void (*set)(bool);
};

void BuildGeneral(SettingsPanel& p, RectTransform* page) {
    const SwitchRow rows[] = {
        {"settings.opponent", &SettingController::isDisplayOpNote,
         &SettingController::setDisplayOpNote},
        {"settings.vibration", &SettingController::vibration, &SettingController::setVibration},
        {"settings.fullscreen", &SettingController::fullscreen, &SettingController::setFullscreen},
        {"settings.fps", &SettingController::showFrameRate, &SettingController::setShowFrameRate},
    };
    float y = 490;
    for (const SwitchRow& r : rows) {
        Words(page, r.label, 42, {680, 110}, {-110, y});
        auto get = r.get;
        auto set = r.set;
        Button* sw = Kit::NewSwitch(page, {370, y}, [get, set] { set(!get()); });
        Ref<Button> swref = sw;
        p.refreshers.push_back([swref, get] {
            if (auto* b = swref.get()) Kit::ShowSwitch(b, get());
        });
        y -= 150;
    }
    // After the four rows y is -110, which puts the heading at -130 and the language buttons at
    // -260.
    Words(page, "settings.language", LABEL_FONT, {900, 70}, {0, y - 20}, TextAnchor::MiddleLeft,
          ScreenKit::CREAM, true);
    const auto languages = Texts::Languages();
    const float width = 420, gap = 40;
    // Centres the row: two languages give 2 * 460 - 40 = 880, with centres at -230 and 230. Three
    // would need 1340, more than the page's 920.
    const float total = static_cast<float>(languages.size()) * (width + gap) - gap;
    float x = -total / 2 + width / 2;
    for (const Texts::Language& l : languages) {
        // Copied, since the lambdas outlive the local list.
        const std::string code = l.code;
        Button* b =
            Kit::NewButton(page, "Language", "art/ui/button_secondary", {width, 130}, {x, y - 150},
                           44, [code] { SettingController::setLanguage(code); });
        // Written as it stands, not bound to a text key, so the caption is the same whichever
        // language is current.
        if (engine::Text* c = ScreenKit::CaptionOf(b)) c->text = l.name;
        Ref<Button> bref = b;
        p.refreshers.push_back([bref, code] {
            auto* img = bref ? bref->GetComponent<Image>() : nullptr;
            const bool mine = Texts::language() == code;
            if (img)
                if (auto art =
                        ScreenKit::Art(mine ? "art/ui/button_primary" : "art/ui/button_secondary"))
                    img->SetSprite(art);
        });
        x += width + gap;
    }
}

}  // namespace

// Builds the whole tree and hands the panel its parts. The tabs and the done button get no click
// handler here; SettingsPanel::Awake adds them. No page is hidden here either: ShowPage does that
// when the panel opens.
GameObject* BuildSettingsPanel(Transform* parent) {
    Kit::Window w = Kit::NewPanelCanvas(SettingsPanel::TEMPLATE, SettingsPanel::SORTING_ORDER,
                                        parent, PANEL, "settings.title");
    GameObject* canvas = w.canvas;
    auto* panel = canvas->AddComponent<SettingsPanel>();

    const char* tabKeys[] = {"settings.tab.sound", "settings.tab.timing", "settings.tab.controls",
                             "settings.tab.general"};
    const float tabW = 225;
    for (int i = 0; i < SettingsPanel::PAGES; ++i) {
        // Centres the four tabs about 0, 231 apart: -346.5, -115.5, 115.5 and 346.5. The row is
        // 918 wide, just within the page.
        const float x = (static_cast<float>(i) - 1.5f) * (tabW + 6);
        Button* tab = Kit::NewButton(w.panel, "Tab", "art/ui/tab_off", {tabW, 96},
                                     {x, PANEL.y / 2 - Kit::TITLE_BAND - 80}, 36, nullptr);
        LocalizedText::Bind(ScreenKit::CaptionOf(tab), tabKeys[i]);
        panel->tabs[size_t(i)] = tab;
        // The page fills the space between tabs and done button: it spans 546 to -604, with the
        // tabs ending at 546 and the button starting at -624.
        RectTransform* page = ScreenKit::NewRect("Page", w.panel, PAGE, {0, -29});
        panel->pages[size_t(i)] = page->gameObject();
    }
    // The builders follow the order of SettingsPanel::Page, as tabKeys does, since ShowPage uses
    // that value as the index into both tabs and pages.
    BuildSound(*panel, static_cast<RectTransform*>(panel->pages[0]->transform()));
    BuildTiming(*panel, static_cast<RectTransform*>(panel->pages[1]->transform()));
    BuildControls(*panel, static_cast<RectTransform*>(panel->pages[2]->transform()));
    BuildGeneral(*panel, static_cast<RectTransform*>(panel->pages[3]->transform()));

    Button* done = Kit::NewButton(w.panel, "DoneButton", "art/ui/button_good", {440, 132},
                                  {0, -PANEL.y / 2 + 110}, 48, nullptr);
    LocalizedText::Bind(ScreenKit::CaptionOf(done), "settings.done");
    panel->doneButton = done;
    return canvas;
}

}  // namespace brindle
