#pragma once
// Reading and writing RIFF WAVE files for the content tools and their tests. Header-only so the
// sound tool, the music tool and the content tests share one reader without a library.
//
// Samples are floats from -1 to 1, interleaved by channel. Written files are 16-bit PCM;
// read files may be 16-bit PCM or 32-bit float (what fluidsynth writes with "-O float").

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace wav {

struct Audio {
    int sampleRate = 44100;
    int channels = 1;
    int bitsPerSample = 16;      // of the file it was read from
    std::vector<float> samples;  // interleaved

    size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
    float At(size_t frame, int channel) const { return samples[frame * channels + channel]; }
};

namespace detail {

inline void Put16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}
inline void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}
inline uint16_t Get16(const unsigned char* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t Get32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace detail

// Converts a float sample to 16 bits with rounding; values beyond full scale are held there.
inline int16_t ToPcm16(float v) {
    float s = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
    return int16_t(std::lround(s));
}

// Writes 16-bit PCM. False when the file cannot be written.
inline bool Write(const std::string& file, const Audio& audio) {
    using namespace detail;
    const uint32_t dataBytes = uint32_t(audio.samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, uint16_t(audio.channels));
    Put32(out, uint32_t(audio.sampleRate));
    Put32(out, uint32_t(audio.sampleRate * audio.channels * 2));
    Put16(out, uint16_t(audio.channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (float s : audio.samples)
        Put16(out, uint16_t(ToPcm16(s)));
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(out.data(), std::streamsize(out.size()));
    return bool(f);
}

// Reads a WAVE file. On failure returns false and says why in `error`.
inline bool Read(const std::string& file, Audio& audio, std::string& error) {
    using namespace detail;
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        error = "cannot open " + file;
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        error = file + " is not a RIFF WAVE file";
        return false;
    }
    int format = 0;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= n) {
        const uint32_t size = Get32(p + pos + 4);
        const size_t body = pos + 8;
        if (body + size > n) {
            error = file + ": chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(p + pos, "fmt ", 4) == 0 && size >= 16) {
            format = Get16(p + body);
            audio.channels = Get16(p + body + 2);
            audio.sampleRate = int(Get32(p + body + 4));
            audio.bitsPerSample = Get16(p + body + 14);
            if (format == 0xFFFE && size >= 26) format = Get16(p + body + 24);  // extensible
            haveFormat = true;
        } else if (std::memcmp(p + pos, "data", 4) == 0) {
            if (!haveFormat || audio.channels <= 0) {
                error = file + ": data before a usable format chunk";
                return false;
            }
            audio.samples.clear();
            if (format == 1 && audio.bitsPerSample == 16) {
                audio.samples.resize(size / 2);
                for (size_t i = 0; i < audio.samples.size(); ++i)
                    audio.samples[i] = int16_t(Get16(p + body + 2 * i)) / 32768.0f;
            } else if (format == 3 && audio.bitsPerSample == 32) {
                audio.samples.resize(size / 4);
                for (size_t i = 0; i < audio.samples.size(); ++i) {
                    uint32_t bits = Get32(p + body + 4 * i);
                    float v;
                    std::memcpy(&v, &bits, 4);
                    audio.samples[i] = v;
                }
            } else {
                error = file + ": unsupported sample format " + std::to_string(format) + "/" +
                        std::to_string(audio.bitsPerSample) + " bits";
                return false;
            }
            return true;
        }
        pos = body + size + (size & 1);
    }
    error = file + ": no data chunk";
    return false;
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
