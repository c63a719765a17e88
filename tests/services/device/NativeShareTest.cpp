// The share sheet stand-in: sharing only logs, and the sheet's answers reach the callbacks set.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "services/device/NativeShare.h"
#include "services/device/ShortVibrate.h"
#include "tests/testkit/TestKit.h"

namespace {

class NativeShareTest : public EngineTest {};

TEST_F(NativeShareTest, SharingLogsAndAnswersReachTheCallbacks) {
    NativeShare::Share("Roost", "https://example.invalid/roost");
    EXPECT_TRUE(log_.Contains("NativeShare"));
    ShortVibrate::Trigger();  // no motor here: nothing happens, nothing breaks

    auto* share = GameObject::Create("Share")->AddComponent<NativeShare>();
    share->OnNativeShareSuccess("ignored");  // no callback set yet
    std::string shared, cancelled;
    share->onShareSuccess = [&](const std::string& r) { shared = r; };
    share->onShareCancel = [&](const std::string& r) { cancelled = r; };
    share->OnNativeShareSuccess("mail");
    share->OnNativeShareCancel("closed");
    EXPECT_EQ(shared, "mail");
    EXPECT_EQ(cancelled, "closed");
}

}  // namespace
