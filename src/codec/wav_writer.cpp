/*
 * Streams 16-bit samples into a WAV file whose header starts with the lengths of an empty file,
 * since the total is known only at the end. The calls go open, write as often as needed, then
 * close, which patches the lengths. The first failure is kept: later writes do nothing, and close
 * skips the patching but still releases the file. The destructor only closes the handle, so
 * without close() the header keeps its empty lengths.
 */
#include "codec/wav_writer.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace codec {

namespace {

constexpr uint32_t kHeaderBytes = 44;
// The RIFF lengths are 32-bit.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - (kHeaderBytes - 8);

// WAV numbers are stored low byte first; shifting gives that order on any host.
void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, static_cast<uint16_t>(v));
  put16(b, static_cast<uint16_t>(v >> 16));
}

void put_tag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

std::vector<uint8_t> header(uint32_t rate, uint16_t channels, uint32_t data_bytes) {
  std::vector<uint8_t> b;
  put_tag(b, "RIFF");
  // The RIFF length leaves out its own tag and length field, so it is 36 plus the data.
  put32(b, kHeaderBytes - 8 + data_bytes);
  put_tag(b, "WAVE");
  put_tag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, channels);
  put32(b, rate);
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  put32(b, rate * channels * 2);
  put16(b, static_cast<uint16_t>(channels * 2));
  put16(b, 16);
  put_tag(b, "data");
  put32(b, data_bytes);
  return b;
}

// Reads errno as it stands, so it is cleared before an operation to keep an older error out of the
// message.
std::string reason() { return errno ? std::string(": ") + std::strerror(errno) : std::string(); }

}  // namespace

WavWriter::~WavWriter() {
  if (file_) std::fclose(file_);
}

void WavWriter::fail(const std::string& what) {
  if (error_.empty()) error_ = "cannot write " + path_.string() + ": " + what + reason();
}

bool WavWriter::open(const std::filesystem::path& path, uint32_t sample_rate, uint16_t channels) {
  path_ = path;
  channels_ = channels;
  frames_ = 0;
  error_.clear();
  errno = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    fail("cannot create it");
    return false;
  }
  const std::vector<uint8_t> h = header(sample_rate, channels, 0);
  if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) fail("header");
  return ok();
}

void WavWriter::write(const int16_t* samples, uint32_t frames) {
  if (!file_ || !ok() || frames == 0) return;
  const size_t count = static_cast<size_t>(frames) * channels_;
  // Checked before writing, in 64 bits, so that close() can narrow the byte count to 32 bits
  // without loss.
  if ((frames_ + frames) * channels_ * 2 > kMaxDataBytes) {
    errno = 0;
    fail("longer than a WAV file can be");
    return;
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) put16(bytes, static_cast<uint16_t>(samples[i]));
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    fail("samples");
    return;
  }
  frames_ += frames;
}

bool WavWriter::close() {
  if (!file_) return ok();
  if (ok()) {
    errno = 0;
    const auto data_bytes = static_cast<uint32_t>(frames_ * channels_ * 2);
    // The two lengths: of the RIFF chunk at byte 4 and of the data at byte 40.
    std::vector<uint8_t> lengths;
    put32(lengths, kHeaderBytes - 8 + data_bytes);
    if (std::fseek(file_, 4, SEEK_SET) != 0 || std::fwrite(lengths.data(), 1, 4, file_) != 4) fail("header");
    lengths.clear();
    put32(lengths, data_bytes);
    if (ok() && (std::fseek(file_, 40, SEEK_SET) != 0 || std::fwrite(lengths.data(), 1, 4, file_) != 4)) {
      fail("header");
    }
    // Buffered samples may reach the disk only now, so a full disk can first show up here.
    if (ok() && std::fflush(file_) != 0) fail("flush");
  }
  errno = 0;
  // fclose gives up the stream even when it fails, so the pointer is cleared either way and the
  // destructor won't close it again.
  if (std::fclose(file_) != 0) fail("close");
  file_ = nullptr;
  return ok();
}

}  // namespace codec
