#include "host/sdl/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "codec/png_writer.h"

namespace host {

namespace {
// Names tried in one folder for one second before giving up on it.
constexpr int kMaxNames = 1000;
}  // namespace

std::vector<std::filesystem::path> screenshot_folders(const char* pictures_env, const char* home,
                                                      const std::filesystem::path& current) {
  std::vector<std::filesystem::path> folders;
  if (pictures_env && *pictures_env) folders.emplace_back(pictures_env);
  if (home && *home) {
    const std::filesystem::path pictures = std::filesystem::path(home) / "Pictures";
    std::error_code ec;
    if (std::filesystem::is_directory(pictures, ec)) folders.push_back(pictures);
  }
  folders.push_back(current);
  return folders;
}

std::string screenshot_name(const std::tm& when, int n) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", (when.tm_year + 1900) % 10000,
                (when.tm_mon + 1) % 100, when.tm_mday % 100, when.tm_hour % 100, when.tm_min % 100, when.tm_sec % 100);
  char suffix[16] = "";
  if (n > 1) std::snprintf(suffix, sizeof suffix, "-%d", n);
  return std::string("skyfare-") + stamp + suffix + ".png";
}

ScreenshotResult save_screenshot(const std::vector<std::filesystem::path>& folders, const std::tm& when,
                                 const uint32_t* pixels, int width, int height) {
  ScreenshotResult result;
  for (const std::filesystem::path& folder : folders) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(folder, ec);
    if (!std::filesystem::is_directory(status)) {
      const std::string why = status.type() == std::filesystem::file_type::not_found ? "no such folder"
                              : ec                                                   ? ec.message()
                                                                                     : "not a folder";
      result.problems.push_back(folder.string() + ": " + why);
      continue;
    }
    bool next_folder = false;
    for (int n = 1; n <= kMaxNames && !next_folder; ++n) {
      const std::filesystem::path path = folder / screenshot_name(when, n);
      // Taking the name first means an earlier file of that name is never touched.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        result.problems.push_back(folder.string() + ": " + std::strerror(errno));
        next_folder = true;
        break;
      }
      ::close(fd);
      errno = 0;
      if (codec::write_png(path, pixels, width, height)) {
        result.saved = true;
        result.path = path;
        return result;
      }
      const int err = errno;
      std::filesystem::remove(path, ec);
      result.problems.push_back(path.string() + ": " + (err ? std::strerror(err) : "cannot write the picture"));
      next_folder = true;
    }
    if (!next_folder) result.problems.push_back(folder.string() + ": every name for this second is taken");
  }
  return result;
}

}  // namespace host
