/*
 * Checks when coroutines owned by a component resume, stop and free their state. Each case starts
 * a Routine through a Host component in a new Harness, then steps frames by hand and reads what
 * the routine wrote through pointers. Time moves 1/60 s per frame, so a wait in seconds becomes an
 * exact frame number. The tests rely on a routine running at once up to its first wait and
 * resuming only inside Step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {
// An empty component, needed because routines are started on a component and end with it.
struct Host : Component {};

}  // namespace

// Each kind of wait, on the manual clock at 60 frames per second (frame n ends at n/60 s):
// the frame on which the routine resumes after its wait.
TEST(Routines, EveryWaitResumesOnTheExpectedFrame) {
    struct Case {
        const char* name;
        // State is passed in as pointers and not captured: a coroutine copies its parameters into
        // its own frame, but reaches captures through the lambda object, which may be gone when it
        // resumes.
        std::function<Routine(bool* flag, uint64_t* frame)> make;
        uint64_t expectFrame;  // frame count when it resumed
    };
    std::vector<Case> cases = {
        {"zero seconds: next frame",
         [](bool*, uint64_t* f) -> Routine {
             co_await WaitForSeconds(0);
             *f = Time::frameCount();
         },
         1},
        {"next frame",
         [](bool*, uint64_t* f) -> Routine {
             co_await NextFrame();
             *f = Time::frameCount();
         },
         1},
        {"0.5 s scaled",
         [](bool*, uint64_t* f) -> Routine {
             co_await WaitForSeconds(0.5f);
             *f = Time::frameCount();
         },
         30},
        {"0.5 s real at time scale 0",
         [](bool*, uint64_t* f) -> Routine {
             // Stops game time, so only a wait that follows real time can end; 0.5 s is 30 frames.
             Time::SetTimeScale(0);
             co_await WaitForSecondsRealtime(0.5f);
             *f = Time::frameCount();
             // The scale is global state, so the routine puts it back before it ends.
             Time::SetTimeScale(1);
         },
         30},
        {"until a flag set at frame 10",
         [](bool* flag, uint64_t* f) -> Routine {
             co_await WaitUntil([flag] { return *flag; });
             *f = Time::frameCount();
         },
         10},
        {"while a flag is clear",
         [](bool* flag, uint64_t* f) -> Routine {
             co_await WaitWhile([flag] { return !*flag; });
             *f = Time::frameCount();
         },
         10},
        {"end of frame: the same frame",
         [](bool*, uint64_t* f) -> Routine {
             // Moves into frame 1 first; the end-of-frame wait must then finish in that same
             // frame, so the count is still 1.
             co_await NextFrame();
             co_await WaitForEndOfFrame();
             *f = Time::frameCount();
         },
         1},
        {"fixed update: first fixed step (0.02 s)",
         [](bool*, uint64_t* f) -> Routine {
             // Frame 1 ends at 0.0167 s, short of the 0.02 s step; frame 2 ends at 0.0333 s and is
             // the first to reach it.
             co_await WaitForFixedUpdate();
             *f = Time::frameCount();
         },
         2},
        {"another routine of 0.25 s",
         [](bool*, uint64_t* f) -> Routine {
             // The outer routine resumes in the frame in which the inner one ends, 0.25 * 60 = 15,
             // with no extra frame for the handover.
             co_await [](void) -> Routine { co_await WaitForSeconds(0.25f); }();
             *f = Time::frameCount();
         },
         15},
    };
    for (auto& c : cases) {
        Harness h;
        auto* host = GameObject::Create("host")->AddComponent<Host>();
        bool flag = false;
        uint64_t frame = 0;
        host->StartCoroutine(c.make(&flag, &frame));
        EXPECT_EQ(frame, 0u) << c.name << ": must not resume before a frame";
        // Frame 0 means "not resumed yet". The longest wait takes 30 frames, so 40 is enough, and
        // a wait that never ends fails the check below instead of hanging.
        for (int i = 1; i <= 40 && frame == 0; ++i) {
            // Set before the tenth Step, so the condition is already true when that frame checks
            // it.
            if (i == 10) flag = true;
            h.Step();
        }
        EXPECT_EQ(frame, c.expectFrame) << c.name;
    }
}

TEST(Routines, RunsAtOnceUpToItsFirstWait) {
    Harness h;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int stage = 0;
    auto r = [](int* s) -> Routine {
        *s = 1;
        co_await NextFrame();
        *s = 2;
    };
    Coroutine c = host->StartCoroutine(r(&stage));
    EXPECT_EQ(stage, 1);
    EXPECT_FALSE(c.Done());
    h.Step();
    EXPECT_EQ(stage, 2);
    EXPECT_TRUE(c.Done());
}

TEST(Routines, StoppedWithTheirOwnerByHandleAndByStopAll) {
    struct Case {
        const char* name;
        std::function<void(Harness&, GameObject*, Host*, Coroutine&)> stop;
    };
    std::vector<Case> cases = {
        {"owner object destroyed",
         [](Harness&, GameObject* go, Host*, Coroutine&) { Destroy(go); }},
        {"owner component destroyed",
         [](Harness&, GameObject*, Host* host, Coroutine&) { Destroy(host); }},
        {"owner object deactivated",
         [](Harness&, GameObject* go, Host*, Coroutine&) { go->SetActive(false); }},
        {"parent deactivated",
         [](Harness&, GameObject* go, Host*, Coroutine&) {
             go->transform()->Parent()->gameObject()->SetActive(false);
         }},
        {"stopped by handle",
         [](Harness&, GameObject*, Host* host, Coroutine& c) { host->StopCoroutine(c); }},
        {"StopAllCoroutines",
         [](Harness&, GameObject*, Host* host, Coroutine&) { host->StopAllCoroutines(); }},
    };
    for (auto& c : cases) {
        Harness h;
        auto* parent = GameObject::Create("parent");
        auto* go = GameObject::Create("host", parent);
        auto* host = go->AddComponent<Host>();
        bool ran = false;
        auto r = [](bool* ran) -> Routine {
            co_await WaitForSeconds(0.1f);
            *ran = true;
        };
        Coroutine co = host->StartCoroutine(r(&ran));
        // One frame puts the routine in the middle of its 0.1 s wait, so each case stops a routine
        // that is really pending.
        h.Step();
        c.stop(h, go, host, co);
        // The wait would be over after 6 frames; 20 more leave no doubt that it was stopped and
        // not just late. They also let the deferred Destroy cases take effect.
        h.Step(20);
        EXPECT_FALSE(ran) << c.name;
        EXPECT_TRUE(co.Done()) << c.name;
    }
}

TEST(Routines, StopFromInsideAndLocalsDestroyed) {
    Harness h;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> weak = token;
    Coroutine self;
    auto r = [](std::shared_ptr<int> keep, Host* host, Coroutine* self, int* after) -> Routine {
        co_await NextFrame();
        // The routine is running when it stops itself, so its frame must stay valid until the next
        // wait; it is never resumed from there.
        host->StopCoroutine(*self);
        co_await NextFrame();
        *after = 1;
    };
    int after = 0;
    // The handle is filled in when StartCoroutine returns, before the routine reads it in the
    // first frame. Moving the token leaves the routine's frame as its only owner, so the weak
    // pointer expires only once that frame is destroyed.
    self = host->StartCoroutine(r(std::move(token), host, &self, &after));
    h.Step(5);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(self.Done());
    EXPECT_TRUE(weak.expired()) << "a stopped routine frees its frame";
}

TEST(Routines, ExceptionEndsOnlyThatRoutine) {
    Harness h;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    auto bad = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    int good = 0;
    auto ok = [](int* g) -> Routine {
        co_await WaitForSeconds(0.1f);
        *g = 1;
    };
    // Throws in frame 1, while the other routine is still waiting for its 0.1 s, so that one must
    // survive the exception to set its flag.
    host->StartCoroutine(bad());
    host->StartCoroutine(ok(&good));
    h.Step(10);
    EXPECT_EQ(good, 1);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "boom"));
}

TEST(Routines, InactiveObjectCannotStartRoutines) {
    Harness h;
    auto* go = GameObject::Create("host");
    auto* host = go->AddComponent<Host>();
    go->SetActive(false);
    auto r = []() -> Routine { co_return; };
    // The body would finish at once even if it did run, so it is the logged warning that shows the
    // start was refused.
    EXPECT_TRUE(host->StartCoroutine(r()).Done());
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "inactive"));
}
