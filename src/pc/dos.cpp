/*
 * Carries DOS file calls over to host files, and keeps vectors and the tick count in the emulated
 * machine's memory. A name must have 8.3 form and is looked up in the configured directory; the
 * opened file then sits in one map under the handle that read, write and close look up. A created
 * file is written beside its target and renamed over it on close. Device errors go to the
 * program's critical-error handler, which may ask for a retry; other errors become DOS codes. Exit
 * drops the open files and leaves by an exception.
 */
#include "pc/dos.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/bios.h"
#include "pc/pit_registers.h"

namespace pc {

namespace {
// Handles 0 to 4 are DOS's standard devices.
constexpr uint16_t kFirstHandle = 5;
// Counts open files, not handle numbers: with 20 open, the highest handle is 24.
constexpr uint16_t kMaxHandles = 20;
constexpr int kMaxRetries = 3;

// Errors of the device rather than of the file; these are the ones put to the critical-error
// handler.
bool is_critical(int err) { return err == EIO || err == EROFS || err == ENXIO || err == ENODEV; }

uint16_t error_code(int err) {
  switch (err) {
    case ENOENT:
      return dos_error::kFileNotFound;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    default:
      return dos_error::kAccessDenied;
  }
}
}  // namespace

Dos::Dos(Machine& m) : m_(m) {}

Dos::~Dos() { drop_open_files(); }

void Dos::drop_open_files() {
  for (auto& [h, f] : files_) {
    ::close(f.fd);
    if (!f.temp_path.empty()) {
      // The overload with an error code does not throw, which matters because the destructor comes
      // through here.
      std::error_code ignored;
      std::filesystem::remove(f.temp_path, ignored);
    }
  }
  files_.clear();
}

void Dos::power_on() {
  // Without a handler of the program's, critical errors fail the call: the
  // emulated PC never prompts.
  m_.set_vector(kCriticalErrorVector, m_.install_code([](Regs& r) { r.set_al(3); }));
}

FarPtr Dos::get_vector(uint8_t n) { return m_.vector(n); }

void Dos::set_vector(uint8_t n, FarPtr p) { m_.set_vector(n, p); }

DosTime Dos::get_time() {
  // The timer interrupt updates the tick count: read it with interrupts off.
  const uint16_t flags = m_.pushf();
  m_.cli();
  // The count is read in two halves: a tick from 0x1FFFF to 0x20000 between them could give
  // 0x2FFFF.
  const uint32_t ticks =
      m_.peek16(bda::kSegment, bda::kTicks) | static_cast<uint32_t>(m_.peek16(bda::kSegment, bda::kTicks + 2)) << 16;
  // Restores the caller's state instead of just enabling, so a caller that already had interrupts
  // off keeps them off.
  m_.popf(flags);
  const uint64_t hundredths = static_cast<uint64_t>(ticks) * pit::kFullCount * 100 / kTimerHz;
  const uint64_t secs = hundredths / 100;
  // For example, 366105 hundredths are 3661 seconds, which gives 1:01:01.05.
  return DosTime{static_cast<uint8_t>(secs / 3600 % 24), static_cast<uint8_t>(secs / 60 % 60),
                 static_cast<uint8_t>(secs % 60), static_cast<uint8_t>(hundredths % 100)};
}

bool Dos::valid_name(std::string_view name) {
  if (name.empty() || name.size() > 12) return false;
  // The first dot splits the name. In A.B.C the extension becomes B.C, and its dot then fails the
  // character test.
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  auto ok_char = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // This also drops NUL, which strchr would otherwise find as the end of its list.
    if (u < 0x21 || u >= 0x7F) return false;
    return std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
  };
  for (char c : base)
    if (!ok_char(c)) return false;
  for (char c : ext)
    if (!ok_char(c)) return false;
  return true;
}

bool Dos::critical_error(uint16_t code, bool writing) {
  Regs r;
  // A write gives 0x0138, a read 0x0038. If the vector leads to no installed code, AL stays 0x38
  // and the call fails.
  r.ax = static_cast<uint16_t>((writing ? 0x01 : 0x00) << 8 | 0x38);  // data area, allow fail/retry/ignore
  r.di = code;
  m_.call(m_.vector(kCriticalErrorVector), r);
  switch (r.al()) {
    case 1:
      return true;  // retry
    case 2:
      // This empties files_ and throws, so read and write never go on with their stale iterator.
      exit(0xFF);  // abort
    default:
      return false;  // ignore or fail: the call fails
  }
}

DosResult Dos::create(std::string_view name) {
  if (!valid_name(name)) return fail(dos_error::kFileNotFound);
  if (files_.size() >= kMaxHandles) return fail(dos_error::kTooManyOpenFiles);
  File f;
  f.path = m_.config().dos_directory / std::string(name);
  f.temp_path = f.path;
  // The same directory means the same file system, so close can replace the old file in a single
  // rename.
  f.temp_path += ".new~";
  f.mode = 1;
  // The handler is asked at most three times; a fourth failure ends the call without asking.
  for (int attempt = 0;; ++attempt) {
    f.fd = ::open(f.temp_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (f.fd >= 0) break;
    // Saved at once, because the handler runs other code that may change errno.
    const int err = errno;
    if (is_critical(err) && attempt < kMaxRetries && critical_error(0x02, true)) continue;
    return fail(is_critical(err) ? dos_error::kFailOnCriticalError : error_code(err));
  }
  // Takes the lowest free number: with 5 and 7 in use, the next file gets 6.
  uint16_t h = kFirstHandle;
  while (files_.count(h)) ++h;
  files_.emplace(h, std::move(f));
  return {false, h};
}

DosResult Dos::open(std::string_view name, uint8_t mode) {
  if (!valid_name(name)) return fail(dos_error::kFileNotFound);
  // Only the low three bits select the access; higher bits are ignored.
  if ((mode & 7) > 2) return fail(dos_error::kInvalidAccess);
  if (files_.size() >= kMaxHandles) return fail(dos_error::kTooManyOpenFiles);
  File f;
  f.path = m_.config().dos_directory / std::string(name);
  f.mode = mode & 7;
  const int flags = (f.mode == 0 ? O_RDONLY : f.mode == 1 ? O_WRONLY : O_RDWR) | O_CLOEXEC;
  for (int attempt = 0;; ++attempt) {
    f.fd = ::open(f.path.c_str(), flags);
    if (f.fd >= 0) break;
    const int err = errno;
    if (is_critical(err) && attempt < kMaxRetries && critical_error(0x02, f.mode != 0)) continue;
    return fail(is_critical(err) ? dos_error::kFailOnCriticalError : error_code(err));
  }
  uint16_t h = kFirstHandle;
  while (files_.count(h)) ++h;
  files_.emplace(h, std::move(f));
  return {false, h};
}

DosResult Dos::read(uint16_t handle, std::span<uint8_t> buffer) {
  auto it = files_.find(handle);
  if (it == files_.end() || it->second.mode == 1) return fail(dos_error::kInvalidHandle);
  size_t done = 0;
  // Short host reads are joined until the buffer is full. Progress does not reset attempt, so the
  // retry limit holds for the whole call.
  for (int attempt = 0; done < buffer.size();) {
    const ssize_t n = ::read(it->second.fd, buffer.data() + done, buffer.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n == 0) break;  // end of file: a short count, no error
    const int err = errno;
    if (err == EINTR) continue;
    if (is_critical(err) && attempt++ < kMaxRetries && critical_error(0x0B, false)) continue;
    return fail(is_critical(err) ? dos_error::kFailOnCriticalError : dos_error::kAccessDenied);
  }
  // The count has 16 bits, so the buffer may hold at most 65535 bytes.
  return {false, static_cast<uint16_t>(done)};
}

DosResult Dos::write(uint16_t handle, std::span<const uint8_t> data) {
  auto it = files_.find(handle);
  if (it == files_.end() || it->second.mode == 0) return fail(dos_error::kInvalidHandle);
  File& f = it->second;
  size_t done = 0;
  for (int attempt = 0; done < data.size();) {
    const ssize_t n = ::write(f.fd, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    // A write that takes nothing sets no errno, so it is treated as a full disk.
    const int err = n < 0 ? errno : ENOSPC;
    if (err == EINTR) continue;
    if (is_critical(err) && attempt++ < kMaxRetries && critical_error(0x0A, true)) continue;
    // Remembered until close, which then discards the new content even if the program ignored the
    // short count.
    f.write_failed = true;
    if (err == ENOSPC) break;  // disk full: DOS reports a short count
    return fail(is_critical(err) ? dos_error::kFailOnCriticalError : dos_error::kAccessDenied);
  }
  return {false, static_cast<uint16_t>(done)};
}

DosResult Dos::close(uint16_t handle) {
  auto it = files_.find(handle);
  if (it == files_.end()) return fail(dos_error::kInvalidHandle);
  // The handle is freed first, so it is gone whatever the outcome below.
  File f = std::move(it->second);
  files_.erase(it);
  bool ok = !f.write_failed;
  // The data must reach the disk before the rename, or a crash could leave the name on incomplete
  // content.
  if (!f.temp_path.empty()) ok = ok && ::fsync(f.fd) == 0;
  // The host close stands first in the expression so that it runs even when ok is already false.
  ok = (::close(f.fd) == 0) && ok;
  if (f.temp_path.empty()) return {false, 0};
  if (ok) {
    std::error_code ec;
    std::filesystem::rename(f.temp_path, f.path, ec);
    if (!ec) return {false, 0};
  }
  // The new content is incomplete: keep the previous file as it was.
  std::error_code ignored;
  std::filesystem::remove(f.temp_path, ignored);
  return fail(dos_error::kAccessDenied);
}

void Dos::exit(uint8_t status) {
  drop_open_files();
  throw ProcessExit{status};
}

}  // namespace pc
