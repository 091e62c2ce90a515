/*
 * Draws a text console over the game and feeds typed lines to the command registry. Deliver turns
 * keys and taps into edits of one input line, Submit hands that line to RunStartupCommand, and the
 * log messages captured there become the output Draw puts below the commands. Install has to come
 * first: it adds the system, the drawing pass and the hook that keeps presses on the open panel
 * from EventSystem. Positions are in panel units scaled by Unit, so Draw and CommandRowAt must
 * agree on ROW and TOP.
 */
#include "engine/ui/DebugConsoleOverlay.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Text.h"
#include "engine/services/DebugConsole.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {
constexpr float ROW = 26;         // panel units per list row
constexpr float TOP = 44;         // panel units above the list
constexpr size_t MAX_OUTPUT = 8;  // lines of command output kept
constexpr float FONT = 18;        // panel units
}  // namespace

DebugConsoleOverlay* DebugConsoleOverlay::Current() {
    Engine* e = Engine::Current();
    return e ? e->FindSystem<DebugConsoleOverlay>() : nullptr;
}

DebugConsoleOverlay* DebugConsoleOverlay::Install() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (auto* o = e->FindSystem<DebugConsoleOverlay>()) return o;
    // The flag lasts for the process while an overlay belongs to one engine. A later engine gets
    // its own overlay but no second pass, which would draw the panel twice; the callback therefore
    // looks up Current() each time instead of holding a pointer.
    static bool passAdded = false;
    if (!passAdded) {
        passAdded = true;
        RenderSystem::AddOverlayPass(1000, [](Renderer& r) {
            if (auto* o = DebugConsoleOverlay::Current()) o->Draw(r);
        });
    }
    auto o = std::make_shared<DebugConsoleOverlay>();
    auto* raw = o.get();
    e->AddSystem(std::move(o));
    EventSystem::blockedAt = [](Vector2 p) {
        auto* o = DebugConsoleOverlay::Current();
        return o && o->isOpen() && o->PanelRect().Contains(p);
    };
    return raw;
}

bool DebugConsoleOverlay::RunStartupCommand(const std::string& line) {
    // Must exist before Run, or the command's messages would not be captured.
    LogCapture capture;  // the registry logs the line itself
    bool ok = DebugConsole::Run(line);
    if (auto* o = Current()) {
        o->output_.push_back("> " + line);
        for (const auto& e : capture.Entries())
            if (e.message != "DebugConsole: " + line) o->output_.push_back(e.message);
        // Keeps the newest lines, the echoed "> " line included: a command that logs 9 messages
        // makes 10 lines, so its echo and first message are dropped.
        if (o->output_.size() > MAX_OUTPUT)
            o->output_.erase(o->output_.begin(), o->output_.end() - MAX_OUTPUT);
    }
    return ok;
}

void DebugConsoleOverlay::Open() {
    // A second subscription would append all typed text twice.
    if (open_) return;
    open_ = true;
    Input::StartTextInput();
    typing_ = Input::onTextInput.Subscribe([this](const std::string& s) {
        if (open_) input_ += s;
    });
}

void DebugConsoleOverlay::Close() {
    if (!open_) return;
    open_ = false;
    Input::onTextInput.Unsubscribe(typing_);
    typing_ = {};
    Input::StopTextInput();
}

void DebugConsoleOverlay::Shutdown() {
    // The text subscription captures this, so it must end before the overlay goes away.
    Close();
}

bool DebugConsoleOverlay::Submit() {
    std::string line = input_;
    input_.clear();
    // The next UpArrow starts again from the newest entry. Failed commands are in the history too,
    // since the line is stored before it runs; blank lines are not.
    historyPos_ = -1;
    if (line.find_first_not_of(" \t") == std::string::npos) return false;
    history_.push_back(line);
    return RunStartupCommand(line);
}

float DebugConsoleOverlay::Unit() const {
    // A screen 1920 pixels high gives 2 pixels per unit; below 480 the value stays at 0.5.
    return std::max(0.5f, static_cast<float>(Screen::height()) / 960.0f);
}

Rect DebugConsoleOverlay::PanelRect() const {
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()) * 0.6f};
}

int DebugConsoleOverlay::CommandRowAt(Vector2 p) const {
    if (!PanelRect().Contains(p)) return -1;
    float u = Unit();
    int row = static_cast<int>((p.y - TOP * u) / (ROW * u));
    int n = static_cast<int>(DebugConsole::Commands().size());
    // The cast truncates towards zero, so the row alone cannot reject a point just above the list:
    // with u = 1, y = 30 gives -14 / 26, which becomes row 0. Hence the separate test against TOP.
    return p.y >= TOP * u && row >= 0 && row < n ? row : -1;
}

void DebugConsoleOverlay::Deliver() {
    if (Input::GetKeyDown(KeyCode::F1)) Toggle();
    if (!open_) return;
    blink_ += Time::unscaledDeltaTime();
    if (Input::GetKeyDown(KeyCode::Escape)) {
        Close();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Return)) Submit();
    if (Input::GetKeyDown(KeyCode::Backspace) && !input_.empty()) {
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to remove a whole character: for the
        // bytes C3 A9 it moves from A9 to C3 and erases both.
        size_t i = input_.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(input_[i]) & 0xC0) == 0x80) --i;
        input_.erase(i);
    }
    if (Input::GetKeyDown(KeyCode::UpArrow) && !history_.empty()) {
        // With three entries, repeated presses give 2, 1, 0 and then stay at 0.
        historyPos_ =
            historyPos_ < 0 ? static_cast<int>(history_.size()) - 1 : std::max(0, historyPos_ - 1);
        input_ = history_[static_cast<size_t>(historyPos_)];
    }
    for (const auto& t : Input::touches()) {
        if (t.phase != TouchPhase::Began) continue;
        int row = CommandRowAt(t.position);
        if (row >= 0) input_ = DebugConsole::Commands()[static_cast<size_t>(row)].name + " ";
    }
}

void DebugConsoleOverlay::Draw(Renderer& r) {
    if (!open_) return;
    float u = Unit();
    Rect panel = PanelRect();
    r.FillRect(panel, Color{0.05f, 0.06f, 0.09f, 0.88f});
    TextStyle s;
    s.fontSize = FONT;
    s.wrap = false;
    s.richText = false;
    auto line = [&](const std::string& text, float y, Color c, bool bold = false) {
        s.color = c;
        s.bold = bold;
        TextRenderer::Draw(r, text, s, {12 * u, y * u, panel.width - 24 * u, ROW * u}, u);
    };
    line("Debug console  -  F1 to close, Return runs, tap a command to pick it", 12,
         Color::FromBytes(255, 214, 102), true);
    auto commands = DebugConsole::Commands();
    float y = TOP;
    for (const auto& c : commands) {
        line(c.name + "   " + c.description, y, Color::White());
        y += ROW;
    }
    if (commands.empty()) {
        line("(no commands registered)", y, Color::FromBytes(160, 160, 170));
        y += ROW;
    }
    y += ROW / 2;
    for (const auto& o : output_) {
        line(o, y, Color::FromBytes(150, 220, 160));
        y += ROW;
    }
    // Measured up from the panel's bottom edge, independent of the list's length: on a 1920 pixel
    // high screen the panel is 576 units, so the line sits at 540.
    float inputY = panel.height / u - ROW - 10;
    r.FillRect({0, inputY * u - 4 * u, panel.width, (ROW + 8) * u}, Color{0.15f, 0.17f, 0.22f, 1});
    // The caret is shown for half a second and hidden for the next: at 0.7 s the value is 1, so it
    // is hidden.
    bool caret = static_cast<int>(blink_ * 2) % 2 == 0;
    line("> " + input_ + (caret ? "_" : ""), inputY, Color::White(), true);
}

}  // namespace engine
