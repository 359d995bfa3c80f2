// Every generated sprite and clip is present, decodes, and has the size and format the
// game draws and plays it at.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the game's art and sound files on disk against fixed sizes, formats and levels. The tests
// share one source of paths, a list file with one path per line, read afresh by each test with
// empty lines dropped. The first test counts the list by folder, which matters because the other
// two loop over it and would pass on an empty list. Images are converted to one pixel layout
// before their size and alpha are read; clips are copied out as 16-bit samples and measured for
// length and peak level.
std::vector<std::string> ContentFiles() {
    std::ifstream in(QUORVEL_CONTENT_LIST);
    std::vector<std::string> files;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) files.push_back(line);
    }
    return files;
}

// The length test comes first because the subtraction is unsigned: a shorter s would wrap round to
// a huge start position.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The part between the last slash and the last dot: "Sprites/UI/glow.png" gives "glow". Without a
// slash, npos + 1 wraps to 0 and the name starts at the beginning.
std::string Stem(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    return path.substr(slash + 1, dot - slash - 1);
}

struct Size {
    int w, h;
};

Size ExpectedSize(const std::string& path) {
    static const std::map<std::string, Size> shapes{
        {"round", {64, 64}},          {"circle", {128, 128}},
        {"square", {16, 16}},         {"glow", {128, 128}},
        {"particle", {32, 32}},       {"bar", {256, 32}},
        {"cell", {128, 128}},         {"praise_nice", {512, 160}},
        {"praise_bravo", {512, 160}}, {"praise_amazing", {512, 160}},
    };
    if (path.find("/Sprites/UI/") != std::string::npos) {
        std::string stem = Stem(path);
        // The praise pictures of the other languages ("praise_nice_ar") match the English one.
        if (stem.rfind("praise_", 0) == 0 && stem.size() > 3 && stem[stem.size() - 3] == '_')
            stem.resize(stem.size() - 3);
        const auto it = shapes.find(stem);
        if (it != shapes.end()) return it->second;
    }
    return {256, 256};
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Returns null when the file does not decode. Otherwise the conversion makes a new surface and the
// raw one is freed on return. RGBA32 puts the bytes in the order R, G, B, A on any machine, which
// AlphaAt depends on.
Surface LoadRgba(const std::string& path) {
    Surface raw(IMG_Load(path.c_str()), SDL_FreeSurface);
    if (!raw) return Surface(nullptr, SDL_FreeSurface);
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
}

// Rows are pitch bytes apart, which can be more than 4 * w. Alpha is the fourth byte of a pixel,
// so for x = 2 it is byte 11 of the row. The caller keeps x and y inside the surface.
std::uint8_t AlphaAt(const SDL_Surface& s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch;
    return row[x * 4 + 3];
}

TEST(ContentFiles, ListCoversEveryGroup) {
    const auto files = ContentFiles();
    auto count = [&](const std::string& part) {
        return std::count_if(files.begin(), files.end(),
                             [&](const std::string& f) { return f.find(part) != std::string::npos; });
    };
    // The letter after the slash keeps the shop and power folders out of this count.
    EXPECT_EQ(count("/Sprites/Dice/t"), 70);
    EXPECT_EQ(count("/Sprites/Dice/shop/"), 10);
    EXPECT_EQ(count("/Sprites/Dice/power/"), 3);
    EXPECT_EQ(count("/Sounds/"), 9);
    // A lower bound, so more interface sprites can be added without touching the test.
    EXPECT_GE(count("/Sprites/UI/"), 36);
}

TEST(ContentFiles, SpritesDecodeAtTheirSizeWithAlpha) {
    for (const auto& path : ContentFiles()) {
        if (!EndsWith(path, ".png")) continue;
        SCOPED_TRACE(path);
        const Surface s = LoadRgba(path);
        // Ends the test on a failed load, since the lines below read through the pointer.
        ASSERT_TRUE(s) << IMG_GetError();
        const Size want = ExpectedSize(path);
        EXPECT_EQ(s->w, want.w);
        EXPECT_EQ(s->h, want.h);
        if (path.find("/Sprites/Dice/") != std::string::npos) {
            // A rounded die: the corners show the board through, the middle is solid.
            EXPECT_EQ(AlphaAt(*s, 0, 0), 0);
            EXPECT_EQ(AlphaAt(*s, s->w - 1, 0), 0);
            EXPECT_EQ(AlphaAt(*s, s->w / 2, s->h / 2), 255);
        }
    }
}

// A decoded clip: its own rate and channels, and its samples as 16-bit PCM.
struct Clip {
    int freq = 0;
    SDL_AudioFormat format = 0;
    Uint8 channels = 0;
    std::vector<std::int16_t> samples;
};

// The rate and channels an Ogg Vorbis file states in its identification header.
bool VorbisHeader(const std::string& path, Clip& clip) {
    std::ifstream in(path, std::ios::binary);
    std::string head(256, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    const auto at = head.find("\x01vorbis");
    if (head.rfind("OggS", 0) != 0 || at == std::string::npos || at + 16 > head.size()) return false;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(head[at + i]); };
    clip.channels = byte(11);
    clip.freq = static_cast<int>(byte(12) | byte(13) << 8 | byte(14) << 16 | static_cast<unsigned>(byte(15)) << 24);
    clip.format = AUDIO_S16LSB;  // what the decoder gives
    return true;
}

// WAV through SDL as it is; Ogg Vorbis through the mixer the game plays it with, decoded to a
// device of the file's own rate and channels so the samples are not converted.
bool Decode(const std::string& path, Clip& clip) {
    if (EndsWith(path, ".wav")) {
        SDL_AudioSpec spec{};
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) return false;
        clip = {spec.freq, spec.format, spec.channels,
                std::vector<std::int16_t>(reinterpret_cast<std::int16_t*>(buf),
                                          reinterpret_cast<std::int16_t*>(buf) + len / 2)};
        SDL_FreeWAV(buf);
        return true;
    }
    if (!VorbisHeader(path, clip)) return false;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    bool ok = false;
    if (Mix_OpenAudio(clip.freq, AUDIO_S16LSB, clip.channels, 1024) == 0) {
        if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str())) {
            const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
            clip.samples.assign(pcm, pcm + chunk->alen / 2);
            Mix_FreeChunk(chunk);
            ok = true;
        }
        Mix_CloseAudio();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return ok;
}

TEST(ContentFiles, ClipsAre44kHz16BitAndNeverClip) {
    for (const auto& path : ContentFiles()) {
        if (!EndsWith(path, ".wav") && !EndsWith(path, ".ogg")) continue;
        SCOPED_TRACE(path);
        const bool isMusic = Stem(path) == "music";
        // The music ships compressed, the effects as PCM.
        EXPECT_EQ(EndsWith(path, ".ogg"), isMusic);
        Clip clip;
        ASSERT_TRUE(Decode(path, clip)) << SDL_GetError();
        const auto& samples = clip.samples;
        const Clip& spec = clip;
        EXPECT_EQ(spec.freq, 44100);
        EXPECT_EQ(spec.format, AUDIO_S16LSB);
        EXPECT_EQ(spec.channels, isMusic ? 2 : 1);
        const double seconds = static_cast<double>(samples.size()) / spec.channels / spec.freq;
        int peak = 0;
        for (const auto v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        const double peakDb = 20.0 * std::log10(std::max(peak, 1) / 32768.0);
        if (isMusic) {
            EXPECT_GE(seconds, 30.0);
            EXPECT_LE(seconds, 60.0);
            EXPECT_LT(peakDb, -3.0);
            EXPECT_GT(peakDb, -20.0);
            // It loops: the last frame runs on into the first without a jump.
            const std::size_t last = samples.size() - spec.channels;
            for (std::size_t c = 0; c < spec.channels; ++c) {
                EXPECT_LT(std::abs(samples[last + c] - samples[c]), 1500) << "channel " << c;
            }
        } else {
            EXPECT_GE(seconds, 0.05);
            EXPECT_LE(seconds, 3.0);
            EXPECT_LT(peakDb, -2.0);  // about -3 dBFS, never clipped
            EXPECT_GT(peakDb, -6.0);
        }
        // Effects start from silence, so playing one never clicks.
        if (!isMusic) {
            EXPECT_LT(std::abs(static_cast<int>(samples.front())), 64);
        }
    }
}

}  // namespace
