#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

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

bool deviceOpen = false;

uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

struct OggInfo {
    float length = 0;
    int frequency = 0;
    int channels = 0;
};

// Reads the length of an Ogg Vorbis or Opus stream from its headers and its last page, without
// decoding it; false (with the reason) when the bytes are not such a stream.
bool ReadOggInfo(const std::string& b, OggInfo& info, std::string& why) {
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

bool MixerOpen(int& frequency, int& channels, int& bytesPerSample) {
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return false;
    bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    return true;
}

}  // namespace

// Samples being decoded on a thread of their own. An SDL thread, not a standard one: SDL keeps
// its error texts per thread and lets them go only when its own threads end.
struct AudioClip::Decoding {
    std::string path;
    std::string bytes;
    Mix_Chunk* chunk = nullptr;
    std::string error;
    std::atomic<bool> done{false};
    SDL_Thread* thread = nullptr;

    static int Run(void* self) {
        auto& d = *static_cast<Decoding*>(self);
        SDL_RWops* rw = SDL_RWFromConstMem(d.bytes.data(), static_cast<int>(d.bytes.size()));
        d.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!d.chunk) d.error = Mix_GetError();
        d.done = true;
        return 0;
    }
};

AudioClip::AudioClip(float lengthSeconds, int frequency, int channels)
    : length_(lengthSeconds), frequency_(frequency), channels_(channels) {}

AudioClip::~AudioClip() {
    WaitForSamples();
    std::erase(WithSamples(), this);
    if (chunk_) Mix_FreeChunk(chunk_);
}

void AudioClip::SetDeviceOpen(bool open) {
    deviceOpen = open;
}

Mix_Chunk* AudioClip::Chunk() {
    if (decoding_ && decoding_->done) WaitForSamples();
    return chunk_;
}

void AudioClip::WaitForSamples() {
    if (!decoding_) return;
    if (decoding_->thread) {
        SDL_WaitThread(decoding_->thread, nullptr);
    } else {
        Decoding::Run(decoding_.get());  // no thread could be made: decoded here
    }
    chunk_ = decoding_->chunk;
    if (!chunk_) {
        Debug::LogError("Sound \"{0}\" could not be decoded: {1}", decoding_->path,
                        decoding_->error);
    }
    decoding_.reset();
}

void AudioClip::ReleaseAllSamples() {
    for (AudioClip* clip : WithSamples()) {
        clip->WaitForSamples();
        if (clip->chunk_) Mix_FreeChunk(clip->chunk_);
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
    int mixFrequency = 0, mixChannels = 0, mixBytes = 0;
    const bool mixer = MixerOpen(mixFrequency, mixChannels, mixBytes);
    if (extension == ".ogg") {
        OggInfo info;
        std::string why;
        if (!ReadOggInfo(bytes, info, why)) return fail(why);
        auto clip = std::make_shared<AudioClip>(info.length, info.frequency, info.channels);
        // Nobody hears it: its length is all it needs.
        if (!mixer || !deviceOpen) return clip;
        if (info.length >= StreamFromSeconds) {
            clip->streamBytes_ = std::move(bytes);
            return clip;
        }
        clip->decoding_ = std::make_unique<Decoding>();
        clip->decoding_->path = path;
        clip->decoding_->bytes = std::move(bytes);
        clip->decoding_->thread =
            SDL_CreateThread(&Decoding::Run, "roost-ogg", clip->decoding_.get());
        WithSamples().push_back(clip.get());
        return clip;
    }
    if (mixer) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) return fail(Mix_GetError());
        const double frames =
            static_cast<double>(chunk->alen) / (mixChannels * std::max(mixBytes, 1));
        auto clip = std::make_shared<AudioClip>(static_cast<float>(frames / mixFrequency),
                                                mixFrequency, mixChannels);
        clip->chunk_ = chunk;
        WithSamples().push_back(clip.get());
        return clip;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &samples, &length)) return fail(SDL_GetError());
    SDL_FreeWAV(samples);
    const int frameBytes = spec.channels * std::max(SDL_AUDIO_BITSIZE(spec.format) / 8, 1);
    if (spec.freq <= 0 || frameBytes <= 0) return fail("bad format");
    const double seconds = static_cast<double>(length) / frameBytes / spec.freq;
    return std::make_shared<AudioClip>(static_cast<float>(seconds), spec.freq, spec.channels);
}
