#pragma once
// Turning a rendered score into a clip that loops without a seam, and writing it as Ogg Vorbis.

#include <cstdint>
#include <string>

#include "tools/sound/Wav.h"

namespace loop {

// Folds everything after `loopFrames` (the release of the last notes and the reverb) back onto
// the start, as it would sound when the loop plays again, and keeps exactly `loopFrames`.
// False when the render is shorter than the loop.
bool Fold(const wav::Audio& render, int64_t loopFrames, wav::Audio& out, std::string& error);

// Scales music to a comfortable level under the sound effects: an RMS of `targetRms`, with the
// peak held at or below `peakLimit`.
void Level(wav::Audio& audio, float targetRms, float peakLimit);

// Encodes Ogg Vorbis at the given quality (0 to 1). The stream holds exactly the input's frames.
bool WriteOggVorbis(const wav::Audio& audio, float quality, const std::string& file,
                    std::string& error);

}  // namespace loop
