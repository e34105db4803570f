#pragma once
// Sound files to PCM for the browser's audio output (which gets samples, not files): Ogg Vorbis through
// stb_vorbis, and RIFF WAV of 8 or 16-bit integers or 32-bit floats. Nothing here needs the browser,
// so the desktop tests check it against Debian's oggdec.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stb_vorbis;

namespace e2d {

// PCM of a whole sound, one block of floats per channel.
struct DecodedSound {
    int channels = 0;
    int sampleRate = 0;
    size_t frames = 0;
    std::vector<float> planar;  // channels * frames
};

// False with a reason.
bool decodeSound(const std::vector<uint8_t>& data, DecodedSound& out, std::string& error);

// An Ogg Vorbis file decoded a chunk at a time (music). It keeps its own copy of the file.
class VorbisStream {
  public:
    VorbisStream() = default;
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    // False with a reason when the data is no Ogg Vorbis with sound.
    bool open(std::vector<uint8_t> data, std::string& error);
    int getChannels() const { return _channels; }
    int getSampleRate() const { return _sampleRate; }
    // Frames from the start of the track to the next one read().
    size_t getPosition() const { return _position; }

    // Up to `frames` frames into `planar` (channels blocks of `frames` each, so a short read leaves the
    // end of each block unused); returns the frames read, 0 at the end of the track.
    int read(float* planar, int frames);
    // The next read() starts at that frame (the start when it lies past the end).
    void seek(size_t frame);

  private:
    std::vector<uint8_t> _data;
    stb_vorbis* _decoder = nullptr;
    int _channels = 0;
    int _sampleRate = 0;
    size_t _position = 0;
};

}  // namespace e2d
