#pragma once
// OnlineSongRun: `brindle --song ID` for a song that is not built in. The song is taken from
// what the last song list left in the store when it is on the device already; otherwise the
// service's song list is fetched, the song downloaded (its progress printed, a line every
// tenth), and then played. An id the service does not list, a service that cannot be reached
// and a download that fails end the run with the reason (exit status 2).
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/catalogue/BackendReplies.h"
#include "game/catalogue/Song.h"

namespace brindle {

class OnlineSongRun : public engine::Component {
public:
    using Ready = std::function<void(SongRef song)>;
    using Failed = std::function<void(const std::string& why)>;

    static OnlineSongRun* Install(std::string songId, Ready ready, Failed failed);
    // True until the song is ready or the run failed.
    bool busy() const { return busy_; }

    void Start() override;
    void Update() override;

private:
    void Fetched(OnlineFailure f);
    void Download(const OnlineSongInfo& info);
    void Done(const OnlineSongInfo& info);
    void Fail(const std::string& why);
    std::string ServiceAddress() const;

    std::string songId_;
    Ready ready_;
    Failed failed_;
    bool busy_ = true;
    int printed_ = -1;  // the last tenth printed
};

}  // namespace brindle
