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
// One more kind of address is opened, and only through its own call: OpenFile(path), a picture
// the game has just written (a shared screen capture), shown with the desktop's viewer as a
// file:// address. The path must be absolute and canonical (no "." or ".." segments, no link
// anywhere along it), name a regular file ending in .png, .jpg or .jpeg, and every byte that is
// not a plain name character is percent-encoded in the address. Open() still refuses file:.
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
    // The picture file at `path` in the desktop's viewer (see the top). False (logged) for a
    // refused path; an opener that has no viewer refuses every file.
    virtual bool OpenFile(const std::string& path);

    // The file:// address OpenFile would open; "" for a refused path.
    static std::string PictureFileAddress(const std::string& path);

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
    bool OpenFile(const std::string& path) override;
    void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

private:
    bool Launch(const std::string& address);
    Launcher launcher_;
};

}  // namespace engine
