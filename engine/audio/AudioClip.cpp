#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "engine/core/Debug.h"

namespace {

// Clips that hold mixer samples (or are decoding them), so that closing the mixer can free them
// first.
std::vector<AudioClip*>& WithSamples() {
    static std::vector<AudioClip*> clips;
    return clips;
}

AudioMixer* mixer = nullptr;

uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

struct SoundInfo {
    float length = 0;
    int frequency = 0;
    int channels = 0;
};

// Reads the length of an Ogg Vorbis or Opus stream from its headers and its last page, without
// decoding it; false (with the reason) when the bytes are not such a stream.
bool ReadSoundInfo(const std::string& b, SoundInfo& info, std::string& why) {
    if (b.size() < 28 || b.compare(0, 4, "OggS") != 0) {
        why = "not an Ogg stream";
        return false;
    }
    const size_t segments = static_cast<unsigned char>(b[26]);
    const size_t packet = 27 + segments;
    uint64_t preSkip = 0;
    if (b.size() >= packet + 16 && b.compare(packet, 7, "\x01vorbis") == 0) {
        info.channels = static_cast<unsigned char>(b[packet + 11]);
        info.frequency = static_cast<int>(Le32(b, packet + 12));
    } else if (b.size() >= packet + 19 && b.compare(packet, 8, "OpusHead") == 0) {
        info.channels = static_cast<unsigned char>(b[packet + 9]);
        preSkip = static_cast<unsigned char>(b[packet + 10]) |
                  static_cast<unsigned>(static_cast<unsigned char>(b[packet + 11])) << 8;
        info.frequency = 48000;  // Opus positions always count 48 kHz samples
    } else {
        why = "neither Vorbis nor Opus";
        return false;
    }
    if (info.frequency <= 0 || info.channels <= 0) {
        why = "bad stream header";
        return false;
    }
    // The granule position of the last page is the number of samples in the stream.
    for (size_t at = b.size() - 13; at-- > 0;) {
        if (b.compare(at, 4, "OggS") != 0 || b[at + 4] != 0) continue;
        uint64_t granule = 0;
        for (int k = 7; k >= 0; --k) {
            granule = granule << 8 | static_cast<unsigned char>(b[at + 6 + static_cast<size_t>(k)]);
        }
        if (granule == ~uint64_t{0}) continue;  // a page where no packet ends
        granule = granule > preSkip ? granule - preSkip : 0;
        info.length = static_cast<float>(static_cast<double>(granule) / info.frequency);
        return true;
    }
    why = "no last page";
    return false;
}

uint16_t Le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 static_cast<unsigned char>(b[at + 1]) << 8);
}

// Reads the length of a RIFF WAVE file of PCM samples from its format and data chunks; false
// (with the reason) when the bytes are not one.
bool ReadWavInfo(const std::string& b, SoundInfo& info, std::string& why) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        why = "not a WAVE file";
        return false;
    }
    int frameBytes = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = Le32(b, at + 4);
        const size_t body = at + 8;
        if (b.compare(at, 4, "fmt ") == 0 && size >= 16 && body + 16 <= b.size()) {
            info.channels = Le16(b, body + 2);
            info.frequency = static_cast<int>(Le32(b, body + 4));
            frameBytes = Le16(b, body + 12);
        } else if (b.compare(at, 4, "data") == 0) {
            if (info.frequency <= 0 || info.channels <= 0 || frameBytes <= 0) {
                why = "bad format";
                return false;
            }
            // A data chunk cut short counts what is there, as a decoder would play it.
            const size_t bytes = std::min<size_t>(size, b.size() - body);
            info.length =
                static_cast<float>(static_cast<double>(bytes / frameBytes) / info.frequency);
            return true;
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    why = "no sound data";
    return false;
}

}  // namespace

AudioClip::AudioClip(float lengthSeconds, int frequency, int channels)
    : length_(lengthSeconds), frequency_(frequency), channels_(channels) {}

AudioClip::~AudioClip() {
    WaitForSamples();
    std::erase(WithSamples(), this);
    if (chunk_ && mixer) mixer->Free(chunk_);
}

AudioMixer* AudioClip::SetMixer(AudioMixer* next) {
    AudioMixer* before = mixer;
    mixer = next;
    return before;
}

AudioMixer::Samples* AudioClip::Chunk() {
    if (decoding_ && decoding_->Done()) WaitForSamples();
    return chunk_;
}

void AudioClip::WaitForSamples() {
    if (!decoding_) return;
    std::string error;
    chunk_ = decoding_->Finish(error);
    if (!chunk_) Debug::LogError("Sound \"{0}\" could not be decoded: {1}", decodingPath_, error);
    decoding_.reset();
}

void AudioClip::ReleaseAllSamples() {
    for (AudioClip* clip : WithSamples()) {
        clip->WaitForSamples();
        if (clip->chunk_ && mixer) mixer->Free(clip->chunk_);
        clip->chunk_ = nullptr;
    }
    WithSamples().clear();
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& path, const std::string& bytes,
                                             const std::string& extension) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        Debug::LogError("Sound \"{0}\" could not be decoded: {1}", path, why);
        return nullptr;
    };
    if (bytes.empty()) return fail("the file is empty");
    if (extension == ".ogg") {
        SoundInfo info;
        std::string why;
        if (!ReadSoundInfo(bytes, info, why)) return fail(why);
        auto clip = std::make_shared<AudioClip>(info.length, info.frequency, info.channels);
        // Nobody hears it: its length is all it needs.
        if (!mixer || !mixer->HasDevice()) return clip;
        if (info.length >= StreamFromSeconds) {
            clip->streamBytes_ = std::move(bytes);
            return clip;
        }
        clip->decodingPath_ = path;
        clip->decoding_ = mixer->DecodeLater(std::move(bytes));
        WithSamples().push_back(clip.get());
        return clip;
    }
    if (mixer) {
        std::string why;
        AudioMixer::Samples* samples = mixer->Decode(bytes, why);
        if (!samples) return fail(why);
        auto clip = std::make_shared<AudioClip>(static_cast<float>(mixer->Seconds(samples)),
                                                mixer->Frequency(), mixer->Channels());
        clip->chunk_ = samples;
        WithSamples().push_back(clip.get());
        return clip;
    }
    SoundInfo info;
    std::string why;
    if (!ReadWavInfo(bytes, info, why)) return fail(why);
    return std::make_shared<AudioClip>(info.length, info.frequency, info.channels);
}
