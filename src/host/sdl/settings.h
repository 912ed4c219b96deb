// The window's settings the player keeps from one run to the next: the
// volume and mute, fullscreen, the window's size and how the picture is
// scaled. They live in skyfare.conf, lines of "key = value" with comments
// after '#', which is read at start-up and written again, keeping every
// other line as it was, when the player changes a setting in the game.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/sdl/layout.h"
#include "pc/opl_chip.h"

namespace cli {
class Options;
}

namespace host {

struct Settings {
  static constexpr int kMinWidth = 320, kMinHeight = 240;
  static constexpr int kMaxSide = 16384;

  int volume = 100;  // 0 to 100
  bool muted = false;
  bool fullscreen = false;
  int width = 960, height = 720;  // of the window when not fullscreen
  Scaling scaling = Scaling::integer;
  pc::SynthKind synth = pc::SynthKind::kNuked;

  bool operator==(const Settings&) const = default;
};

// One setting, as a key of the file.
enum class Setting { volume, mute, fullscreen, size, scale, synth };

// What the command line says, which wins over the file for this run only.
struct SettingOverrides {
  std::optional<int> volume;
  bool mute = false;
  bool fullscreen = false, window = false;
  std::optional<std::pair<int, int>> size;
  std::optional<Scaling> scaling;
  std::optional<pc::SynthKind> synth;

  Settings applied_to(Settings s) const;
};

// Declares --volume, --mute, --fullscreen, --window, --size, --scale and --synth.
void declare_setting_options(cli::Options& o, SettingOverrides& out);

// $XDG_CONFIG_HOME/skyfare/skyfare.conf when that is an absolute path,
// else HOME/.config/skyfare/skyfare.conf; empty without either.
std::filesystem::path settings_path(const char* xdg_config_home, const char* home);

class SettingsFile {
 public:
  // Reads `path`: the settings it gives (defaults for what is missing or
  // bad) and, in problems(), a line for each thing it could not take
  // ("FILE:LINE: reason"). A missing file is no problem.
  explicit SettingsFile(std::filesystem::path path);

  const Settings& settings() const { return settings_; }
  const std::vector<std::string>& problems() const { return problems_; }
  const std::filesystem::path& path() const { return path_; }

  // Sets one key to its value in `now` and writes the file: "" when it was
  // written, otherwise why not (the file on disk is then as it was).
  std::string save(Setting which, const Settings& now);

  // The file's text as it would be written now.
  std::string text() const;

 private:
  struct Line {
    std::string text;
    std::string key;  // of a "key = value" line, otherwise empty
  };
  void parse(std::string_view text);
  void set_line(const std::string& key, const std::string& value);
  std::string write() const;

  std::filesystem::path path_;
  Settings settings_;
  std::vector<std::string> problems_;
  std::vector<Line> lines_;
  // A file there that could not be read is not written over.
  std::string refuse_writing_;
};

// A setting's value as the file writes it ("80", "yes", "1280x960", "fit").
std::string setting_value(Setting which, const Settings& s);
const char* setting_key(Setting which);

}  // namespace host
