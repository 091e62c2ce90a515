/*
 * Keeps one client component whose fields mirror the settings and which posts JSON bodies to the
 * address built from them. Send is the centre: it reloads the settings, refuses when they are
 * incomplete, posts through the chosen transport and turns the answer into a BackendReply;
 * GetRequest is a wrapper that splits that reply over two callbacks. Awake must have run before
 * Instance points to a client, and Ensure creates the object when there is none. Failures come
 * from three places: missing settings, no answer from the service, or CheckReply turning the
 * answer down.
 */
#include "game/catalogue/GSRestAPI.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Settings.h"
#include "engine/net/HttpClient.h"
#include "game/util/DelayedCall.h"

namespace brindle {
namespace {

// The engine's HTTP client.
class HttpTransport final : public BackendTransport {
public:
    void Post(engine::HttpRequestSpec ask, std::function<void(TransportReply)> done) override {
        engine::HttpClient::Get().Send(
            std::move(ask), [done = std::move(done)](const engine::HttpRequest& r) {
                TransportReply reply;
                // Any outcome but a connection error counts as answered, error statuses included;
                // those are judged later from the status by CheckReply.
                reply.answered = r.outcome() != engine::HttpOutcome::ConnectionError;
                reply.failure = r.failure();
                reply.status = r.status();
                reply.text = r.text();
                reply.error = r.error();
                done(std::move(reply));
            });
    }
};

BackendTransport& Transport() {
    static HttpTransport http;
    // The override is looked up at each call, so replacing GSRestAPI::transport affects the next
    // request. The static client is built on first use and serves whenever the override is null.
    return GSRestAPI::transport ? *GSRestAPI::transport : http;
}

// EndpointAddress adds its own "/callback/", so a base ending in "/" would give a double slash. A
// value made of slashes alone becomes empty and then counts as unset.
std::string TrimSlashes(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

const char* StageName(STAGE stage) {
    return stage == STAGE::PREVIEW ? "PREVIEW" : "LIVE";
}

// Only NoRoute and Broken have reasons of their own; every other value, None included, becomes
// ServerDown.
OnlineFailure FailureOfNoAnswer(engine::HttpFailure f) {
    return f == engine::HttpFailure::NoRoute  ? OnlineFailure::NoNetwork
           : f == engine::HttpFailure::Broken ? OnlineFailure::Truncated
                                              : OnlineFailure::ServerDown;
}

void GSRestAPI::DeclareSettings() {
    using engine::Settings;
    Settings::SetDefault(SETTING_BASE_URL, "");
    Settings::SetDefault(SETTING_API_KEY, "", true);
    Settings::SetDefault(SETTING_CREDENTIAL, "");
    Settings::SetDefault(SETTING_CREDENTIAL_SECRET, "", true);
    Settings::SetDefault(SETTING_STAGE, "LIVE");
    Settings::SetDefault(SETTING_DOMAIN, "");
    Settings::SetDefault(SETTING_TIMEOUT, static_cast<double>(DEFAULT_TIMEOUT_SECONDS));
    Settings::MarkSecret(SETTING_API_KEY);
    Settings::MarkSecret(SETTING_CREDENTIAL_SECRET);
}

void GSRestAPI::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    Instance = this;
    LoadSettings();
}

void GSRestAPI::OnDestroy() {
    // A later client may have taken over Instance in its Awake; the check stops the older one from
    // clearing it when it is destroyed.
    if (Instance.get() == this) Instance.Reset();
}

GSRestAPI* GSRestAPI::Ensure() {
    if (GSRestAPI* api = Instance.get()) return api;
    auto* go = engine::GameObject::Create("GSRestAPI");
    return go->AddComponent<GSRestAPI>();
}

void GSRestAPI::LoadSettings() {
    using engine::Settings;
    baseUrl = TrimSlashes(Settings::GetString(SETTING_BASE_URL));
    api_key = Settings::GetString(SETTING_API_KEY);
    credential = Settings::GetString(SETTING_CREDENTIAL);
    credential_secret = Settings::GetString(SETTING_CREDENTIAL_SECRET);
    // Only the exact text "PREVIEW" selects that stage; anything else, such as "preview", means
    // LIVE.
    stage = Settings::GetString(SETTING_STAGE, "LIVE") == "PREVIEW" ? STAGE::PREVIEW : STAGE::LIVE;
    serviceDomain = Settings::GetString(SETTING_DOMAIN);
    const float t = Settings::GetFloat(SETTING_TIMEOUT, DEFAULT_TIMEOUT_SECONDS);
    // Accepts values above 0 and up to 600 seconds. 600 is kept, while 0, -5 and 900 all become
    // 15; a NaN fails both comparisons and becomes 15 too.
    timeoutSeconds = t > 0 && t <= 600 ? t : DEFAULT_TIMEOUT_SECONDS;
    // Registered on every load, so a key changed in the settings is known to the log before the
    // next request uses it.
    for (const std::string* s : {&api_key, &credential_secret})
        if (!s->empty()) engine::Log::AddSecret(*s);
}

bool GSRestAPI::IsConfigured() const {
    // The three keys are required even when baseUrl is set, because EndpointAddress puts them in
    // the path.
    return !ServiceAddress().empty() && !api_key.empty() && !credential.empty() &&
           !credential_secret.empty();
}

// baseUrl wins over the stage address. Without it, both the domain and api_key are needed, since
// the key is the first part of the host name: key "abc", stage LIVE and domain "example" give the
// host "abc.LIVE.example".
std::string GSRestAPI::ServiceAddress() const {
    if (!baseUrl.empty()) return baseUrl;
    if (serviceDomain.empty() || api_key.empty()) return {};
    return "https://" + api_key + "." + StageName(stage) + "." + serviceDomain;
}

// Meaningful only when IsConfigured() is true; with empty fields it still returns a string, but
// with gaps in the path.
std::string GSRestAPI::EndpointAddress() const {
    return ServiceAddress() + "/callback/" + api_key + "/" + credential + "/" + credential_secret;
}

// Wraps Send and looks at the status, so a 2xx reply that CheckReply turned down, for example with
// status 200, still reaches successCallback with its text.
void GSRestAPI::GetRequest(const std::string& json,
                           std::function<void(const std::string&)> successCallback,
                           std::function<void()> failCallback) {
    Send(json, [successCallback = std::move(successCallback),
                failCallback = std::move(failCallback)](const BackendReply& reply) {
        // Only the status decides here: the text's own checks belong to the operation.
        const bool answered2xx = reply.status >= 200 && reply.status < 300 &&
                                 reply.failure != OnlineFailure::NotConfigured;
        if (answered2xx) {
            if (successCallback) successCallback(reply.text);
        } else if (failCallback) {
            failCallback();
        }
    });
}

void GSRestAPI::Send(const std::string& json, std::function<void(const BackendReply&)> done) {
    // Settings changed while the game runs take effect with the next request; the fields are
    // overwritten here, so values set on them directly do not last.
    LoadSettings();
    if (!IsConfigured()) {
        engine::Log::Warning("Backend: no service address or keys are set (" +
                             std::string(SETTING_BASE_URL) + " or " + SETTING_DOMAIN + ", " +
                             SETTING_API_KEY + ", " + SETTING_CREDENTIAL + ", " +
                             SETTING_CREDENTIAL_SECRET + ")");
        // Reported from the next frame, like every other outcome.
        StartCoroutine(DelayedCall::playFunctionAfterTime(0, [done = std::move(done)] {
            BackendReply reply;
            reply.failure = OnlineFailure::NotConfigured;
            reply.error = OnlineFailureName(reply.failure);
            if (done) done(reply);
        }));
        return;
    }
    engine::HttpRequestSpec ask;
    ask.method = engine::HttpMethod::Post;
    ask.url = EndpointAddress();
    ask.body = json;
    ask.headers = {{"Content-Type", CONTENT_TYPE}};
    ask.totalTimeout = timeoutSeconds;
    // The address holds these values, so they travel with the request for masking in its error
    // text.
    ask.secrets = {api_key, credential_secret};
    // Captures done but not this, so the reply can be delivered even if the component has been
    // destroyed in the meantime.
    Transport().Post(std::move(ask), [done = std::move(done)](TransportReply r) {
        BackendReply reply;
        reply.status = r.status;
        reply.error = r.error;
        if (!r.answered) {
            engine::Log::Warning("Error While Sending: " + r.error);
            reply.failure = FailureOfNoAnswer(r.failure);
        } else {
            reply.text = std::move(r.text);
            // Must follow the move above, as it reads the text from its new place; r.text is no
            // longer usable.
            reply.failure = CheckReply(r.status, reply.text);
            // A transport error text is kept. Otherwise one is made from the status, so a 200
            // reply that fails the check reads "HTTP 200: " and the failure's name.
            if (reply.error.empty() && !reply.ok())
                reply.error =
                    "HTTP " + std::to_string(r.status) + ": " + OnlineFailureName(reply.failure);
        }
        if (done) done(reply);
    });
}

}  // namespace brindle
