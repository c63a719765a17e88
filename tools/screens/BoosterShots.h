#pragma once
// The boosters' screenshots on a fixed clock: the strip of buttons with their prices and owned
// badges ("boosters.png"), a rainbow pearl loaded ("rainbow.png"), a blast ball loaded and going
// off ("blast-armed.png", "blast.png", "blast-rings.png") and the same blast with reduced
// flashing ("blast-soft.png"), the page that asks before five more balls are bought and the
// launcher after ("five-more-confirm.png", "five-more.png"), and the success page of the win
// ("won-with-boosters.png"). Every booster is used through a tap on its button.

struct Session;

// Takes the pictures; false when a step did not come in time.
bool TakeBoosterShots(Session& session);
