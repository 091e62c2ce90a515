// The media side's readers of request text: names under /media, Range and If-None-Match
// headers, and the masking of logged targets. Input: "<name>\n<range>\n<if-none-match>".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/IdCheck.h"
#include "server/Media.h"
#include "server/Service.h"

namespace {

int g_root = -1;
std::string g_secret = "0123456789abcdefABCDEF0123456789";

// A trap kills the process, which libFuzzer reports as a crash along with the input; unlike
// assert, it stays active under NDEBUG.
void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/tmp/brindle-fuzz-media-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    // The exit handler captures nothing and runs after dir is gone, so the path needs static
    // storage.
    static const std::string made = dir;
    std::atexit([] { std::filesystem::remove_all(made); });
    const std::string root = std::string(dir) + "/media";
    ::mkdir(root.c_str(), 0755);
    ::mkdir((root + "/songs").c_str(), 0755);
    // The only regular file under the root; its 1000 bytes are the size checked after each
    // successful open.
    std::ofstream(root + "/songs/a.mp3") << std::string(1000, 'x');
    std::ofstream(std::string(dir) + "/outside.txt") << "outside";
    ::symlink((std::string(dir) + "/outside.txt").c_str(), (root + "/songs/link.mp3").c_str());
    g_root = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    return g_root >= 0 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t a = input.find('\n');
    const std::string_view name = input.substr(0, a);
    // Without a newline the whole input is the name, and range and tags stay empty. The npos test
    // matters because a + 1 would wrap to 0 and reuse the name as the rest.
    const std::string_view rest = a == std::string_view::npos ? "" : input.substr(a + 1);
    const size_t b = rest.find('\n');
    const std::string_view range = rest.substr(0, b);
    const std::string_view tags = b == std::string_view::npos ? "" : rest.substr(b + 1);

    std::shared_ptr<backend::MediaFile> file;
    if (backend::OpenMedia(g_root, name, file) == backend::MediaStatus::Ok) {
        // Only plain names of regular files inside the folder open; the link never does.
        Check(engine::IsSafeResourceName(name) && name.find('%') == std::string_view::npos);
        Check(name != "songs/link.mp3");
        Check(file && file->size == 1000);
    }
    // Size 0 can never yield a part, since no last byte is below 0; UINT64_MAX tries the
    // arithmetic at its upper limit.
    for (uint64_t size : {uint64_t{0}, uint64_t{1}, uint64_t{1000}, UINT64_MAX}) {
        backend::ByteRange r;
        if (backend::ParseRange(range, size, r) == backend::RangeKind::Part)
            Check(r.first <= r.last && r.last < size);
    }
    // The result is ignored: this call only has to survive arbitrary tags.
    backend::EtagMatches(tags, "\"3e8-1-2\"");
    // The name follows the secret with no separator, so masking must hold whatever bytes are
    // joined to it.
    const std::string target = "/callback/key/cred/" + g_secret + std::string(name);
    Check(backend::MaskTarget(target).find(g_secret) == std::string::npos);
    return 0;
}
