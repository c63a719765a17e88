// Sound through the frame loop: the source's own clip against one-shots, pause and resume,
// clip lengths from WAV and Ogg files, mixer-group volumes and the silent fallback.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MasterBus.h"
#include "engine/audio/SdlMixer.h"
#include "engine/core/GameObject.h"
#include "tests/testkit/TestKit.h"

namespace {

void Put16(std::string& b, uint16_t v) {
    b.append({char(v & 0xFF), char(v >> 8)});
}
void Put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(char((v >> (8 * i)) & 0xFF));
}

// A mono 16-bit WAV of a tone (quiet unless said otherwise), `seconds` long.
std::string Wav(double seconds, int rate = 22050, double amplitude = 800) {
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    std::string b = "RIFF";
    Put32(b, 36 + frames * 2);
    b += "WAVEfmt ";
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, static_cast<uint32_t>(rate));
    Put32(b, static_cast<uint32_t>(rate) * 2);
    Put16(b, 2);
    Put16(b, 16);
    b += "data";
    Put32(b, frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        Put16(b, static_cast<uint16_t>(static_cast<int16_t>(amplitude * std::sin(i * 0.1))));
    }
    return b;
}

// One Ogg page (no checksum: only headers and positions are read without a mixer).
std::string OggPage(uint64_t granule, const std::string& packet) {
    std::string p = "OggS";
    p.push_back(0);  // version
    p.push_back(0);  // flags
    for (int i = 0; i < 8; ++i)
        p.push_back(char((granule >> (8 * i)) & 0xFF));
    Put32(p, 1);  // stream
    Put32(p, 0);  // sequence
    Put32(p, 0);  // checksum
    p.push_back(1);
    p.push_back(char(packet.size()));
    return p + packet;
}

std::string VorbisStream(uint32_t rate, uint64_t samples) {
    std::string id = "\x01vorbis";
    Put32(id, 0);
    id.push_back(2);  // stereo
    Put32(id, rate);
    id += std::string(13, '\0');
    return OggPage(0, id) + OggPage(samples / 2, "audio") + OggPage(samples, "audio");
}

class AudioTest : public EngineTest {
protected:
    AudioTest() {
        previousRoots_ = AssetStore::Instance().Roots();
        AssetStore::Instance().SetRoots({assets_.Path()});
        Write("Sound/Short.wav", Wav(0.5));
        Write("Sound/Blip.wav", Wav(0.1));
        Write("LevelMusic.ogg", VorbisStream(44100, 44100 * 3));
    }
    ~AudioTest() override { AssetStore::Instance().SetRoots(previousRoots_); }

    void Write(const std::string& rel, const std::string& bytes) {
        auto file = assets_.Path() / rel;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    AudioSource* Source() { return GameObject::Create("Sound")->AddComponent<AudioSource>(); }
    std::shared_ptr<AudioClip> Clip(const std::string& path) {
        return AssetStore::Instance().Load<AudioClip>(path);
    }

    TempDir assets_;
    std::vector<std::filesystem::path> previousRoots_;
};

TEST_F(AudioTest, ClipsKnowTheirLengthWithoutAMixer) {
    auto shortClip = Clip("Sound/Short");
    ASSERT_TRUE(shortClip);
    EXPECT_NEAR(shortClip->length(), 0.5, 1e-3);
    EXPECT_EQ(shortClip->frequency(), 22050);
    auto music = Clip("LevelMusic");
    ASSERT_TRUE(music);
    EXPECT_NEAR(music->length(), 3.0, 1e-3);
    EXPECT_EQ(music->channels(), 2);

    Write("Sound/Bad.wav", "RIFF....WAVEjunk");
    Write("Sound/Bad2.ogg", "OggS but not really an Ogg stream at all");
    EXPECT_FALSE(Clip("Sound/Bad"));
    EXPECT_FALSE(Clip("Sound/Bad2"));
    EXPECT_TRUE(log_.Contains("Sound \"Sound/Bad\" could not be decoded", LogType::Error));
    EXPECT_TRUE(log_.Contains("Sound \"Sound/Bad2\" could not be decoded", LogType::Error));
}

TEST_F(AudioTest, TheClipPlaysOutItsLengthOrLoops) {
    AudioSource* s = Source();
    s->SetClip(Clip("Sound/Short"));
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Runner().RunSeconds(0.4);
    EXPECT_TRUE(s->isPlaying());
    Runner().RunSeconds(0.15);
    EXPECT_FALSE(s->isPlaying());

    s->loop = true;
    s->Play();
    Runner().RunSeconds(1.3);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_LT(s->time(), 0.5f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PauseHoldsThePlaceAndPlayGoesOnFromIt) {
    AudioSource* s = Source();
    s->SetClip(Clip("Sound/Short"));
    s->Play();
    Runner().RunSeconds(0.2);
    s->Pause();
    const float held = s->time();
    EXPECT_FALSE(s->isPlaying());
    Runner().RunSeconds(1);
    EXPECT_FLOAT_EQ(s->time(), held);
    s->Play();  // the music fade-in does this after a fade-out paused it
    EXPECT_TRUE(s->isPlaying());
    Runner().RunSeconds(0.2);
    EXPECT_TRUE(s->isPlaying());
    Runner().RunSeconds(0.15);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, OneShotsPlayBesideTheClipAndDoNotStopIt) {
    AudioSource* s = Source();
    s->SetClip(Clip("Sound/Short"));
    s->Play();
    s->PlayOneShot(Clip("Sound/Blip"));
    s->PlayOneShot(Clip("Sound/Blip"));
    EXPECT_EQ(AudioModule::Current()->VoiceCount(), 3);
    Runner().RunSeconds(0.2);
    EXPECT_EQ(AudioModule::Current()->VoiceCount(), 1);  // the blips ended, the clip goes on
    EXPECT_TRUE(s->isPlaying());

    // A one-shot alone keeps the source playing; exchanging the clip stops only the clip.
    s->PlayOneShot(Clip("Sound/Short"));
    s->SetClip(Clip("Sound/Blip"));
    EXPECT_EQ(AudioModule::Current()->VoiceCount(), 1);
    EXPECT_TRUE(s->isPlaying());
    s->PlayOneShot(nullptr);  // an empty clip field plays nothing
    EXPECT_EQ(AudioModule::Current()->VoiceCount(), 1);
}

TEST_F(AudioTest, SourcesFallSilentWhenTheirObjectGoesAway) {
    AudioSource* s = Source();
    s->SetClip(Clip("Sound/Short"));
    s->loop = true;
    s->Play();
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioModule::Current()->VoiceCount(), 0);

    AudioSource* other = Source();
    other->PlayOneShot(Clip("Sound/Short"));
    GameObject::Destroy(&other->gameObject());
    Runner().RunFrames(1);
    EXPECT_EQ(AudioModule::Current()->VoiceCount(), 0);
}

TEST_F(AudioTest, PlayOnAwakeStartsWithTheClipItWasGiven) {
    GameObject* o = GameObject::Create("Music");
    auto* s = o->AddComponent<AudioSource>();
    s->playOnAwake = true;
    s->SetClip(Clip("Sound/Short"));
    Runner().RunFrames(1);
    EXPECT_TRUE(s->isPlaying());
}

// With the mixer open on SDL's dummy driver: real mixing, no output, one warning. A nested engine
// holds the mixing module, so sources made here play through it.
class MixedAudioTest : public AudioTest {
protected:
    MixedAudioTest() {
        SdlMixer::ForgetSilenceReportedForTests();
        mixed_ = std::make_unique<Engine>();
        std::unique_ptr<SdlMixer> mixer = SdlMixer::Open();
        sdl_ = mixer.get();
        module_ = mixed_->AddModule<AudioModule>(std::move(mixer));
    }
    ~MixedAudioTest() override { mixed_.reset(); }

    std::unique_ptr<Engine> mixed_;
    SdlMixer* sdl_ = nullptr;  // owned by the module
    AudioModule* module_ = nullptr;
};

TEST_F(MixedAudioTest, WithoutASoundCardTheGameRunsSilentAfterOneWarning) {
    ASSERT_TRUE(module_->MixerOpen()) << Mix_GetError();
    EXPECT_FALSE(module_->HasDevice());
    EXPECT_EQ(log_.Count(LogType::Warning), 1);
    EXPECT_TRUE(log_.Contains("No audio device", LogType::Warning));
    // Opening again in the same run says nothing more.
    AudioModule again(SdlMixer::Open());
    EXPECT_EQ(log_.Count(LogType::Warning), 1);

    auto clip = AudioClip::Decode("Sound/Short", Wav(0.5), ".wav");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->Chunk());
    EXPECT_NEAR(clip->length(), 0.5, 0.01);  // resampled to the mixer's rate
}

TEST_F(MixedAudioTest, TheGroupVolumeScalesEverySourceRoutedToIt) {
    auto clip = AudioClip::Decode("Sound/Short", Wav(0.5), ".wav");
    ASSERT_TRUE(clip && clip->Chunk());
    auto master = std::make_shared<AudioMixerGroup>("Master");
    auto sfx = std::make_shared<AudioMixerGroup>("Sound", master);
    master->volume = 0.5f;
    sfx->volume = 0.5f;

    auto* s = GameObject::Create("Player")->AddComponent<AudioSource>();
    s->outputAudioMixerGroup = sfx;
    s->volume = 0.8f;
    s->SetClip(clip);
    s->loop = true;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(module_->PlayingVolume(*s), 0.8f * 0.25f, 0.005f);

    // Group changes reach what already plays by the next frame; a muted parent silences all.
    sfx->volume = 1;
    mixed_->Frame(1.f / 60);
    EXPECT_NEAR(module_->PlayingVolume(*s), 0.8f * 0.5f, 0.005f);
    master->mute = true;
    mixed_->Frame(1.f / 60);
    EXPECT_FLOAT_EQ(module_->PlayingVolume(*s), 0);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(module_->PlayingVolume(*s), -1);
}

TEST_F(MixedAudioTest, OneThreadDecodesTheOggClipsWhateverTheirNumber) {
    // Start-up asks for every sound effect at once: in a browser a thread each is a Web Worker
    // each. Real Vorbis, long enough that the decodings overlap: the level music, four times.
    const auto threads = [] {
        const auto task = std::filesystem::directory_iterator("/proc/self/task");
        return std::distance(std::filesystem::begin(task), std::filesystem::end(task));
    };
    AssetStore::Instance().SetRoots(previousRoots_);
    std::ifstream in(AssetStore::Instance().Locate("LevelMusic"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(sdl_);
    const auto before = threads();
    std::vector<std::unique_ptr<AudioMixer::Decoding>> decodings;
    for (int i = 0; i < 4; ++i)
        decodings.push_back(sdl_->DecodeLater(bytes));
    EXPECT_LE(threads(), before + 1);
    // Each is finished, whether the thread got to it or the one waiting decoded it itself.
    for (auto& decoding : decodings) {
        std::string error;
        AudioMixer::Samples* samples = decoding->Finish(error);
        EXPECT_NE(samples, nullptr) << error;
        EXPECT_NEAR(sdl_->Seconds(samples), 80, 1);
        sdl_->Free(samples);
    }
}

TEST_F(MixedAudioTest, OggIsDecodedOnlyForADeviceAndOffTheMainLoopAndMusicStreams) {
    // The dummy driver plays nothing: an Ogg clip keeps only its length.
    ASSERT_FALSE(module_->HasDevice());
    auto unheard = AudioClip::Decode("Sound/Tune", VorbisStream(44100, 44100 * 3), ".ogg");
    ASSERT_TRUE(unheard);
    EXPECT_FALSE(unheard->Chunk());
    EXPECT_FALSE(unheard->Streamed());
    EXPECT_NEAR(unheard->length(), 3, 0.01);

    // As if a sound card were there.
    ASSERT_TRUE(sdl_);
    sdl_->PretendDeviceForTests(true);
    // A short clip is decoded on another thread; these bytes are no real Vorbis, which shows
    // once the decoding is done.
    auto shortClip = AudioClip::Decode("Sound/Tune", VorbisStream(44100, 44100 * 3), ".ogg");
    ASSERT_TRUE(shortClip);
    EXPECT_NEAR(shortClip->length(), 3, 0.01);  // known at once
    shortClip->WaitForSamples();
    EXPECT_FALSE(shortClip->Chunk());
    EXPECT_TRUE(log_.Contains("\"Sound/Tune\" could not be decoded", LogType::Error));

    // The level music is held compressed and plays as a stream.
    const std::filesystem::path file = [&] {
        AssetStore::Instance().SetRoots(previousRoots_);
        return AssetStore::Instance().Locate("LevelMusic");
    }();
    ASSERT_FALSE(file.empty());
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto music = AudioClip::Decode("LevelMusic", bytes, ".ogg");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->Streamed());
    EXPECT_FALSE(music->Chunk());
    EXPECT_GT(music->length(), AudioClip::StreamFromSeconds);
    auto* s = GameObject::Create("Music")->AddComponent<AudioSource>();
    s->SetClip(music);
    s->loop = true;
    s->volume = 0.5f;
    s->Play();
    mixed_->Frame(1.f / 60);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_NEAR(module_->PlayingVolume(*s), 0.5f, 0.01f);
    s->Pause();
    mixed_->Frame(1.f / 60);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    s->Stop();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    sdl_->PretendDeviceForTests(false);
}

// The mixer on SDL's disk driver: what the player would hear is written to a file and read
// back, sample by sample.
class DiskAudioTest : public AudioTest {
protected:
    DiskAudioTest() {
        setenv("SDL_DISKAUDIOFILE", (out_.Path() / "mix.raw").c_str(), 1);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
        mixed_ = std::make_unique<Engine>();
        module_ = mixed_->AddModule<AudioModule>(SdlMixer::Open());
    }
    ~DiskAudioTest() override {
        mixed_.reset();
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, nullptr, SDL_HINT_OVERRIDE);
        unsetenv("SDL_DISKAUDIOFILE");
    }

    // Plays `voices` copies of a loud tone at once and returns the mix's peak and how many
    // samples sat at full scale.
    std::pair<double, int> PlayTogether(int voices, double amplitude) {
        auto clip = AudioClip::Decode("Sound/Loud", Wav(0.3, 44100, amplitude * 32767), ".wav");
        EXPECT_TRUE(clip && clip->Chunk());
        SDL_LockAudio();  // every voice starts in the same block of the mix
        for (int i = 0; i < voices; ++i) {
            auto* s = GameObject::Create("Voice")->AddComponent<AudioSource>();
            s->PlayOneShot(clip);
        }
        SDL_UnlockAudio();
        const auto until = SDL_GetTicks() + 600;
        while (SDL_GetTicks() < until)
            mixed_->Frame(1.f / 60), SDL_Delay(16);
        mixed_.reset();  // closes the file
        std::ifstream in(out_.Path() / "mix.raw", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        int peak = 0, full = 0;
        for (int16_t v : samples) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            full += v >= 32767 || v <= -32767;
        }
        return {peak / 32768.0, full};
    }

    TempDir out_;
    std::unique_ptr<Engine> mixed_;
    AudioModule* module_ = nullptr;
};

TEST_F(DiskAudioTest, ALoudPileUpIsHeldUnderFullScaleInsteadOfClipping) {
    ASSERT_TRUE(module_->HasDevice()) << SDL_GetCurrentAudioDriver();
    const auto [peak, full] = PlayTogether(8, 0.6);
    EXPECT_EQ(full, 0) << "samples clipped";
    EXPECT_LE(peak, MasterBus::Ceiling + 0.001);
    EXPECT_GT(peak, 0.8);  // turned down, not away
}

TEST_F(DiskAudioTest, OneClipAloneKeepsItsLevel) {
    ASSERT_TRUE(module_->HasDevice()) << SDL_GetCurrentAudioDriver();
    const auto [peak, full] = PlayTogether(1, 0.6);
    EXPECT_EQ(full, 0);
    EXPECT_NEAR(peak, 0.6, 0.01);
}

TEST(MasterBusTest, MakesUpTheHeadroomAndLetsGoOfAHeldPeakSmoothly) {
    constexpr int rate = 44100;
    MasterBus bus(rate, 2);
    std::vector<int16_t> block(2 * rate);
    auto fill = [&](double amplitude) {
        for (size_t i = 0; i < block.size(); i += 2)
            block[i] = block[i + 1] = static_cast<int16_t>(amplitude * 32767 * MasterBus::Headroom *
                                                           std::sin(0.05 * static_cast<double>(i)));
    };
    auto peak = [&](size_t from, size_t to) {
        int p = 0;
        for (size_t i = from; i < to; ++i)
            p = std::max(p, std::abs(static_cast<int>(block[i])));
        return p / 32767.0;
    };
    fill(0.5);  // one effect: back at its own level
    bus.Process(block.data(), rate);
    EXPECT_NEAR(peak(0, block.size()), 0.5, 0.001);
    EXPECT_FLOAT_EQ(bus.Gain(), 1);
    fill(1.8);  // a pile-up past full scale: held under the ceiling
    bus.Process(block.data(), rate);
    EXPECT_LE(peak(0, block.size()), MasterBus::Ceiling + 1e-4);
    EXPECT_NEAR(bus.Gain(), MasterBus::Ceiling / 1.8, 0.01);
    fill(0.5);  // it has passed: the level is back within half a second
    bus.Process(block.data(), rate);
    EXPECT_NEAR(peak(block.size() - 2 * rate / 4, block.size()), 0.5, 0.005);
    EXPECT_NEAR(bus.Gain(), 1, 0.001);
}

}  // namespace
