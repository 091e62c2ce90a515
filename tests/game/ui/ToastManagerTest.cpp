/*
 * Checks the toasts from request to return: the manager takes one from its pool, puts it under the
 * scene's holder, lets it rise, gives it back and then runs the callback. The pool and the save
 * status are shared statics, so tests clear them before use. The holder belongs to the scene,
 * while the manager is used across scene loads. The last test feeds engine save notices through
 * the same path.
 */
#include "game/ui/ToastManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/SaveStatus.h"
#include "engine/services/ObjectPool.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/SaveNoticeToasts.h"
#include "tests/game/ui/ScreenFixture.h"

using brindle::Toast;
using brindle::ToastHolder;
using brindle::ToastManager;
using engine::LogLevel;

namespace {
class ToastTest : public screens_test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Comes before Instance(), because the manager starts with one toast in its pool and a
        // later clear would take it away.
        engine::ObjectPool::Clear();
        canvas = MakeCanvas();
        holder = ToastHolder::CreateIn(canvas);
        toasts = ToastManager::Instance();
        // A fatal failure in SetUp keeps the test body from running with a null manager.
        ASSERT_NE(toasts, nullptr);
    }
    engine::RectTransform* canvas = nullptr;
    ToastHolder* holder = nullptr;
    ToastManager* toasts = nullptr;
};
}  // namespace

TEST_F(ToastTest, TheManagerStartsWithOneToastInItsPool) {
    EXPECT_EQ(engine::ObjectPool::DespawnedCount(toasts->poolName()), 1);
}

TEST_F(ToastTest, AToastRisesForTwoAndAHalfSecondsThenReturnsToThePoolBeforeItsCallback) {
    // The starting values are the opposite of what is expected, so the checks pass only if the
    // callback really wrote them.
    struct Seen {
        bool active = true;
        bool pooled = false;
        int runs = 0;
    } seen;
    toasts->showToast("Đã thêm vào yêu thích", false, [&] {
        ++seen.runs;
        auto* go = holder->GetComponentInChildren<Toast>(true);
        // By now the toast has left the holder for its pool.
        seen.active = go != nullptr;
        seen.pooled = engine::ObjectPool::DespawnedCount(toasts->poolName()) == 1;
    });
    auto* toast = holder->GetComponentInChildren<Toast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text->text, "Đã thêm vào yêu thích");
    EXPECT_FLOAT_EQ(toast->rect->anchoredPosition().y, -400);

    // Half of the 2.5 s rise: the toast has moved up, but by less than 50 units. The next 1.3 s
    // bring the total to 2.55 s, just past the end.
    h.StepSeconds(1.25);
    float y = toast->rect->anchoredPosition().y;
    EXPECT_GT(y, -400);
    EXPECT_LT(y, -350);
    EXPECT_EQ(seen.runs, 0);
    h.StepSeconds(1.3);
    EXPECT_EQ(seen.runs, 1);
    EXPECT_FALSE(seen.active);
    EXPECT_TRUE(seen.pooled);
    // The pointer is still good here because the toast was pooled, not destroyed.
    EXPECT_FALSE(toast->gameObject()->activeSelf());
}

TEST_F(ToastTest, TheToastIsSizedToItsLabelOnceItHasBeenLaidOut) {
    toasts->showToast("Không có quảng cáo");
    auto* toast = holder->GetComponentInChildren<Toast>();
    h.Step(4);  // two fixed steps (0.04 s) of real time
    engine::Vector2 label = toast->text->preferredSize();
    engine::Vector2 size = toast->rect->sizeDelta();
    // PADDING is the total added on an axis, not an amount per side.
    EXPECT_FLOAT_EQ(size.x, label.x + Toast::PADDING);
    EXPECT_FLOAT_EQ(size.y, label.y + Toast::PADDING);
}

// A notice wider than the screen wraps onto a second line inside the strip, which grows with
// it; the pooled toast shows the next short notice on one line again.
TEST_F(ToastTest, ALongNoticeWrapsInsteadOfRunningOffTheScreen) {
    bool done = false;
    toasts->showToast("Nick name phải từ 5 đến 20 ký tự, vui lòng chọn nick name khác!", false,
                      [&] { done = true; });
    auto* toast = holder->GetComponentInChildren<Toast>();
    h.Step(4);
    // Serves as the dividing line for both notices: the wrapped one must be taller than this, the
    // short one lower.
    const float oneLine = toast->text->fontSize * 2;  // canvas units: more than one line
    engine::Vector2 size = toast->rect->sizeDelta();
    EXPECT_LE(size.x, Toast::MAX_LABEL_WIDTH + Toast::PADDING);
    EXPECT_GT(size.y, oneLine) << "two lines";
    EXPECT_GE(toast->background->sizeDelta().y, size.y);
    // Once the callback has run the toast is back in the pool, so the short notice follows on a
    // used toast, where a leftover two-line height would show.
    ASSERT_TRUE(h.StepUntil([&] { return done; }, 60 * 4));

    toasts->showToast("Không có quảng cáo");
    toast = holder->GetComponentInChildren<Toast>();
    h.Step(4);
    size = toast->rect->sizeDelta();
    EXPECT_LT(size.y, oneLine);
    EXPECT_FLOAT_EQ(size.x, toast->text->preferredWidth() + Toast::PADDING);
    EXPECT_FLOAT_EQ(toast->background->sizeDelta().y, 96);
}

TEST_F(ToastTest, TwoToastsBothStartLowAndTheNewestIsOnTop) {
    toasts->showToast("một");
    // Gives the first toast time to leave -400, so the two heights can be told apart.
    h.Step(10);
    toasts->showToast("hai");
    auto all = holder->GetComponentsInChildren<Toast>();
    ASSERT_EQ(all.size(), 2u);
    Toast* second = all.back();
    EXPECT_EQ(second->text->text, "hai") << "last among its siblings: drawn on top";
    EXPECT_FLOAT_EQ(second->rect->anchoredPosition().y, -400);
    EXPECT_GT(all.front()->rect->anchoredPosition().y, -400);
}

TEST_F(ToastTest, ACallbackMayShowTheNextToastOnTheSameObject) {
    std::vector<std::string> shown;
    toasts->showToast("first", false, [&] {
        shown.push_back("first done");
        // The toast is already back in the pool when its callback runs, so it can be taken again
        // from inside it. Two rises of 2.5 s end at about 5 s, within the 5.2 s stepped below.
        toasts->showToast("second", false, [&] { shown.push_back("second done"); });
    });
    h.StepSeconds(5.2);
    EXPECT_EQ(shown, (std::vector<std::string>{"first done", "second done"}));
    EXPECT_EQ(engine::ObjectPool::SpawnedCount(toasts->poolName()), 0);
}

TEST_F(ToastTest, WithoutAHolderNothingShowsAndTheCallbackNeverRuns) {
    // The callback is dropped along with the toast, so a caller must not hang necessary work on
    // it.
    engine::DestroyImmediate(holder->gameObject());
    int runs = 0;
    toasts->showToast("lost", false, [&] { ++runs; });
    h.StepSeconds(3);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "Can not find toast holder. Please add one"));
}

TEST_F(ToastTest, APooledToastLostWithItsSceneIsNotHandedOutAgain) {
    toasts->showToast("before");
    // The toast is still rising, so it is destroyed under its holder without returning to the
    // pool. The manager must make or find a live one for the next request.
    h.LoadScene("Home");  // the toast goes with the scene's holder
    canvas = MakeCanvas();
    holder = ToastHolder::CreateIn(canvas);
    toasts->showToast("after");
    auto* toast = holder->GetComponentInChildren<Toast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text->text, "after");
}

// The store's trouble reaches the player: once when saving stops (with the reason), once when
// it works again, one toast after the other; notices raised before any scene wait for one.
TEST_F(ToastTest, SaveNoticesFromTheEngineAreShownOnceEachInTurn) {
    engine::SaveStatus::Reset();
    engine::SaveStatus::Report("store", engine::SaveProblem::DiskFull, "database or disk is full");
    // The same problem reported again raises no further notice. The three reports give two
    // notices: the failure and the recovery.
    engine::SaveStatus::Report("store", engine::SaveProblem::DiskFull, "again");
    engine::SaveStatus::Report("store", engine::SaveProblem::None);
    auto* notices = brindle::SaveNoticeToasts::Place();
    // A second Place() returns the existing object, so notices are not shown twice.
    EXPECT_EQ(brindle::SaveNoticeToasts::Place(), notices);
    h.Step();
    auto* toast = holder->GetComponentInChildren<Toast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text->text, "Không lưu được tiến trình: bộ nhớ đã đầy");
    // The first notice is on screen and no longer counted; the recovery waits until that toast has
    // finished.
    EXPECT_EQ(notices->waiting(), 1u);
    h.StepSeconds(Toast::RISE_SECONDS + 0.1);
    toast = holder->GetComponentInChildren<Toast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text->text, "Đã lưu lại được tiến trình.");
    EXPECT_EQ(notices->waiting(), 0u);

    using Kind = engine::SaveNotice::Kind;
    // The total is the sum of both counts, 80 + 30 = 110, with the 30 from the backup named
    // separately. Two zeros select the message that nothing could be recovered.
    EXPECT_EQ(brindle::SaveNoticeToasts::TextFor({Kind::Recovered, {}, {}, 80, 30}),
              "Đã khôi phục 110 mục dữ liệu (30 từ bản sao lưu).");
    EXPECT_EQ(brindle::SaveNoticeToasts::TextFor({Kind::Recovered, {}, {}, 0, 0}),
              "Dữ liệu bị hỏng, không khôi phục được.");
    EXPECT_EQ(brindle::SaveNoticeToasts::TextFor(
                  {Kind::CannotSave, engine::SaveProblem::Locked, {}, 0, 0}),
              "Không lưu được tiến trình: bị chương trình khác khóa");
}
