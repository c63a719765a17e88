#include "game/ads/AdMusicPause.h"

#include "game/core/GameLogic.h"
#include "game/shell/state/PersistData.h"

namespace {
int openAds = 0;
bool musicBefore = true;
}  // namespace

void AdMusicPause::AdOpened() {
    if (openAds++ == 0) musicBefore = GameLogic::PersistData().IsOpenMusic();
    GameLogic::PersistData().SetMusicOnOff(false);
}

void AdMusicPause::AdClosed() {
    if (openAds == 0) return;  // a close without its opening (an ad of an earlier run)
    if (--openAds == 0) GameLogic::PersistData().SetMusicOnOff(musicBefore);
}

int AdMusicPause::OpenAds() {
    return openAds;
}

void AdMusicPause::Reset() {
    openAds = 0;
}
