#include "game/ui/SaveNoticeToasts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ui/ToastManager.h"

namespace brindle {
namespace {

using engine::SaveNotice;
using engine::SaveProblem;

const char* ReasonText(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::DiskFull:
            return "bộ nhớ đã đầy";
        case SaveProblem::ReadOnly:
            return "không có quyền ghi";
        case SaveProblem::Locked:
            return "bị chương trình khác khóa";
        case SaveProblem::IoError:
        case SaveProblem::None:
            break;
    }
    return "lỗi đọc ghi bộ nhớ";
}

}  // namespace

SaveNoticeToasts* SaveNoticeToasts::Place() {
    if (auto* live = engine::FindObjectOfType<SaveNoticeToasts>()) return live;
    auto* go = engine::GameObject::Create(OBJECT_NAME);
    engine::DontDestroyOnLoad(go);
    return go->AddComponent<SaveNoticeToasts>();
}

std::string SaveNoticeToasts::TextFor(const SaveNotice& notice) {
    switch (notice.kind) {
        case SaveNotice::Kind::CannotSave:
            // One line of a toast: the reason, short; the log has the details.
            return std::string("Không lưu được tiến trình: ") + ReasonText(notice.problem);
        case SaveNotice::Kind::SavingAgain:
            return "Đã lưu lại được tiến trình.";
        case SaveNotice::Kind::Recovered: {
            const int total = notice.salvaged + notice.fromBackup;
            if (total == 0) return "Dữ liệu bị hỏng, không khôi phục được.";
            std::string text = "Đã khôi phục " + std::to_string(total) + " mục dữ liệu";
            if (notice.fromBackup > 0)
                text += " (" + std::to_string(notice.fromBackup) + " từ bản sao lưu)";
            return text + ".";
        }
    }
    return {};
}

void SaveNoticeToasts::Update() {
    for (const SaveNotice& notice : engine::SaveStatus::TakeNotices()) {
        std::string text = TextFor(notice);
        engine::Log::Warningf("Save notice: {}", text);
        waiting_.push_back(std::move(text));
    }
    if (showing_ && !holder_) showing_ = false;  // its scene closed before it finished
    if (!showing_ && !waiting_.empty()) ShowNext();
}

void SaveNoticeToasts::ShowNext() {
    // Only a scene with a place for toasts shows them; until then they wait.
    if (waiting_.empty() || !ToastHolder::Instance()) return;
    ToastManager* toasts = ToastManager::Instance();
    if (!toasts) return;
    showing_ = true;
    holder_ = ToastHolder::Instance();
    std::string text = std::move(waiting_.front());
    waiting_.pop_front();
    engine::Ref<SaveNoticeToasts> self = this;
    toasts->showToast(text, false, [self] {
        if (auto* me = self.get()) {
            me->showing_ = false;
            me->ShowNext();
        }
    });
}

}  // namespace brindle
