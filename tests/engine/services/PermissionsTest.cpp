/*
 * Checks how the permission.storage setting decides the answer of LocalStoragePermission:
 * IsGranted gives it at once, while Request delivers it by callback on a later frame.
 */
#include "engine/services/Permissions.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/io/Settings.h"
#include "tests/engine/services/ServicesTestFixture.h"

using namespace engine;
using brindle_test::ServicesTest;

namespace {

using PermissionsTest = ServicesTest;

TEST_F(PermissionsTest, StorageAnswerComesFromTheSettingOnALaterFrame) {
    struct Case {
        const char* setting;
        bool granted;
    } cases[] = {{nullptr, true}, {"granted", true}, {"denied", false}, {"perhaps", false}};
    // Unset grants, but an unknown word such as "perhaps" denies, so a mistyped setting does not
    // grant access.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        Settings::Reset();
        if (c.setting) Settings::Override("permission.storage", c.setting);
        LocalStoragePermission permission;
        EXPECT_EQ(permission.IsGranted(), c.granted);
        std::optional<bool> answer;
        permission.Request([&](bool g) { answer = g; });
        EXPECT_FALSE(answer.has_value());
        h.Step();
        EXPECT_EQ(answer, c.granted);
    }
}

}  // namespace
