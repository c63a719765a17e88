#pragma once
// Reading and writing sound files for the content tools and their tests, through libsndfile.
// Header-only so the sound tool, the music tool and the content tests share one reader.
//
// Samples are floats from -1 to 1, interleaved by channel. Written files are 16-bit PCM WAVE or
// Ogg Vorbis; read files may be anything libsndfile reads (16-bit PCM, the 32-bit float fluidsynth
// writes with "-O float", Ogg Vorbis).

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace wav {

struct Audio {
    int sampleRate = 44100;
    int channels = 1;
    int bitsPerSample = 16;      // of the file it was read from (32 for float, 0 when compressed)
    std::vector<float> samples;  // interleaved

    size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
    float At(size_t frame, int channel) const { return samples[frame * channels + channel]; }
};

namespace detail {
// Writes `audio` in libsndfile's `format`; a `vbrQuality` from 0 to 1 sets a compressed format's
// quality (below 0: the format's own default).
inline bool WriteAs(const std::string& file, const Audio& audio, int format, double vbrQuality) {
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = audio.channels;
    info.format = format;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    if (vbrQuality >= 0)
        sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &vbrQuality, sizeof vbrQuality);
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t frames = static_cast<sf_count_t>(audio.Frames());
    const bool ok = sf_writef_float(f, audio.samples.data(), frames) == frames;
    return sf_close(f) == 0 && ok;
}
}  // namespace detail

// Writes 16-bit PCM; values beyond full scale are held there. False when the file cannot be
// written.
inline bool Write(const std::string& file, const Audio& audio) {
    return detail::WriteAs(file, audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16, -1);
}

// Writes Ogg Vorbis at `quality`, from 0 (smallest) to 1 (best). False when the file cannot be
// written.
inline bool WriteVorbis(const std::string& file, const Audio& audio, double quality) {
    return detail::WriteAs(file, audio, SF_FORMAT_OGG | SF_FORMAT_VORBIS, quality);
}

// Reads a sound file. On failure returns false and says why in `error`.
inline bool Read(const std::string& file, Audio& audio, std::string& error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
        error = file + ": " + sf_strerror(nullptr);
        return false;
    }
    audio.sampleRate = info.samplerate;
    audio.channels = info.channels;
    switch (info.format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_16:
            audio.bitsPerSample = 16;
            break;
        case SF_FORMAT_FLOAT:
            audio.bitsPerSample = 32;
            break;
        default:
            audio.bitsPerSample = 0;
            break;
    }
    audio.samples.assign(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels), 0);
    const sf_count_t got = sf_readf_float(f, audio.samples.data(), info.frames);
    sf_close(f);
    if (got != info.frames) {
        error = file + ": the samples could not all be read";
        return false;
    }
    return true;
}

// Largest absolute sample value.
inline float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// Root mean square level.
inline float Rms(const std::vector<float>& samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return float(std::sqrt(sum / samples.size()));
}

}  // namespace wav
