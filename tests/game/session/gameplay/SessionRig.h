#pragma once
// A session controller wired by hand on the harness clock, without a song: the camera, the
// markers (lanes 8 world units above the tap line, so at 8 units per second the look-ahead is
// 1 s), the tile container, the default tap area, a health bar and scripted fingers. Charts are
// written inline as JSON rows.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/testing/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "game/session/gameplay/GameController.h"
#include "game/session/gameplay/GameScene.h"
#include "game/session/hud/HealthBar.h"
#include "game/session/hud/ImageAnimate.h"
#include "game/progress/GameConfig.h"
#include "game/session/chart/MusicController.h"

namespace brindle::test {

inline engine::HarnessOptions RigOptions() {
    engine::HarnessOptions o;
    o.assetsDir = BRINDLE_TEST_ASSETS_DIR;
    return o;
}

// One group of a row: {start, length, note_id, mustHitSection}.
struct G {
    float start;
    float length;
    int noteId;
    bool player;
};

// A chart of rows (each a list of groups), one segment, in the loader's long keys.
inline std::string ChartText(const std::vector<std::vector<G>>& rows, int numNote = -1) {
    std::string out = R"({"num_note": )";
    int n = 0;
    for (auto& r : rows) n += static_cast<int>(r.size());
    out += std::to_string(numNote < 0 ? n : numNote);
    out += R"(, "bpm": 120, "track_1": [{"speed": 1, "notes": [)";
    for (size_t i = 0; i < rows.size(); ++i) {
        out += i ? ",[" : "[";
        for (size_t j = 0; j < rows[i].size(); ++j) {
            const G& g = rows[i][j];
            const std::string st = std::to_string(g.start), len = std::to_string(g.length);
            out += (j ? "," : "") + std::string(R"({"num": 1, "note_id": )") +
                   std::to_string(g.noteId) + R"(, "mustHitSection": )" +
                   (g.player ? "true" : "false") + R"(, "length": )" + len + R"(, "start_time": )" +
                   st + R"(, "notes": [{"note_id": 0, "vol": 1, "start_time": )" + st +
                   R"(, "length": )" + len + R"(, "sub_size_y": 0}], "extra_notes": []})";
        }
        out += "]";
    }
    out += "]}]}";
    return out;
}

struct SessionRig {
    engine::Harness h{RigOptions()};
    engine::ScriptedInput& in = engine::InstallScriptedInput(h);
    engine::Camera* cam = nullptr;
    GameController* gc = nullptr;
    MusicController* mc = nullptr;
    HealthBar* bar = nullptr;

    // withChart: a sequencer holding `chart` (no audio); tiles are spawned with GenerateNote.
    explicit SessionRig(const std::string& chart = "") {
        GameConfig::ResetToDefaults();
        GameScene::Register();
        auto* camObj = engine::GameObject::Create("Main Camera");
        camObj->SetTag("MainCamera");
        cam = camObj->AddComponent<engine::Camera>();
        cam->orthographicSize = GameScene::CAMERA_SIZE;
        auto* markers = engine::GameObject::Create("Markers");
        auto marker = [&](const char* name, engine::Vector3 at) {
            auto* g = engine::GameObject::Create(name, markers);
            g->transform()->SetLocalPosition(at);
            return g->transform();
        };
        auto* container = engine::GameObject::Create("BoxContainer");
        auto* ctrlObj = engine::GameObject::Create("GameController");
        gc = ctrlObj->AddComponent<GameController>();
        gc->setUpOnStart = false;
        gc->songID = "rig";
        gc->mainCamera = cam;
        gc->boxsContainer = container;
        gc->topTransform = marker("Top", {0, GameScene::TOP_MARKER_Y, 0});
        gc->bottom1Transform = marker("Bottom", {0, GameScene::BOTTOM_MARKER_Y, 0});
        for (int lane = 0; lane < 4; ++lane)
            gc->defaulBoxPos[static_cast<size_t>(lane)] =
                marker("Lane", {GameScene::LANE_X[lane], GameConfig::LINE_POS_Y + 8, 0});
        auto* tap = engine::Templates::Instantiate(GameController::DEFAULT_TAP_AREA_TEMPLATE,
                                                   ctrlObj->transform());
        tap->transform()->SetLocalPosition({0, GameConfig::LINE_POS_Y, 0});
        gc->tTapArea = tap->transform();
        for (ImageAnimate* a : ImageAnimate::ForTapArea(tap)) gc->listTouchEffect.emplace_back(a);
        bar = ctrlObj->AddComponent<HealthBar>();
        bar->Reset(nullptr);
        gc->healthBar = bar;
        bar->onDie.Subscribe([this] { gc->PreGameOver(); });
        if (!chart.empty()) {
            mc = ctrlObj->AddComponent<MusicController>();
            mc->currentSong = std::make_shared<Song>();
            mc->currentSong->id = "rig";
            mc->currentSong->hasSongData = true;
            mc->levelData.LoadFromText(chart, "rig");
            mc->resetData();
            gc->musicController = mc;
        }
        gc->CalculateDistanceMoving();
        gc->ChangeSpeed(8);
        gc->isFinishAnim = true;
    }

    // Playing with the tiles moving from the next frame (the start routine's hand-over).
    void Play() {
        gc->gameState = GameController::PLAYING;
        gc->currentTimeMusic = static_cast<float>(gc->timeWaitBeforStart);
    }
    float line() const { return gc->tapLineHeight(); }
    // Screen pixels of a world point (for scripted fingers).
    engine::Vector2 Screen(float x, float y) const {
        engine::Vector3 p = cam->WorldToScreenPoint({x, y, 0});
        return {p.x, p.y};
    }
    engine::Vector2 LaneAt(int lane, float aboveLine) const {
        return Screen(GameScene::LANE_X[lane], line() + aboveLine);
    }
    // A tile spawned now in `lane` whose bottom stands `aboveLine` world units over the line.
    BoxBase* TileAt(int lane, float aboveLine, float length = 0.1f, bool player = true) {
        NoteGroup g;
        g.num = 1;
        g.note_id = lane;
        g.mustHitSection = player;
        g.length = length;
        g.notes.emplace_back(0, 1.0f, 0.0f, length);
        const float height = GameController::TileHeight(length, gc->boxSpeed);
        gc->generateBox(g, height, player, lane, 0, true);
        BoxBase* tile = gc->TilesInUse().back();
        for (BoxBase* t : gc->TilesInUse())
            if (t->boxID == gc->numBoxGen) tile = t;
        const float dy = line() + aboveLine - tile->worldHeight();
        engine::Vector3 p = tile->transform()->LocalPosition();
        tile->transform()->SetLocalPosition({p.x, p.y + dy, p.z});
        return tile;
    }
};

}  // namespace brindle::test
