#pragma once
// UrlOpener: opens a web address in the browser (store pages, the maker's site, a promoted
// app's link — addresses that partly come from the backend, so they are outside input).
//
// Only http and https addresses that parse cleanly are opened:
//   scheme "http" or "https", then "//", a host of letters, digits, '-' and '.' (or an IPv6
//   literal in brackets) with an optional port, then an optional path, query and fragment of
//   printable ASCII URL characters and %HH escapes. Refused: other schemes (javascript:, file:,
//   intent:, data:), user names before the host ("https://bank.example@evil.example"), spaces,
//   control and non-ASCII bytes (percent-encode them), and the characters a shell would act on
//   or that no address needs raw: ` $ ; | < > " ' \ { } ^ ( ) * ! and broken % escapes. '&' is
//   allowed: query strings need it, and no shell ever sees the address.
//
// The desktop opener (SystemUrlOpener) runs `xdg-open <url>` with posix_spawnp and an argument
// vector — never through a shell — and does not wait for it. Its launcher is replaceable, so
// tests record instead of opening a browser.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False (logged) for a refused address or when nothing could be started.
    virtual bool Open(const std::string& url) = 0;

    // The check above, for anyone who wants to know before asking.
    static bool IsSafeWebAddress(std::string_view url);
};

class SystemUrlOpener : public UrlOpener {
public:
    // Starts a program from its argument vector; true when it was started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    static bool SpawnDetached(const std::vector<std::string>& argv);  // posix_spawnp, reaped

    explicit SystemUrlOpener(Launcher launcher = &SystemUrlOpener::SpawnDetached)
        : launcher_(std::move(launcher)) {}
    bool Open(const std::string& url) override;
    void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

private:
    Launcher launcher_;
};

}  // namespace engine
