// The callback endpoint's body parser and operation dispatch, on a small store of two songs and
// a banner. The input is "<api key>\n<credential>\n<secret>\n<body>" when it holds three
// newlines, else the body alone with the right credentials.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "server/Callback.h"
#include "server/SqliteStore.h"

namespace {

backend::Config g_config;
backend::SqliteStore* g_store = nullptr;
backend::Callback* g_callback = nullptr;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    char dir[] = "/tmp/brindle-fuzz-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    static const std::string made = dir;
    std::atexit([] { std::filesystem::remove_all(made); });
    std::string error;
    g_store = backend::SqliteStore::Open(std::string(dir) + "/backend.db", 1, error).release();
    if (!g_store) std::abort();
    g_store->Replace(
        {{"alpha",
          R"({"song_id":"alpha","song_name":"Bài Một","has_song_data":true})",
          {{"alpha", R"({"songName":"Bài Một","g1":[]})"},
           {"alpha-easy", "{}"},
           {"alpha-hard", "{}"}},
          {"songs/alpha.mp3"}},
         {"beta", R"({"song_id":"beta"})", {{"beta", "{\"g1\":[]}"}}, {}}},
        {{"home", "", "https://brindle.example/a", "banners/home.png", "Chào"},
         {"home", "brindle", "https://brindle.example/b", "https://cdn.example/b.png", "B"}});
    g_config.apiKey = "AbCdEf123456";
    g_config.credential = "brindle-test";
    g_config.credentialSecret = "0123456789abcdefABCDEF0123456789";
    g_callback = new backend::Callback(*g_store, g_config);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    backend::Reply r;
    size_t a = input.find('\n'), b = std::string_view::npos, c = std::string_view::npos;
    if (a != std::string_view::npos) b = input.find('\n', a + 1);
    if (b != std::string_view::npos) c = input.find('\n', b + 1);
    if (c != std::string_view::npos) {
        r = g_callback->Handle(input.substr(0, a), input.substr(a + 1, b - a - 1),
                               input.substr(b + 1, c - b - 1), input.substr(c + 1),
                               "http://127.0.0.1:8787");
    } else {
        r = g_callback->Dispatch(input, "http://127.0.0.1:8787");
    }
    // What the client relies on: a failure never carries a body it could mistake for a result,
    // and "No have function" comes only with a 404.
    Check(r.status == 200 || r.status == 400 || r.status == 403 || r.status == 404 ||
          r.status == 413);
    if (r.status == 200) Check(!r.body.empty());
    if (r.status != 200) Check(r.body.empty() || r.body == backend::NO_HANDLER_REPLY);
    if (r.body == backend::NO_HANDLER_REPLY) Check(r.status == 404);
    return 0;
}
