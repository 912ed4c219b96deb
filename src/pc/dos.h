// DOS services of the emulated PC: interrupt vectors, time of day, files in
// the current directory, the critical-error handler and process exit.
//
// Calls answer as DOS does: carry set with an error code in `value`, or carry
// clear with the result.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "pc/machine.h"

namespace pc {

struct DosResult {
  bool carry = false;
  uint16_t value = 0;
  bool ok() const { return !carry; }
};

struct DosTime {
  uint8_t hours, minutes, seconds, hundredths;
};

// The handler DOS asks when a device fails: it answers in AL (0 ignore,
// 1 retry, 2 abort, 3 fail the call).
inline constexpr uint8_t kCriticalErrorVector = 0x24;

// DOS error codes used here.
namespace dos_error {
inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kTooManyOpenFiles = 4;
inline constexpr uint16_t kAccessDenied = 5;
inline constexpr uint16_t kInvalidHandle = 6;
inline constexpr uint16_t kInvalidAccess = 12;
inline constexpr uint16_t kFailOnCriticalError = 0x53;
}  // namespace dos_error

class Dos {
 public:
  explicit Dos(Machine& m);
  // Files still open when the machine goes away are dropped like at exit.
  ~Dos();
  void power_on();

  FarPtr get_vector(uint8_t n);
  void set_vector(uint8_t n, FarPtr p);
  DosTime get_time();

  // Create (or truncate) a file; its new content replaces the old one only
  // when it is closed after every write succeeded, so a failed save keeps the
  // previous file.
  DosResult create(std::string_view name);
  // Open for reading (mode 0), writing (1) or both (2).
  DosResult open(std::string_view name, uint8_t mode);
  DosResult read(uint16_t handle, std::span<uint8_t> buffer);
  DosResult write(uint16_t handle, std::span<const uint8_t> data);
  DosResult close(uint16_t handle);
  [[noreturn]] void exit(uint8_t status);

  // True for a plain 8.3 name with no drive or directory part.
  static bool valid_name(std::string_view name);

 private:
  struct File {
    int fd = -1;
    std::filesystem::path path;       // the file as named
    std::filesystem::path temp_path;  // for created files: where the new content goes
    bool write_failed = false;
    uint8_t mode = 0;
  };
  // Closes every handle; created files that were never closed leave no trace.
  void drop_open_files();
  // Asks the critical-error handler; true when the call is to be retried.
  bool critical_error(uint16_t code, bool writing);
  DosResult fail(uint16_t code) { return {true, code}; }

  Machine& m_;
  std::map<uint16_t, File> files_;
};

}  // namespace pc
