// Screenshots: the 320x200 picture as a PNG where the player finds it, under
// a name that never replaces an earlier one.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The pictures folder named by `user_dirs`, the text of a user-dirs.dirs
// file: its XDG_PICTURES_DIR="$HOME/..." or "/..." line, $HOME as `home`.
// Nothing when the file names none, or names the home folder itself (the
// way to turn the folder off).
std::optional<std::filesystem::path> pictures_in_user_dirs(std::string_view user_dirs, const char* home);

// Where the player's settings and data are looked for.
struct UserPlaces {
  const char* home = nullptr;
  const char* xdg_config_home = nullptr;   // user-dirs.dirs is in it
  const char* xdg_data_home = nullptr;     // where the launcher runs the game
  const char* xdg_pictures_dir = nullptr;  // the variable, used when the file names none
};

// Folders to try, best first: the pictures folder as xdg-user-dir gives it
// (the user-dirs.dirs file, else $XDG_PICTURES_DIR), HOME/Pictures when it
// is a folder, then the game's data folder (XDG_DATA_HOME/skyfare or
// HOME/.local/share/skyfare). Never the working directory.
std::vector<std::filesystem::path> screenshot_folders(const UserPlaces& places);

// skyfare-YYYYMMDD-HHMMSS.png, or skyfare-YYYYMMDD-HHMMSS-N.png from N = 2 on.
std::string screenshot_name(const std::tm& when, int n);

struct ScreenshotResult {
  bool saved = false;
  std::filesystem::path path;  // where it went
  // One line for each folder that could not take it ("PATH: reason").
  std::vector<std::string> problems;
};

// Writes the picture (0xAARRGGBB) into the first folder that takes it, under
// the first name for `when` not taken there; the last folder is made when
// missing. A file that could not be
// written whole is removed again.
ScreenshotResult save_screenshot(const std::vector<std::filesystem::path>& folders, const std::tm& when,
                                 const uint32_t* pixels, int width, int height);

}  // namespace host
