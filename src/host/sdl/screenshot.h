// Screenshots: the 320x200 picture as a PNG where the player finds it, under
// a name that never replaces an earlier one.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace host {

// Folders to try, best first: `pictures_env` ($XDG_PICTURES_DIR) when set,
// HOME/Pictures when it is a folder, then `current`.
std::vector<std::filesystem::path> screenshot_folders(const char* pictures_env, const char* home,
                                                      const std::filesystem::path& current);

// skyfare-YYYYMMDD-HHMMSS.png, or skyfare-YYYYMMDD-HHMMSS-N.png from N = 2 on.
std::string screenshot_name(const std::tm& when, int n);

struct ScreenshotResult {
  bool saved = false;
  std::filesystem::path path;  // where it went
  // One line for each folder that could not take it ("PATH: reason").
  std::vector<std::string> problems;
};

// Writes the picture (0xAARRGGBB) into the first folder that takes it, under
// the first name for `when` not taken there. A file that could not be
// written whole is removed again.
ScreenshotResult save_screenshot(const std::vector<std::filesystem::path>& folders, const std::tm& when,
                                 const uint32_t* pixels, int width, int height);

}  // namespace host
