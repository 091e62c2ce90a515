// What the game makes of the backend's replies: the checks every reply passes, the chart test,
// the full song list with every entry read for a download, and the banner. The input is the
// reply text; its first byte also picks the status the reply came with.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/IdCheck.h"
#include "game/catalogue/BackendReplies.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const long kStatuses[] = {200, 204, 206, 301, 403, 404, 500, 503};
    const long status = size ? kStatuses[data[0] % 8] : 200;
    using brindle::OnlineFailure;
    const OnlineFailure f = brindle::CheckReply(status, text);
    Check(f != OnlineFailure::None || (status >= 200 && status < 300 && !text.empty()));

    brindle::IsChartText(text);
    if (auto banner = brindle::ParseBannerReply(text)) Check(text != "{}");
    auto list = brindle::ParseSongListReply(text);
    if (!list) return 0;
    for (const auto& entry : list->entries) {
        std::string why;
        auto info = brindle::ParseSongEntry(entry, &why);
        Check(info.has_value());
        // Whatever the reply says, the names a download writes are safe file names.
        Check(engine::IsSafeId(info->songId) && engine::IsSafeId(info->fileId));
        if (info->downloadable) {
            for (const auto& c : info->charts) Check(engine::IsSafeId(c.songId));
            for (const auto& a : info->audio) {
                Check(engine::IsSafeId(a.fileId));
                brindle::AudioAddress(a, list->mediaBase, "http://127.0.0.1:8787");
            }
        }
        info->ToSong();
    }
    return 0;
}
