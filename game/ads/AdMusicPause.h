#pragma once
// The music rests while an ad plays: the stored music setting is switched off when an ad opens
// and put back as the player had it when the last open ad closes, so the scene's music and the
// lobby's music switch follow, and a player who had the music off keeps it off.

class AdMusicPause {
public:
    AdMusicPause() = delete;

    static void AdOpened();
    static void AdClosed();
    // Ads open now (tests).
    static int OpenAds();
    // Forgets open ads; a new ad manager starts with none.
    static void Reset();
};
