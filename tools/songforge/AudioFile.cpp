/*
 * Turns stereo float PCM into MP3 or WAV bytes in memory, decodes both formats back from disk, and
 * supplies the file reads and writes around them. Encoders return the whole file as a byte vector
 * and throw when LAME fails; decoders return false with a reason in error. The WAV pair shares one
 * fixed layout, a 44-byte header and then 4 bytes per frame, so a change to one side needs the
 * same change in the other. InitAudioLibraries has to finish before threads start encoding or
 * decoding.
 */
#include "tools/songforge/AudioFile.h"
#include "tools/songforge/Synth.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace songforge {

void InitAudioLibraries() {
    mpg123_init();
    // LAME fills some shared tables on its first initialisation; do it here, single-threaded.
    lame_t gf = lame_init();
    lame_set_in_samplerate(gf, SAMPLE_RATE);
    lame_init_params(gf);
    lame_close(gf);
    InitBand();
}

std::vector<uint8_t> EncodeMp3(const Stereo& pcm) {
    lame_t gf = lame_init();
    if (!gf) throw std::runtime_error("lame_init failed");
    lame_set_in_samplerate(gf, SAMPLE_RATE);
    lame_set_out_samplerate(gf, SAMPLE_RATE);
    lame_set_num_channels(gf, 2);
    lame_set_mode(gf, JOINT_STEREO);
    lame_set_brate(gf, MP3_KBPS);
    lame_set_VBR(gf, vbr_off);
    lame_set_quality(gf, MP3_QUALITY);
    lame_set_bWriteVbrTag(gf, 1);  // the Info tag carries delay and padding: gapless decoding
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        throw std::runtime_error("lame_init_params failed");
    }
    const size_t n = pcm.size();
    // The buffer is sized once and never grows: 1.25 bytes per frame plus 7200 is LAME's worst
    // case for a call, and the rest is slack. For 8192 frames that makes 10240 + 7200 + 16384 =
    // 33824 bytes. Each call is told only the space left after used.
    std::vector<uint8_t> out(n * 5 / 4 + 7200 + 16384);
    size_t used = 0;
    const size_t CHUNK = 8192;
    // The last chunk may be short: 20000 frames go in as 8192, 8192 and 3616. With no frames the
    // loop is skipped and only the flush produces output.
    for (size_t i = 0; i < n; i += CHUNK) {
        const int k = static_cast<int>(std::min(CHUNK, n - i));
        const int w =
            lame_encode_buffer_ieee_float(gf, pcm.l.data() + i, pcm.r.data() + i, k,
                                          out.data() + used, static_cast<int>(out.size() - used));
        if (w < 0) {
            lame_close(gf);
            throw std::runtime_error("lame_encode_buffer failed: " + std::to_string(w));
        }
        used += static_cast<size_t>(w);
    }
    const int w = lame_encode_flush(gf, out.data() + used, static_cast<int>(out.size() - used));
    if (w < 0) {
        lame_close(gf);
        throw std::runtime_error("lame_encode_flush failed");
    }
    used += static_cast<size_t>(w);
    out.resize(used);
    // The first frame was written blank; now that the totals are known, fill it in.
    std::vector<uint8_t> tag(8192);
    // Has to come after the flush, when the totals are final, and before lame_close frees the
    // encoder. The copy below overwrites the blank frame in place, so the audio after it does not
    // move.
    const size_t tagSize = lame_get_lametag_frame(gf, tag.data(), tag.size());
    lame_close(gf);
    if (tagSize == 0 || tagSize > out.size()) throw std::runtime_error("LAME wrote no Info tag");
    std::memcpy(out.data(), tag.data(), tagSize);
    return out;
}

std::vector<uint8_t> EncodeWav(const Stereo& pcm) {
    const uint32_t frames = static_cast<uint32_t>(pcm.size());
    const uint32_t dataBytes = frames * 4;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Byte by byte: g++ 12 warns falsely (stringop-overflow) on a ranged insert here.
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own 8 leading bytes, hence 36 and not 44. Three frames give 12
    // data bytes, a RIFF size of 48 and a file of 56 bytes.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(2);
    put32(SAMPLE_RATE);
    put32(SAMPLE_RATE * 4);
    put16(4);
    put16(16);
    tag("data");
    put32(dataBytes);
    // Clamping first keeps loud samples from wrapping round in 16 bits. For example -1.0 becomes
    // -32767, which is 0x8001 and is stored as the bytes 01 80.
    auto q = [](float v) {
        const float c = std::clamp(v, -1.f, 1.f) * 32767.f;
        return static_cast<uint16_t>(static_cast<int16_t>(std::lround(c)));
    };
    for (uint32_t i = 0; i < frames; ++i) {
        put16(q(pcm.l[i]));
        put16(q(pcm.r[i]));
    }
    return out;
}

bool DecodeMp3(const std::string& path, Stereo& out, std::string& error) {
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) {
        error = "mpg123_new failed";
        return false;
    }
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // Clears every accepted output format so that the one set next is the only choice; the loop
    // below relies on interleaved stereo floats.
    mpg123_format_none(mh);
    mpg123_format(mh, SAMPLE_RATE, MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(mh, path.c_str()) != MPG123_OK) {
        error = std::string("cannot open: ") + mpg123_strerror(mh);
        mpg123_delete(mh);
        return false;
    }
    out.l.clear();
    out.r.clear();
    std::vector<float> buf(16384);
    while (true) {
        size_t done = 0;
        const int rc = mpg123_read(mh, reinterpret_cast<unsigned char*>(buf.data()),
                                   buf.size() * sizeof(float), &done);
        // Samples are taken before rc is looked at, because a read that ends the stream or fails
        // can still deliver data. After a decode error, out therefore keeps the frames read so
        // far.
        const size_t frames = done / (2 * sizeof(float));
        for (size_t i = 0; i < frames; ++i) {
            out.l.push_back(buf[2 * i]);
            out.r.push_back(buf[2 * i + 1]);
        }
        if (rc == MPG123_DONE) break;
        if (rc == MPG123_NEW_FORMAT) continue;
        if (rc != MPG123_OK) {
            error = std::string("decode error: ") + mpg123_strerror(mh);
            mpg123_close(mh);
            mpg123_delete(mh);
            return false;
        }
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    return true;
}

bool DecodeWav(const std::string& path, Stereo& out, std::string& error) {
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        error = "cannot read";
        return false;
    }
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        error = "not a WAV file";
        return false;
    }
    // Integer division drops an incomplete last frame; a 56-byte file gives (56 - 44) / 4 = 3
    // frames.
    const size_t frames = (bytes.size() - 44) / 4;
    out = Stereo(frames);
    for (size_t i = 0; i < frames; ++i) {
        auto s16 = [&](size_t at) {
            // The casts to uint8_t stop a negative char from sign-extending into the high byte;
            // the outer int16_t cast then restores the sign, so 01 80 reads as -32767.
            return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                        (static_cast<uint8_t>(bytes[at + 1]) << 8));
        };
        out.l[i] = s16(44 + 4 * i) / 32768.f;
        out.r[i] = s16(46 + 4 * i) / 32768.f;
    }
    return true;
}

void WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    // The temporary file sits beside the target, so the rename stays within one directory. The
    // inner block closes the stream before that rename.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        if (!o) throw std::runtime_error("cannot write " + tmp);
    }
    fs::rename(tmp, p);
}

void WriteFileAtomic(const std::string& path, const std::string& text) {
    WriteFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace songforge
