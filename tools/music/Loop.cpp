/*
 * Turns a rendered score into a loop and encodes it as an Ogg Vorbis file. Fold wraps the tail of
 * a render onto its start, Level filters and scales a clip in place, and WriteOggVorbis only reads
 * its input. Level treats the end of the clip as running into its beginning, so it belongs after
 * Fold. Samples are interleaved floats throughout, and failures come back as false with a message
 * in the error argument.
 */
#include "tools/music/Loop.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

namespace loop {

bool Fold(const wav::Audio& render, int64_t loopFrames, wav::Audio& out, std::string& error) {
    const int64_t frames = int64_t(render.Frames());
    if (loopFrames <= 0 || frames < loopFrames) {
        error = "the render has " + std::to_string(frames) + " frames, the loop needs " +
                std::to_string(loopFrames);
        return false;
    }
    out.sampleRate = render.sampleRate;
    out.channels = render.channels;
    const size_t ch = size_t(render.channels);
    // The wrap adds into these samples, so they must start at zero. With a loop of 100 frames and
    // a render of 250, input frames 30, 130 and 230 all add into output frame 30. The sum is not
    // limited here.
    out.samples.assign(size_t(loopFrames) * ch, 0.0f);
    // Whatever sounds past the end would sound over the start of the next pass.
    for (int64_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < ch; ++c)
            out.samples[size_t(f % loopFrames) * ch + c] += render.samples[size_t(f) * ch + c];
    return true;
}

void Level(wav::Audio& audio, float targetRms, float peakLimit) {
    // Some sound-font samples carry a DC offset. A 20 Hz high-pass removes it; running it over
    // the loop twice and keeping the second pass starts the filter in the state the end of the
    // loop leaves it in, so the seam stays seamless.
    const float a = std::exp(-2.0f * 3.14159265f * 20.0f / float(audio.sampleRate));
    const size_t ch = size_t(audio.channels);
    const size_t frames = audio.Frames();
    for (size_t c = 0; c < ch; ++c) {
        float prevIn = 0, prevOut = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t f = 0; f < frames; ++f) {
                float& s = audio.samples[f * ch + c];
                const float y = a * (prevOut + s - prevIn);
                // s refers to the sample itself, so the unfiltered value must be kept before the
                // second pass overwrites it.
                prevIn = s;
                prevOut = y;
                if (pass == 1) s = y;
            }
        }
    }
    // Measured after the filter, so that a removed offset does not count towards loudness or peak.
    const float rms = wav::Rms(audio.samples);
    const float peak = wav::Peak(audio.samples);
    // Silence would divide by zero below; it is left as it is.
    if (rms <= 0 || peak <= 0) return;
    // The smaller gain wins. With a target of 0.1, an RMS of 0.05, a limit of 0.8 and a peak of
    // 0.5, the choices are 2 and 1.6; 1.6 is used and the RMS ends at 0.08.
    const float gain = std::min(targetRms / rms, peakLimit / peak);
    for (float& s : audio.samples)
        s *= gain;
}

bool WriteOggVorbis(const wav::Audio& audio, float quality, const std::string& file,
                    std::string& error) {
    // The deleter closes the file on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
    if (!out) {
        error = "cannot write " + file;
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, audio.channels, audio.sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        error = "the Vorbis encoder refused " + std::to_string(audio.channels) + " channels at " +
                std::to_string(audio.sampleRate) + " Hz";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "roost_music");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x52737400);  // a fixed serial keeps the build repeatable

    bool ok = true;
    // ok stays false after the first short write, and later calls then write nothing.
    auto writePage = [&](const ogg_page& page) {
        ok = ok && std::fwrite(page.header, 1, size_t(page.header_len), out.get()) ==
                       size_t(page.header_len);
        ok = ok &&
             std::fwrite(page.body, 1, size_t(page.body_len), out.get()) == size_t(page.body_len);
    };
    {
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &codebooks);
        ogg_page page;
        // Flushing forces the three header packets out now, so that audio starts on a fresh page
        // as Vorbis requires.
        while (ogg_stream_flush(&os, &page) != 0)
            writePage(page);
    }

    const size_t frames = audio.Frames();
    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos && ok) {
        if (pos < frames) {
            const size_t n = std::min(chunk, frames - pos);
            // The encoder owns this buffer and wants one array per channel, so the interleaved
            // samples are split up.
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < audio.channels; ++c)
                    buffer[c][i] = audio.samples[(pos + i) * size_t(audio.channels) + size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here because the bitrate manager hands the packets out below,
            // possibly several for one block.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                ogg_page page;
                // Only gives pages that are full or end the stream; the rest waits for more
                // packets.
                while (ogg_stream_pageout(&os, &page) != 0) {
                    writePage(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (pos >= frames && !eos) {
            // Flush whatever the encoder still holds; the last page carries the end flag.
            ogg_page page;
            while (ogg_stream_flush(&os, &page) != 0) {
                writePage(page);
                if (ogg_page_eos(&page)) eos = true;
            }
        }
    }
    // Released in reverse order of set-up, since the encoder state refers to vi until it is
    // cleared.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!ok) error = "cannot write " + file;
    return ok;
}

}  // namespace loop
