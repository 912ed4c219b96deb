// Writes 16-bit PCM WAV files as the frames come.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace codec {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Starts the file with a header whose lengths close() fills in.
  bool open(const std::filesystem::path& path, uint32_t sample_rate, uint16_t channels);
  // Interleaved frames. A failed write is kept in error(); later writes do nothing.
  void write(const int16_t* samples, uint32_t frames);
  // Completes the header and closes; false when anything on the way failed.
  bool close();

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  uint64_t frames() const { return frames_; }

 private:
  void fail(const std::string& what);

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  uint16_t channels_ = 2;
  uint64_t frames_ = 0;
  std::string error_;
};

}  // namespace codec
