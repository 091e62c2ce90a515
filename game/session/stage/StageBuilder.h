#pragma once
// StageBuilder: turns a stage file (content/maps/<song id>.json, format in content/maps/README.md)
// into the stage's object tree, whose root carries MapData, and registers it as the template
// "maps/" + song id.
//
//   StageBuilder::RegisterStages();                          // every stage of the assets
//   auto* stage = engine::Templates::Instantiate("maps/tutorial", background);
//   auto* map = stage->GetComponent<MapData>();
//
// A stage with its own tap area or tiles also registers "maps/<id>/tapArea", "/shortNote" and
// "/longNote" when it is built, and names them in MapData. The conversation boxes are screen
// canvases of their own (reference 540 x 960), owned by MapData.
//
// Problems are logged with the stage's name and built around: a missing picture shows the
// placeholder, a missing controller leaves the character still, an entry that is not an object
// is skipped. A file that is not JSON builds nothing.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "game/session/tile/BoxTemplate.h"
#include "game/session/stage/Character.h"
#include "game/session/stage/MapData.h"

namespace brindle {

class StageBuilder {
public:
    static constexpr const char* TEMPLATE_PREFIX = "maps/";
    static constexpr float REFERENCE_WIDTH = 540, REFERENCE_HEIGHT = 960;  // dialogue layout
    static constexpr int DIALOG_CANVAS_ORDER = 50;

    // The stage of `songId` from its file under the assets ("maps/" + songId); null (logged)
    // when it is missing or not JSON.
    static engine::GameObject* BuildFromResource(const std::string& songId,
                                                 engine::Transform* parent);
    // The stage of a parsed file.
    static engine::GameObject* Build(const nlohmann::json& stage, engine::Transform* parent,
                                     const std::string& songId);

    // Registers "maps/" + songId. False for an unsafe id.
    static bool RegisterStage(const std::string& songId);
    // Registers every "<id>.json" of the assets' maps folder; returns how many.
    static int RegisterStages();

    // ---- the parts, for the tools and the test scene ----
    // One character entry ("myPlayer": {...}) under `parent`.
    static Character* BuildCharacter(const nlohmann::json& entry, engine::Transform* parent,
                                     const std::string& label);
    // A tap area ("tapArea": {...}) under `parent`: the line and four lanes with their frames.
    static engine::GameObject* BuildTapArea(const nlohmann::json& entry, engine::Transform* parent,
                                            const std::string& label);
    // The regular tap area: "art/tap/tap_line" and "art/tap/touch_<lane>_<k>".
    static nlohmann::json DefaultTapArea();
    // Tile art of a "shortNote" / "longNote" entry; lists it lacks come from `fallback`.
    static TileArt TileArtOf(const nlohmann::json& entry, const TileArt& fallback,
                             const std::string& label);
    // A conversation box entry ({"kind": "dialog", ...}) as a screen canvas root (inactive).
    static engine::GameObject* BuildDialog(const nlohmann::json& entry, const std::string& label);

    // "#rrggbb" or [r, g, b, a] with 0-255 channels; `def` otherwise.
    static engine::Color ReadColor(const nlohmann::json& v, engine::Color def);
};

}  // namespace brindle
