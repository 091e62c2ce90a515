/*
 * Fills static fields of GameConfig from strings, running one pass over a fixed table of keys
 * twice. Awake runs it right after starting the service, and Update polls the service every frame
 * and runs it again once values are ready. Each read goes from key to GetRemoteString to a
 * RemoteValues parser and back into the field, whose current value serves as the default. The
 * deployment settings must therefore be loaded before the first pass, because they are what an
 * unusable string falls back to.
 */
#include "game/progress/RemoteConfig.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/Services.h"
#include "game/progress/GameConfig.h"
#include "game/progress/RemoteValues.h"

namespace brindle {

void RemoteConfig::Awake() {
    // The early return keeps a duplicate from loading the deployment settings over values already
    // applied. Its OnDestroy then leaves ins_ alone, since ins_ still points to the first
    // instance.
    if (ins_ && ins_.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    ins_ = this;
    engine::DontDestroyOnLoad(gameObject());
    // The configuration comes up at app start: the deployment's settings first, then the
    // values cached from the previous run. The fetch of fresh ones starts now.
    GameConfig::LoadDeploymentSettings();
    engine::Services::RemoteConfig().Start();
    // Should the service be ready already, this pass reads fresh values and Update merely repeats
    // it.
    LoadNewConfig();
}

void RemoteConfig::Update() {
    if (isLoad || !engine::Services::RemoteConfig().IsReady()) return;
    isLoad = true;
    LoadNewConfig();
}

void RemoteConfig::OnDestroy() {
    if (ins_.get() == this) ins_.Reset();
}

std::string RemoteConfig::GetRemoteString(std::string_view key) {
    if (key.size() > MAX_KEY_LENGTH) engine::Log::Error("ERROR : KEY IS NOT ALLOW THAN 12");
    if (engine::Application::platform() == "Editor") {
        // The two lists run in parallel and the loop stops at the shorter one. A match returns
        // before the store is touched, so an override is not cached: "OBOXT" gives "2.5" and
        // OFFSET_BOX_TOUCHED becomes 2.5.
        for (size_t i = 0; i < listKeyTest.size() && i < listValueTest.size(); ++i)
            if (listKeyTest[i] == key) return listValueTest[i];
    }
    std::string cached = engine::Prefs::GetString(key, "");
    auto& service = engine::Services::RemoteConfig();
    if (!service.IsReady()) return cached;
    // The fresh value replaces the cache even when empty; left to the store's own flush.
    std::string fresh = service.GetString(key, "");
    // An empty answer also wipes the cached string, so on the next run the first pass leaves that
    // field at its deployment setting.
    engine::Prefs::SetString(key, fresh);
    return fresh;
}

int RemoteConfig::GetRemoteInt(std::string_view key, int def) {
    // Zero and negative numbers replace def like any other; a string such as "2.5" does not parse
    // as an int and yields def.
    return RemoteValues::ParseInt(GetRemoteString(key)).value_or(def);
}

float RemoteConfig::GetRemoteFloat(std::string_view key, float def) {
    std::string text = GetRemoteString(key);
    auto value = RemoteValues::ParseFloat(text);
    if (!value) return def;
    engine::Log::Info(std::string(key) + " = " + text);
    return *value;
}

engine::Color RemoteConfig::GetRemoteColor(std::string_view key, engine::Color def) {
    return RemoteValues::ParseColor(GetRemoteString(key)).value_or(def);
}

void RemoteConfig::LoadNewConfig() {
    using G = GameConfig;
    // The field is both default and destination, so a failed parse writes back what was there: 3
    // with "abc" stays 3. In the second pass the field may already hold the cached value, which an
    // empty fresh string then keeps for this run.
    auto color = [](const char* key, engine::Color& field) { field = GetRemoteColor(key, field); };
    auto whole = [](const char* key, int& field) { field = GetRemoteInt(key, field); };
    auto decimal = [](const char* key, float& field) { field = GetRemoteFloat(key, field); };

    // A remote theme colour does not recompute brighter and darker: they have keys of their own.
    color("maColor", G::mainColor);
    color("disColor", G::disableColor);
    color("brColor", G::brighterColor);
    color("buColor", G::buttonColor);
    color("daColor", G::darkerColor);
    whole("NATUSONG", G::NUMBER_ADS_TO_UNLOCK_SONG);
    whole("NSTUSONG", G::NUMBER_STAR_TO_UNLOCK_SONG);
    whole("NTPGCSADS", G::NUMBER_TIME_PLAY_GAME_CAN_SHOW_ADS);
    whole("TBTAVIDEO", G::TIME_BETWEEN_TWO_ADS_VIDEO);
    whole("TBTAVIDEO2", G::TIME_BETWEEN_TWO_ADS_VIDEO_2);
    whole("NTPGCSRATE", G::TIME_PLAY_GAME_SHOW_RATE);
    whole("MNBGEN", G::MAX_NUM_BOX_GEN);
    whole("TPGSCSA", G::TIME_PLAY_GAME_SHOW_CHANGE_SCREEN_ADS);
    whole("MAXHEL", G::MAX_HEALTH);
    whole("MAXHLNC", G::MAX_HEALTH_LONG_NOTE_CHANGE);
    whole("HINSAM", G::HEALTH_INCREASE_AMOUNT);
    whole("HDCSAM", G::HEALTH_DESCREASE_AMOUNT);
    whole("ISOPNINTU", G::IS_SHOW_OP_NOTE_IN_TUTORIAL);
    whole("ISSHADSPU", G::IS_SHOW_MY_ADS_POPUP);
    decimal("DBSPEED", G::DEFAULT_BOX_SPEED);
    decimal("DBSIZE", G::DEFAULT_BOX_SIZE);
    decimal("DTPMUSIC", G::DELAY_TIME_PLAY_MUSIC);
    decimal("DTCDEF", G::DELAY_TIME_CUSTOM_DEFAULT);
    decimal("MINTCF", G::MIN_TIME_CHANGE_FOCUS);
    decimal("MINDCF", G::MIN_DIS_CHANGE_FOCUS);
    decimal("OBOXT", G::OFFSET_BOX_TOUCHED);
    decimal("LINEPOSY", G::LINE_POS_Y);
    decimal("MINTSOAMN", G::MIN_TIME_SHOW_OP_AFTER_MY_NOTE);
}

}  // namespace brindle
