// The three persistent event sinks: the dialog stack with its lock, the two-second message and
// the sound ring with its one-clip-a-frame queue.
#include <gmock/gmock.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "game/core/GameLogic.h"
#include "game/scenes/PersistentTemplates.h"
#include "game/shell/dialogs/DialogCanvas.h"
#include "game/shell/dialogs/PopupMessage.h"
#include "game/shell/sound/SoundPlayer.h"
#include "game/shell/state/PersistData.h"
#include "tests/testkit/TestKit.h"

namespace {

class DialogCanvasTest : public EngineTest {
protected:
    DialogCanvasTest() {
        // The builders are empty because only the object's name and place are checked. RewardGold
        // is left unregistered on purpose for the missing template test.
        ObjectTemplate::Register("Dialog/Settings", "SettingsDialog", [](GameObject&) {});
        ObjectTemplate::Register("Dialog/Ranking", "RankingDialog", [](GameObject&) {});
        GameObject* layer = GameObject::Create("DialogCanvas");
        GameObject* mask = GameObject::Create("Mask", layer);
        canvas = layer->AddComponent<DialogCanvas>();
        canvas->mask = mask;
        canvas->Awake();  // the template sets the mask before the layer wakes
    }
    // The registry is static, so the templates would otherwise stay for the tests that follow.
    ~DialogCanvasTest() override { ObjectTemplate::ClearRegistry(); }
    // Not owned here: the component belongs to its layer object.
    DialogCanvas* canvas;
};

TEST_F(DialogCanvasTest, OpeningHoldsTheLockUntilTheTemplateIsPlaced) {
    EXPECT_FALSE(canvas->mask->ActiveSelf());
    EngineProxy::OpenDialog(DialogType::Settings);
    // Mask and lock are up before any frame has run, so nothing can be pressed between the request
    // and the dialog's arrival.
    EXPECT_TRUE(canvas->mask->ActiveSelf());
    EXPECT_TRUE(GameLogic::OperationLock());
    // Runs frames until the lock is released, for at most a second; the release marks that the
    // template has been placed.
    Runner().RunUntil([&] { return !GameLogic::OperationLock(); }, 1);
    ASSERT_EQ(canvas->currentDialog.size(), 1u);
    GameObject* dialog = canvas->currentDialog.back().Get();
    EXPECT_EQ(dialog->Name(), "SettingsDialog");
    EXPECT_EQ(dialog->transform().Parent(), &canvas->mask->transform());
}

TEST_F(DialogCanvasTest, CloseDestroysOnlyTheTopAndHidesTheMask) {
    EngineProxy::OpenDialog(DialogType::Settings);
    // Asked for while the first request still holds the lock; both are placed, in the order of the
    // calls.
    EngineProxy::OpenDialog(DialogType::Ranking);
    Runner().RunUntil([&] { return canvas->currentDialog.size() == 2; }, 1);
    // References taken before closing, because the list no longer holds the top afterwards. A Ref
    // turns false once its object is destroyed, which tells the two dialogs apart.
    Ref<GameObject> first = canvas->currentDialog[0];
    Ref<GameObject> top = canvas->currentDialog[1];
    EngineProxy::CloseDialog();
    Runner().RunFrames(1);
    EXPECT_FALSE(top);
    EXPECT_TRUE(first);
    // Closing takes the mask down even though the first dialog is still alive.
    EXPECT_FALSE(canvas->mask->ActiveSelf());
    EXPECT_FALSE(GameLogic::OperationLock());
    // This call closes the remaining dialog; the next one meets an empty list.
    EngineProxy::CloseDialog();
    EngineProxy::CloseDialog();  // nothing left: only hides the mask
    Runner().RunFrames(1);
    EXPECT_TRUE(canvas->currentDialog.empty());
}

TEST_F(DialogCanvasTest, MissingTemplateTakesTheMaskDownAndReleasesTheLock) {
    EngineProxy::OpenDialog(DialogType::RewardGold);
    Runner().RunFrames(3);
    // The failed request must release the lock itself, since no dialog exists whose closing could
    // do it.
    EXPECT_FALSE(GameLogic::OperationLock());
    EXPECT_TRUE(canvas->currentDialog.empty());
    EXPECT_FALSE(canvas->mask->ActiveSelf());
    EXPECT_TRUE(log_.Contains("Dialog/RewardGold", LogType::Error));

    // Over a dialog that is open, the mask stays with it.
    EngineProxy::OpenDialog(DialogType::Settings);
    Runner().RunUntil([&] { return !GameLogic::OperationLock(); }, 1);
    EngineProxy::OpenDialog(DialogType::RewardGold);
    Runner().RunFrames(3);
    EXPECT_FALSE(GameLogic::OperationLock());
    // The failed request adds no entry, so the Settings dialog is still the only one and keeps its
    // mask.
    EXPECT_EQ(canvas->currentDialog.size(), 1u);
    EXPECT_TRUE(canvas->mask->ActiveSelf());
}

class PopupMessageTest : public EngineTest {
protected:
    PopupMessageTest() {
        GameObject* layer = GameObject::Create("PopupCanvas");
        message = layer->AddComponent<PopupMessage>();
        message->popup = GameObject::Create("Popup", layer);
        // Called by hand after `popup` is set; the first test relies on the popup being hidden
        // from then on.
        message->Awake();
    }
    PopupMessage* message;
};

TEST_F(PopupMessageTest, ShowsOneMessageForTwoSecondsAndDropsOthers) {
    EXPECT_FALSE(message->popup->ActiveSelf());
    EngineProxy::PopupMessage("first");
    // Dropped, not queued: were it kept, a message would still be showing after the first one's
    // time is up.
    EngineProxy::PopupMessage("second");
    EXPECT_TRUE(message->popup->ActiveSelf());
    // The checks stand at 1.95 and 2.10 seconds, on both sides of the two-second limit, with room
    // for the length of a frame.
    Runner().RunSeconds(1.95);
    EXPECT_TRUE(message->isShowing);
    Runner().RunSeconds(0.15);
    EXPECT_FALSE(message->isShowing);
    EXPECT_FALSE(message->popup->ActiveSelf());
    // Shows that the end of the first message really frees the popup for a new one.
    EngineProxy::PopupMessage("third");
    EXPECT_TRUE(message->popup->ActiveSelf());
}

class SoundPlayerTest : public EngineTest {
protected:
    // Four combo variants give the valid indexes 0 to 3. Each Clip() call makes a separate object,
    // so comparing pointers tells which variant was queued.
    SoundPlayerTest() {
        player = GameObject::Create("SoundPlayer")->AddComponent<SoundPlayer>();
        for (int n = 0; n < 4; ++n)
            player->BallCombo.push_back(Clip());
        player->ShootBall = Clip();
    }
    static std::shared_ptr<AudioClip> Clip() { return std::make_shared<AudioClip>(1.f, 44100, 2); }
    SoundPlayer* player;
};

TEST_F(SoundPlayerTest, ComboIndexIsClampedToTheVariants) {
    EngineProxy::PlaySound(SoundType::BallCombo, 7);
    EngineProxy::PlaySound(SoundType::BallCombo, -1);
    // No frame has run, so both sounds are still queued: 7 was cut to 3 and -1 raised to 0.
    ASSERT_EQ(player->soundQueue.size(), 2u);
    EXPECT_EQ(player->soundQueue[0], player->BallCombo[3]);
    EXPECT_EQ(player->soundQueue[1], player->BallCombo[0]);
}

TEST_F(SoundPlayerTest, TenSoundsStartOverTenFramesAroundTheRingTwice) {
    for (int n = 0; n < 10; ++n)
        EngineProxy::PlaySound(SoundType::ShootBall);
    std::vector<int> ring;
    for (int frame = 0; frame < 10; ++frame) {
        Runner().RunFrames(1);
        ring.push_back(player->i);
        // One sound leaves the queue per frame: 9 are left after the first and none after the
        // tenth.
        EXPECT_EQ(player->soundQueue.size(), static_cast<size_t>(9 - frame));
    }
    // Read after each frame, the value runs from 1 to 5 and then starts again at 1; it is never 0
    // at this point.
    EXPECT_THAT(ring, ::testing::ElementsAre(1, 2, 3, 4, 5, 1, 2, 3, 4, 5));
    for (auto* source : player->audioSource)
        EXPECT_TRUE(source->isPlaying());
}

TEST_F(SoundPlayerTest, SoundSwitchedOffDropsNewSoundsOnly) {
    EngineProxy::PlaySound(SoundType::ShootBall);
    GameLogic::PersistData().SetSoundOnOff(false);
    EngineProxy::PlaySound(SoundType::ShootBall);
    // The setting is checked when a sound is asked for, so the one queued before the switch stays.
    EXPECT_EQ(player->soundQueue.size(), 1u);
    // The persistent data is reached through GameLogic and not owned by this test, so the setting
    // is put back.
    GameLogic::PersistData().SetSoundOnOff(true);
}

}  // namespace

namespace {

class PersistentSinksTest : public EngineTest {};

TEST_F(PersistentSinksTest, AreMadeOnceAndSurviveSceneLoads) {
    // The result counts the objects made by this call: four at first, none when they already
    // exist, so calling it again is harmless.
    EXPECT_EQ(EnsurePersistentSinks(), 4);
    EXPECT_EQ(EnsurePersistentSinks(), 0);
    GameObject* popups = GameObject::Find("PopupCanvas");
    ASSERT_NE(popups, nullptr);
    // Surviving a scene load is judged by where the object lives: in the engine's persistent
    // scene.
    EXPECT_EQ(popups->GetScene(), &GetEngine().PersistentScene());
    auto* made = popups->GetComponent<PopupMessage>();
    ASSERT_NE(made->popupText, nullptr);
    EXPECT_FALSE(made->popup->ActiveSelf());
    ASSERT_NE(GameObject::Find("SoundPlayer"), nullptr);
    // Five sources, matching the five steps of the sound ring.
    EXPECT_EQ(GameObject::Find("SoundPlayer")->GetComponents<AudioSource>().size(), 5u);
    EXPECT_FALSE(
        GameObject::Find("DialogCanvas")->GetComponent<DialogCanvas>()->mask->ActiveSelf());
}

}  // namespace
