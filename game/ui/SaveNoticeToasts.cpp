/*
 * Turns the engine's save notices into toasts. Update takes the new notices, words each through
 * TextFor, logs it and queues it; ShowNext hands the front of the queue to ToastManager, and the
 * toast's callback starts the next. The showing_ flag keeps this to one toast at a time, and
 * Update tries again each frame while texts wait and nothing is showing.
 */
#include "game/ui/SaveNoticeToasts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ui/ToastManager.h"
#include "game/util/Texts.h"

namespace brindle {
namespace {

using engine::SaveNotice;
using engine::SaveProblem;

// Keys of the texts.
const char* ReasonText(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::DiskFull:
            return "save.reason.disk_full";
        case SaveProblem::ReadOnly:
            return "save.reason.read_only";
        case SaveProblem::Locked:
            return "save.reason.locked";
        case SaveProblem::IoError:
        // A notice that says it cannot save but carries no problem gets the general I/O reason, so
        // the sentence is not left without one.
        case SaveProblem::None:
            break;
    }
    return "save.reason.io";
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
            return Texts::Format("save.cannot", {Texts::Get(ReasonText(notice.problem))});
        case SaveNotice::Kind::SavingAgain:
            return Texts::Get("save.again");
        case SaveNotice::Kind::Recovered: {
            // With 3 salvaged and 2 from the backup the text gets "5" and "2"; with 3 and 0 it
            // gets only "3". A total of 0 means nothing came back.
            const int total = notice.salvaged + notice.fromBackup;
            if (total == 0) return Texts::Get("save.lost");
            if (notice.fromBackup > 0)
                return Texts::Format("save.recovered_backup",
                                     {std::to_string(total), std::to_string(notice.fromBackup)});
            return Texts::Format("save.recovered", {std::to_string(total)});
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
    // Without this reset a toast that went with its scene could leave showing_ set, and the queue
    // would stand still.
    if (showing_ && !holder_) showing_ = false;  // its scene closed before it finished
    if (!showing_ && !waiting_.empty()) ShowNext();
}

void SaveNoticeToasts::ShowNext() {
    // Only a scene with a place for toasts shows them; until then they wait.
    if (waiting_.empty() || !ToastHolder::Instance()) return;
    ToastManager* toasts = ToastManager::Instance();
    if (!toasts) return;
    // Set before showToast, so a callback that ran during the call would not have its reset
    // overwritten.
    showing_ = true;
    holder_ = ToastHolder::Instance();
    std::string text = std::move(waiting_.front());
    waiting_.pop_front();
    // The callback may come after this component is gone; the Ref then gives null and nothing is
    // touched.
    engine::Ref<SaveNoticeToasts> self = this;
    toasts->showToast(text, false, [self] {
        if (auto* me = self.get()) {
            me->showing_ = false;
            me->ShowNext();
        }
    });
}

}  // namespace brindle
