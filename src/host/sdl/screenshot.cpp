/*
 * Chooses folders for a screenshot and writes the PNG into the first one that takes it.
 * screenshot_folders lists the candidates without repeats, asking pictures_in_user_dirs what the
 * user-dirs.dirs text names. save_screenshot walks that list in order, claims a free name made by
 * screenshot_name and writes the picture under it. A folder that fails leaves a line in the
 * result's problems, and the next one is tried.
 */
#include "host/sdl/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "codec/png_writer.h"

namespace host {

namespace {
// Names tried in one folder for one second before giving up on it.
constexpr int kMaxNames = 1000;
}  // namespace

std::optional<std::filesystem::path> pictures_in_user_dirs(std::string_view user_dirs, const char* home) {
  std::optional<std::filesystem::path> found;
  while (!user_dirs.empty()) {
    const size_t end = user_dirs.find('\n');
    std::string_view line = user_dirs.substr(0, end);
    // A last line without a newline is still read; the text is then emptied, which ends the loop.
    user_dirs = end == std::string_view::npos ? std::string_view() : user_dirs.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    // The key must open the line, so a line commented out with '#' does not match.
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    // The value as the shell reads it in double quotes: \ takes the next character as it is.
    std::string value;
    bool closed = false;
    for (size_t i = 0; i < line.size(); ++i) {
      // The text a\"b gives a"b. A backslash that ends the line has nothing to escape and is kept.
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    // A value without its closing quote is ignored, and a folder found earlier stands.
    if (!closed) continue;
    std::filesystem::path path;
    // $HOME must be the whole first part of the path: $HOME/Pics passes, $HOMEWORK/Pics does not
    // and is skipped below.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
      if (!home || !*home) continue;
      // Leading slashes must go, since joining an absolute path to `home` would replace it.
      // $HOME//Pics leaves Pics.
      std::string rest = value.substr(5);
      while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
      if (rest.empty()) {
        found.reset();  // the home folder itself: no pictures folder
        continue;
      }
      path = std::filesystem::path(home) / rest;
    } else if (!value.empty() && value[0] == '/') {
      path = value;
    } else {
      continue;  // neither form the file may use
    }
    // The last line wins, as when the shell reads the file.
    found = path;
  }
  return found;
}

std::vector<std::filesystem::path> screenshot_folders(const UserPlaces& places) {
  std::vector<std::filesystem::path> folders;
  auto add = [&folders](const std::filesystem::path& p) {
    // A folder named twice keeps its first, better place and is not tried again.
    if (std::find(folders.begin(), folders.end(), p) == folders.end()) folders.push_back(p);
  };
  const bool has_home = places.home && *places.home;
  const std::filesystem::path home = has_home ? places.home : "";
  // Relative XDG values are to be ignored, as unset ones.
  auto xdg = [&](const char* value, const char* fallback) -> std::filesystem::path {
    if (value && value[0] == '/') return value;
    if (has_home) return home / fallback;
    return {};
  };
  std::optional<std::filesystem::path> pictures;
  if (const std::filesystem::path config = xdg(places.xdg_config_home, ".config"); !config.empty()) {
    std::ifstream in(config / "user-dirs.dirs", std::ios::binary);
    if (in) {
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      pictures = pictures_in_user_dirs(text, places.home);
    }
  }
  if (!pictures && places.xdg_pictures_dir && places.xdg_pictures_dir[0] == '/') {
    pictures = places.xdg_pictures_dir;
  }
  // The variable may name the home folder as well, and screenshots are not to land there.
  if (pictures && !(has_home && *pictures == home)) add(*pictures);
  if (has_home) {
    const std::filesystem::path in_home = home / "Pictures";
    std::error_code ec;
    // Listed only when it exists already, as save_screenshot creates no folder but the last.
    if (std::filesystem::is_directory(in_home, ec)) add(in_home);
  }
  if (const std::filesystem::path data = xdg(places.xdg_data_home, ".local/share"); !data.empty()) {
    add(data / "skyfare");
  }
  // Empty only when there is no home and no absolute path was given; save_screenshot then returns
  // unsaved with no problems listed.
  return folders;
}

std::string screenshot_name(const std::tm& when, int n) {
  char stamp[32];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 give 202401. The remainders keep each
  // field to its width, 15 characters in all.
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
    // Compares addresses, so it picks out the last entry of the list itself. A failure here shows
    // up in the status check that follows.
    if (&folder == &folders.back()) std::filesystem::create_directories(folder, ec);
    const std::filesystem::file_status status = std::filesystem::status(folder, ec);
    if (!std::filesystem::is_directory(status)) {
      // A missing folder is tested first to get its own wording; `ec` explains only the other
      // cases.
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
        // A taken name only moves on to the next suffix. Other errors are put down to the folder,
        // so no more names are tried in it.
        if (errno == EEXIST) continue;
        result.problems.push_back(folder.string() + ": " + std::strerror(errno));
        next_folder = true;
        break;
      }
      ::close(fd);
      // Cleared so that an old error is not reported as the reason the write failed.
      errno = 0;
      if (codec::write_png(path, pixels, width, height)) {
        result.saved = true;
        result.path = path;
        return result;
      }
      // Kept before the removal, which may change errno. The file removed is the one created
      // above, so no earlier picture is lost.
      const int err = errno;
      std::filesystem::remove(path, ec);
      result.problems.push_back(path.string() + ": " + (err ? std::strerror(err) : "cannot write the picture"));
      next_folder = true;
    }
    // Reached with next_folder still false only when all kMaxNames names existed already.
    if (!next_folder) result.problems.push_back(folder.string() + ": every name for this second is taken");
  }
  return result;
}

}  // namespace host
