#pragma once
// What the player reads about online songs: the toasts of a failed list fetch or download and
// the cell's download states, in one place (translations replace them here).
#include <string>

#include "game/catalogue/BackendReplies.h"

namespace brindle {

struct OnlineTexts {
    // Toasts.
    static constexpr const char* NO_NETWORK = "Không có mạng, vui lòng kiểm tra kết nối!";
    static constexpr const char* SERVER_DOWN = "Máy chủ không trả lời, vui lòng thử lại sau!";
    static constexpr const char* SERVER_ERROR = "Máy chủ đang gặp lỗi, vui lòng thử lại sau!";
    static constexpr const char* BAD_REPLY = "Máy chủ trả lời sai, vui lòng thử lại sau!";
    static constexpr const char* TRUNCATED = "Tải bài hát bị gián đoạn, chạm để tải tiếp!";
    static constexpr const char* NO_SPACE = "Không lưu được bài hát, máy đã đầy bộ nhớ?";
    static constexpr const char* NOT_ON_SERVER = "Bài hát này không còn trên máy chủ!";
    static constexpr const char* NOT_CONFIGURED = "Chưa có máy chủ bài hát!";
    static constexpr const char* CANCELLED = "Đã dừng tải bài hát";
    static constexpr const char* DOWNLOADED_TOAST = "Tải bài hát xong!";

    // The cell of an online song.
    static constexpr const char* CELL_DOWNLOADED = "Đã tải";
    static constexpr const char* CELL_NOT_DOWNLOADED = "Chạm để tải";
    static constexpr const char* CELL_NEEDS_CONNECTION = "Không có mạng";
    static constexpr const char* CELL_DOWNLOADING = "Đang tải";  // + " 42%"
    static constexpr const char* CELL_STATUS_TO_DOWNLOAD = "Bài hát online · tải về để chơi";

    // The toast for a failure; "" for none (and for Cancelled, which the player chose).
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
