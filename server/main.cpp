// brindle-backend: the game's backend service and its administration.
//
//   brindle-backend serve --data DIR [--host 127.0.0.1] [--port 8787] [--threads N]
//                         [--queue N] [--cert FILE --key FILE] [--quiet]
//   brindle-backend init DIR
//   brindle-backend import DIR SONGS_FOLDER
//   brindle-backend banner DIR add ID --url URL [--image FILE|URL] [--text TEXT] [--game ID]
//   brindle-backend banner DIR list
//   brindle-backend banner DIR remove ID [--game ID]
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "server/Admin.h"
#include "server/Service.h"

using namespace backend;

namespace {

// Kept apart from the 1 that Fail returns, so a script can tell a mistyped command line (2) from
// an operation that was tried and failed (1).
constexpr int EXIT_USAGE = 2;

int Usage() {
    std::fprintf(stderr,
                 "usage: brindle-backend serve --data DIR [--host H] [--port N] [--threads N] "
                 "[--queue N] [--cert FILE --key FILE] [--quiet]\n"
                 "       brindle-backend init DIR\n"
                 "       brindle-backend import DIR SONGS_FOLDER\n"
                 "       brindle-backend banner DIR add ID --url URL [--image FILE|URL] "
                 "[--text TEXT] [--game ID]\n"
                 "       brindle-backend banner DIR list\n"
                 "       brindle-backend banner DIR remove ID [--game ID]\n");
    return EXIT_USAGE;
}

// Gives back the exit status as well as printing, so a command can end with "return Fail(error)"
// in one step.
int Fail(const std::string& error) {
    std::fprintf(stderr, "brindle-backend: %s\n", error.c_str());
    return 1;
}

// Positional arguments and "--name value" options (flags in `flags` take no value).
struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    bool ok = true;
    // Reads argv from index `from` on. A repeated option keeps its last value, and positionals
    // keep their order because the commands pick them by index. The constructor cannot return an
    // error: it only clears `ok`, which OnlyKnown hands on.
    Args(int argc, char** argv, int from, const std::vector<std::string>& flags = {}) {
        for (int i = from; i < argc; ++i) {
            std::string a = argv[i];
            if (a.rfind("--", 0) == 0) {
                bool isFlag = false;
                for (const auto& f : flags) isFlag |= f == a;
                if (isFlag) {
                    options[a] = "1";
                } else if (i + 1 < argc) {
                    // The next word is the value whatever it looks like, so "--text --hi" stores
                    // "--hi" under "--text". The ++i keeps that word from being read again as a
                    // positional.
                    options[a] = argv[++i];
                } else {
                    ok = false;
                }
            } else {
                positional.push_back(a);
            }
        }
    }
    std::string Get(const std::string& name, const std::string& def = "") const {
        auto it = options.find(name);
        return it == options.end() ? def : it->second;
    }
    // Also returns false when an option stood last without its value. Each command therefore calls
    // this even when it takes no options: an empty `known` rejects every option and still catches
    // the dangling one.
    bool OnlyKnown(const std::vector<std::string>& known) const {
        for (const auto& [k, v] : options) {
            bool found = false;
            for (const auto& n : known) found |= n == k;
            if (!found) return false;
        }
        return ok;
    }
};

// Accepts text only when strtol consumed it to the end and the value lies in lo..hi. "80x" stops
// at the x and fails, "" is refused separately because nothing is left over there, and a number
// too big for long is clamped to a limit outside the range. `out` is untouched on failure.
bool ParseInt(const std::string& text, int lo, int hi, int& out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

int Serve(const Args& args) {
    if (!args.OnlyKnown(
            {"--data", "--host", "--port", "--threads", "--queue", "--cert", "--key", "--quiet"}) ||
        !args.positional.empty() || args.Get("--data").empty())
        return Usage();
    ServiceOptions o;
    o.dataDir = args.Get("--data");
    o.host = args.Get("--host", o.host);
    o.tlsCert = args.Get("--cert");
    o.tlsKey = args.Get("--key");
    // A given flag is stored as "1", so an empty value means --quiet was absent and requests are
    // logged.
    o.logRequests = args.Get("--quiet").empty();
    if (!ParseInt(args.Get("--port", "8787"), 0, 65535, o.port) ||
        !ParseInt(args.Get("--threads", std::to_string(o.threads)), 1, 1024, o.threads) ||
        !ParseInt(args.Get("--queue", std::to_string(o.queue)), 1, 65536, o.queue))
        return Usage();

    // SIGINT and SIGTERM are taken by one thread that stops the service; every other thread
    // (httplib's included, which inherit this mask) never sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Has to come before Service::Create and the waiter: a thread copies the mask at its creation,
    // and sigwait needs these signals blocked. One that arrives before the waiter runs stays
    // pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto service = Service::Create(o, error);
    if (!service) return Fail(error);
    // Captures the locals by reference, which holds because the thread is joined before Serve
    // returns.
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        engine::Log::Infof("brindle-backend: signal {}, finishing the requests in flight", sig);
        service->Stop();
    });
    std::printf("brindle-backend: serving %s (data %s)\n", service->Address().c_str(),
                o.dataDir.c_str());
    // Run blocks, and stdout is buffered when it goes to a pipe or file. Without the flush, a
    // supervising process would not see the address until the service stopped.
    std::fflush(stdout);
    const bool ok = service->Run();
    // Run also ends on its own (a broken socket): wake the waiting thread so it can finish.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // Destroying a thread that is still joinable ends the process with std::terminate, so both
    // ways out of Run pass through here.
    waiter.join();
    std::printf("brindle-backend: stopped\n");
    std::fflush(stdout);
    return ok ? 0 : 1;
}

int Init(const Args& args) {
    if (args.positional.size() != 1 || !args.OnlyKnown({})) return Usage();
    Config c;
    std::string error;
    if (!InitDataDir(args.positional[0], c, error)) return Fail(error);
    // Prints the key and the credential but only the location of the secret, which keeps the
    // secret out of terminals and captured output.
    std::printf(
        "brindle-backend: created %s\n  api key:    %s\n  credential: %s\n"
        "  the secret is in %s/%s (mode 0600)\n",
        args.positional[0].c_str(), c.apiKey.c_str(), c.credential.c_str(),
        args.positional[0].c_str(), CONFIG_FILE);
    return 0;
}

int Import(const Args& args) {
    if (args.positional.size() != 2 || !args.OnlyKnown({})) return Usage();
    ImportSummary summary;
    std::string error;
    if (!ImportFolder(args.positional[0], args.positional[1], summary, error)) return Fail(error);
    std::printf("brindle-backend: imported %d songs and %d banners (revision %lld)\n",
                summary.songs, summary.banners, static_cast<long long>(summary.revision));
    return 0;
}

// The folder comes before the verb. Each branch tests verb, argument count and options together,
// so a near miss such as "banner DIR list extra" falls through to the usage text instead of
// running partly.
int BannerCommand(const Args& args) {
    if (args.positional.size() < 2) return Usage();
    const std::string& dir = args.positional[0];
    const std::string& verb = args.positional[1];
    std::string error;
    if (verb == "list" && args.positional.size() == 2 && args.OnlyKnown({})) {
        std::vector<Banner> banners;
        if (!ListBanners(dir, banners, error)) return Fail(error);
        for (const auto& b : banners)
            std::printf("%s\t%s\t%s\t%s\t%s\n", b.id.c_str(),
                        b.gameId.empty() ? "*" : b.gameId.c_str(), b.url.c_str(), b.image.c_str(),
                        b.text.c_str());
        return 0;
    }
    if (verb == "add" && args.positional.size() == 3 &&
        args.OnlyKnown({"--url", "--image", "--text", "--game"})) {
        // Filled by position in the order id, gameId, url, image, text. All five are strings, so a
        // swapped pair would still compile. Options left out become empty strings, and an empty
        // gameId means every game.
        Banner b{args.positional[2], args.Get("--game"), args.Get("--url"), args.Get("--image"),
                 args.Get("--text")};
        if (!AddBanner(dir, b, error)) return Fail(error);
        std::printf("brindle-backend: banner %s saved\n", b.id.c_str());
        return 0;
    }
    if (verb == "remove" && args.positional.size() == 3 && args.OnlyKnown({"--game"})) {
        // Negative means the removal failed and `error` is set. Zero means nothing matched, which
        // is also reported as a failure so that a mistyped id does not look like success.
        const int n = RemoveBanner(dir, args.positional[2], args.Get("--game"), error);
        if (n < 0) return Fail(error);
        if (n == 0) return Fail("no banner " + args.positional[2]);
        std::printf("brindle-backend: removed %d banner(s)\n", n);
        return 0;
    }
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    // Index 2 skips the program name and the command. Only serve names a flag: without that list
    // "--quiet" would swallow the word after it as its value.
    if (command == "serve") return Serve(Args(argc, argv, 2, {"--quiet"}));
    if (command == "init") return Init(Args(argc, argv, 2));
    if (command == "import") return Import(Args(argc, argv, 2));
    if (command == "banner") return BannerCommand(Args(argc, argv, 2));
    if (command == "--help" || command == "-h") {
        Usage();
        return 0;
    }
    return Usage();
}
