#pragma once
// GSRestAPI: the transport to the game's backend service. One instance, kept across scene
// changes: it builds the callback address from the settings, POSTs a JSON body and hands back
// the reply text or a failure, always on the main thread; several requests may be in flight.
//
//   Address:   <base>/callback/<api_key>/<credential>/<credential_secret>
//   <base>:    the setting backend.base_url when set (a self-hosted or local service, e.g.
//              "http://127.0.0.1:8787"; --backend URL sets it for one run), otherwise
//              "https://" + api_key + "." + LIVE|PREVIEW + "." + backend.domain
//   Settings:  backend.api_key, backend.credential, backend.credential_secret (all three
//              masked in every log line), backend.stage (LIVE or PREVIEW), backend.domain,
//              backend.base_url, backend.timeout_seconds (default 15 s a request)
//
// A request is a failure when the service cannot be reached or answers with a status outside
// 2xx (an error page is never a result); the reply's own checks are the caller's (GSHelper).
// Nothing is sent while the address or keys are missing: such a request fails at once with
// OnlineFailure::NotConfigured, on the next frame like any other.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/net/HttpRequest.h"
#include "game/catalogue/BackendReplies.h"

namespace brindle {

enum class STAGE { LIVE = 0, PREVIEW = 1 };
const char* StageName(STAGE stage);  // "LIVE", "PREVIEW"

// What one POST brought back, before the game reads it.
struct TransportReply {
    bool answered = false;                                    // false: no answer at all
    engine::HttpFailure failure = engine::HttpFailure::None;  // why not
    long status = 0;
    std::string text;
    std::string error;  // secrets masked
};

// Carries the requests (tests put a fake one in its place).
class BackendTransport {
public:
    virtual ~BackendTransport() = default;
    // `done` runs exactly once, on the main thread, never inside Post.
    virtual void Post(engine::HttpRequestSpec ask, std::function<void(TransportReply)> done) = 0;
};

// A reply as the game reads it.
struct BackendReply {
    OnlineFailure failure = OnlineFailure::None;
    long status = 0;
    std::string text;
    std::string error;  // for the log
    bool ok() const { return failure == OnlineFailure::None; }
};

// A connection-level failure as the player is told it.
OnlineFailure FailureOfNoAnswer(engine::HttpFailure f);

class GSRestAPI : public engine::Component {
public:
    static constexpr const char* SETTING_BASE_URL = "backend.base_url";
    static constexpr const char* SETTING_API_KEY = "backend.api_key";
    static constexpr const char* SETTING_CREDENTIAL = "backend.credential";
    static constexpr const char* SETTING_CREDENTIAL_SECRET = "backend.credential_secret";
    static constexpr const char* SETTING_STAGE = "backend.stage";
    static constexpr const char* SETTING_DOMAIN = "backend.domain";
    static constexpr const char* SETTING_TIMEOUT = "backend.timeout_seconds";
    static constexpr float DEFAULT_TIMEOUT_SECONDS = 15;
    static constexpr const char* CONTENT_TYPE = "application/json;charset=utf-8";

    // The live client; set when a client object wakes (a later one replaces an earlier one).
    static inline engine::Ref<GSRestAPI> Instance;
    // Null: the engine's HTTP client.
    static inline std::shared_ptr<BackendTransport> transport;

    STAGE stage = STAGE::LIVE;
    std::string api_key;            // 12 letters and digits
    std::string credential;         // the server credential's name
    std::string credential_secret;  // 32 letters and digits; never logged
    std::string serviceDomain;      // "" with a base address
    std::string baseUrl;            // "" for the stage address
    float timeoutSeconds = DEFAULT_TIMEOUT_SECONDS;

    void Awake() override;  // survives scene loads, becomes Instance, reads the settings
    void OnDestroy() override;

    // The settings with their defaults, the secrets declared secret (the app calls this once
    // the command line and settings.json are known).
    static void DeclareSettings();
    void LoadSettings();  // the fields from the settings, again
    // The instance; one is made on a kept object when there is none.
    static GSRestAPI* Ensure();

    bool IsConfigured() const;
    std::string ServiceAddress() const;   // the base, without a trailing "/"; "" when unset
    std::string EndpointAddress() const;  // the callback address (holds the secret)

    // The callback form: successCallback(reply text) for a 2xx answer, failCallback() otherwise.
    void GetRequest(const std::string& json,
                    std::function<void(const std::string&)> successCallback,
                    std::function<void()> failCallback);
    // The same with the reason: failure None for a 2xx answer that passes CheckReply.
    void Send(const std::string& json, std::function<void(const BackendReply&)> done);
};

}  // namespace brindle
