#pragma once
// The keys of what the player reads about online songs: the toasts of a failed list fetch or
// download and the cell's download states, in one place; the texts are in
// content/texts/<lang>.json (Texts).
#include <string>

#include "game/catalogue/BackendReplies.h"

namespace brindle {

struct OnlineTexts {
    // Toasts.
    static constexpr const char* NO_NETWORK = "online.no_network";
    static constexpr const char* SERVER_DOWN = "online.server_down";
    static constexpr const char* SERVER_ERROR = "online.server_error";
    static constexpr const char* BAD_REPLY = "online.bad_reply";
    static constexpr const char* TRUNCATED = "online.truncated";
    static constexpr const char* NO_SPACE = "online.no_space";
    static constexpr const char* NOT_ON_SERVER = "online.not_on_server";
    static constexpr const char* NOT_CONFIGURED = "online.not_configured";
    static constexpr const char* CANCELLED = "online.cancelled";
    static constexpr const char* DOWNLOADED_TOAST = "online.downloaded";

    // The cell of an online song.
    static constexpr const char* CELL_DOWNLOADED = "online.cell.downloaded";
    static constexpr const char* CELL_NOT_DOWNLOADED = "online.cell.not_downloaded";
    static constexpr const char* CELL_NEEDS_CONNECTION = "online.cell.needs_connection";
    static constexpr const char* CELL_DOWNLOADING = "online.cell.downloading";  // + " 42%"
    static constexpr const char* CELL_STATUS_TO_DOWNLOAD = "online.cell.to_download";

    // The key of the toast for a failure; "" for none.
    static std::string ToastFor(OnlineFailure f) {
        switch (f) {
            case OnlineFailure::None:
                return {};
            case OnlineFailure::NotConfigured:
                return NOT_CONFIGURED;
            case OnlineFailure::NoNetwork:
                return NO_NETWORK;
            case OnlineFailure::ServerDown:
                return SERVER_DOWN;
            case OnlineFailure::ServerError:
            case OnlineFailure::Refused:
            case OnlineFailure::NoHandler:
                return SERVER_ERROR;
            case OnlineFailure::EmptyReply:
            case OnlineFailure::NotJson:
            case OnlineFailure::BadReply:
                return BAD_REPLY;
            case OnlineFailure::Truncated:
                return TRUNCATED;
            case OnlineFailure::WriteFailed:
                return NO_SPACE;
            case OnlineFailure::UnknownSong:
                return NOT_ON_SERVER;
            case OnlineFailure::Cancelled:
                return CANCELLED;
        }
        return SERVER_ERROR;
    }
};

}  // namespace brindle
