#pragma once
// The ads' and the ranking's screenshots, in a level on a screen twice as tall as wide:
// "banner.png" (the banner under the level), "revive.png" (the revive strip after a lost
// level), "video.png" (the revive video playing) and "ranking.png" (the ranking dialog).

struct Session;

// Sets up, before the level opens, what the game's start-up would: the ad manager, the dialog
// and message layers, the signed-in games services and the leaderboards.
void PrepareAdShots();
// Takes the pictures; false when one of them could not be had.
bool TakeAdShots(Session& session);
