/*
 * Keeps the player's settings in a text file and lays command line overrides over them for one
 * run. A path is chosen from the environment, the SettingsFile constructor reads the file, and
 * parse() fills two things side by side: settings_ with the values and lines_ with the text they
 * came from. save() changes one setting in both, and write() puts the whole of lines_ back, so the
 * player's comments and unknown keys survive. A file that exists but cannot be read sets
 * refuse_writing_, which makes every later save fail instead of replacing it.
 */
#include "host/sdl/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "cli/numbers.h"
#include "cli/options.h"

namespace host {

namespace {

// A settings file is a few hundred bytes; one far larger is not ours.
constexpr std::streamoff kMaxFileBytes = 64 * 1024;

// The order here is the order of the keys in a newly written file. known_key() searches this list
// too, so a setting left out of it would be reported as unknown when read.
constexpr Setting kAll[] = {Setting::volume, Setting::mute,  Setting::fullscreen,
                            Setting::size,   Setting::scale, Setting::synth};

// What a key means, for the comment above it when the file is first written.
const char* explanation(Setting which) {
  switch (which) {
    case Setting::volume:
      return "# Master volume, 0 (silent) to 100 (full). F9 and F10 in the game step it.";
    case Setting::mute:
      return "# No sound at all: yes or no. F8 in the game switches it.";
    case Setting::fullscreen:
      return "# Start fullscreen: yes or no. F11 or Alt+Enter in the game switches it.";
    case Setting::size:
      return "# The window's size in pixels, WIDTHxHEIGHT, at least 320x240.";
    // An explanation of two lines needs its own '#' after the newline, or the second line would be
    // read back as a setting.
    case Setting::scale:
      return "# How the picture fills the window: integer (whole steps of 320x240,\n"
             "# black bars around) or fit (as large as the window allows at 4:3).";
    case Setting::synth:
      return "# The sound card's synthesiser: nuked (the more accurate) or fast\n"
             "# (about a third of the processor time, a little brighter).";
  }
  return "";
}

constexpr const char* kHeader =
    "# Skyfare's settings, read when the game starts and written when a\n"
    "# setting is changed in the game. Lines are \"key = value\"; a line that\n"
    "# starts with '#' is a comment. Options on the command line win over\n"
    "# this file for one run and are not written here.\n";

// Carriage returns are stripped as well, so a file with CRLF line ends reads the same. The result
// points into the caller's text and lives no longer than that.
std::string_view trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The match is exact and in lower case: "Yes" gives nullopt, which the caller must keep apart from
// a plain false.
std::optional<bool> parse_yes_no(std::string_view v) {
  for (std::string_view yes : {"yes", "true", "on", "1"}) {
    if (v == yes) return true;
  }
  for (std::string_view no : {"no", "false", "off", "0"}) {
    if (v == no) return false;
  }
  return std::nullopt;
}

// These ranges serve both the file and the command line, so the two accept the same numbers.
const cli::Whole kVolumeRange{0, 100};
const cli::Whole kWidthRange{Settings::kMinWidth, Settings::kMaxSide};
const cli::Whole kHeightRange{Settings::kMinHeight, Settings::kMaxSide};

// Splits at the first 'x': "640x480" gives 640 and 480. Each side is checked against its own
// range, and one bad side refuses the whole size.
std::optional<std::pair<int, int>> parse_size(std::string_view v) {
  const size_t x = v.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<int64_t> w = kWidthRange.parse(v.substr(0, x));
  const std::optional<int64_t> h = kHeightRange.parse(v.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return std::pair<int, int>{static_cast<int>(*w), static_cast<int>(*h)};
}

std::optional<Scaling> parse_scaling(std::string_view v) {
  if (v == "integer") return Scaling::integer;
  if (v == "fit") return Scaling::fit;
  return std::nullopt;
}

// The limits are spelled out by hand here, so a change to the constants in Settings has to be made
// in this text too.
const std::string kSizeWanted = "WIDTHxHEIGHT, from 320x240 to 16384x16384";

// Takes `value` for `key` into `s`: "" when taken, otherwise what it needs.
std::string take(std::string_view key, std::string_view value, Settings& s) {
  // A key that matches no branch also ends in "", with nothing changed, so parse() asks
  // known_key() first. The spellings must stay those of setting_key().
  if (key == "volume") {
    const std::optional<int64_t> v = kVolumeRange.parse(value);
    if (!v) return kVolumeRange.wanted();
    s.volume = static_cast<int>(*v);
  } else if (key == "mute" || key == "fullscreen") {
    const std::optional<bool> v = parse_yes_no(value);
    if (!v) return "yes or no";
    (key == "mute" ? s.muted : s.fullscreen) = *v;
  } else if (key == "size") {
    // Both sides are parsed before either is stored, so width and height change together or not at
    // all.
    const auto v = parse_size(value);
    if (!v) return kSizeWanted;
    s.width = v->first;
    s.height = v->second;
  } else if (key == "scale") {
    const std::optional<Scaling> v = parse_scaling(value);
    if (!v) return "integer or fit";
    s.scaling = *v;
  } else if (key == "synth") {
    // The copy into a std::string supplies the terminating zero, which a string_view does not
    // promise.
    if (!pc::synth_kind_named(std::string(value).c_str(), s.synth)) return "nuked or fast";
  }
  return "";
}

bool known_key(std::string_view key) {
  for (Setting k : kAll) {
    if (key == setting_key(k)) return true;
  }
  return false;
}

}  // namespace

// These names are the file format: they are written by save(), matched by set_line() and compared
// in take(). Renaming one orphans the lines in existing files.
const char* setting_key(Setting which) {
  switch (which) {
    case Setting::volume:
      return "volume";
    case Setting::mute:
      return "mute";
    case Setting::fullscreen:
      return "fullscreen";
    case Setting::size:
      return "size";
    case Setting::scale:
      return "scale";
    case Setting::synth:
      return "synth";
  }
  return "";
}

// The text must be one that take() reads back to the same value, as with "yes" for a bool or
// "640x480" for a size.
std::string setting_value(Setting which, const Settings& s) {
  switch (which) {
    case Setting::volume:
      return std::to_string(s.volume);
    case Setting::mute:
      return s.muted ? "yes" : "no";
    case Setting::fullscreen:
      return s.fullscreen ? "yes" : "no";
    case Setting::size:
      return std::to_string(s.width) + "x" + std::to_string(s.height);
    case Setting::scale:
      return s.scaling == Scaling::fit ? "fit" : "integer";
    case Setting::synth:
      return s.synth == pc::SynthKind::kFast ? "fast" : "nuked";
  }
  return "";
}

// Works on its own copy, so the values read from the file stay apart from those of this run. An
// override that was not given leaves the file's value standing; mute can only switch the sound
// off, never back on.
Settings SettingOverrides::applied_to(Settings s) const {
  if (volume) s.volume = *volume;
  if (mute) s.muted = true;
  if (fullscreen) s.fullscreen = true;
  // Comes after fullscreen, so a window wins when both were asked for.
  if (window) s.fullscreen = false;
  if (size) {
    s.width = size->first;
    s.height = size->second;
  }
  if (scaling) s.scaling = *scaling;
  if (synth) s.synth = *synth;
  return s;
}

// The callbacks hold a reference to `out`, which must therefore live until the options have been
// parsed. Each answers "" when it took the value, otherwise what the option needs, as take() does.
void declare_setting_options(cli::Options& o, SettingOverrides& out) {
  o.value("--volume", "N", "master volume for this run, 0 to 100", [&out](std::string_view v) {
    const std::optional<int64_t> n = kVolumeRange.parse(v);
    if (!n) return kVolumeRange.wanted();
    out.volume = static_cast<int>(*n);
    return std::string();
  });
  o.flag("--mute", "no sound for this run (F8 in the game switches it back on)", out.mute);
  o.flag("--fullscreen", "start fullscreen", out.fullscreen);
  o.flag("--window", "start in a window", out.window);
  o.value("--size", "WxH", "the window's size, at least 320x240", [&out](std::string_view v) {
    out.size = parse_size(v);
    return out.size ? std::string() : kSizeWanted;
  });
  o.value("--scale", "integer|fit",
          "how the picture fills the window: whole steps of 320x240, or as large as the window allows at 4:3",
          [&out](std::string_view v) {
            out.scaling = parse_scaling(v);
            return out.scaling ? std::string() : std::string("integer or fit");
          });
  o.value("--synth", "nuked|fast",
          "the sound card's synthesiser: nuked (the more accurate) or fast (about a third of the processor time)",
          [&out](std::string_view v) {
            // Parsed into a local first, so out.synth stays unset when the name is refused.
            pc::SynthKind kind = pc::SynthKind::kNuked;
            if (!pc::synth_kind_named(std::string(v).c_str(), kind)) return std::string("nuked or fast");
            out.synth = kind;
            return std::string();
          });
}

// With a first argument of "conf" and a home of "/home/me" the result is
// /home/me/.config/skyfare/skyfare.conf. Either pointer may be null; when neither helps, the empty
// path tells SettingsFile that there is nowhere to save.
std::filesystem::path settings_path(const char* xdg_config_home, const char* home) {
  std::filesystem::path dir;
  // A relative value is to be ignored, as an unset one.
  if (xdg_config_home && xdg_config_home[0] == '/') {
    dir = xdg_config_home;
  } else if (home && *home) {
    dir = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return dir / "skyfare" / "skyfare.conf";
}

SettingsFile::SettingsFile(std::filesystem::path path) : path_(std::move(path)) {
  if (path_.empty()) {
    refuse_writing_ = "neither XDG_CONFIG_HOME nor HOME is set";
    return;
  }
  const std::string name = path_.string();
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // refuse_writing_ stays empty here, so the first save() may create the file.
    if (errno == ENOENT || errno == ENOTDIR) return;  // not written yet: the defaults
    refuse_writing_ = name + ": " + std::strerror(errno);
    problems_.push_back(refuse_writing_ + "; the defaults are used and the file is left alone");
    return;
  }
  std::string text;
  struct stat st {};
  const char* failure = nullptr;
  // Asks about the open descriptor, not the path, so the answer is about the very file that is
  // read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    failure = "not a regular file";
  } else if (st.st_size > kMaxFileBytes) {
    failure = "larger than 64 KiB, not a settings file";
  } else {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        failure = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      text.append(buffer, static_cast<size_t>(n));
      // Checked again while reading, because the file can grow after fstat. At most one buffer
      // beyond the limit is held.
      if (static_cast<std::streamoff>(text.size()) > kMaxFileBytes) {
        failure = "larger than 64 KiB, not a settings file";
        break;
      }
    }
  }
  ::close(fd);
  // Nothing of a partly read file is parsed. lines_ is then empty, as for a new file, and only
  // refuse_writing_ keeps save() from writing a fresh one over it.
  if (failure) {
    refuse_writing_ = name + ": " + failure;
    problems_.push_back(refuse_writing_ + "; the defaults are used and the file is left alone");
    return;
  }
  parse(text);
}

void SettingsFile::parse(std::string_view text) {
  const std::string name = path_.string();
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    // A final newline ends the last line and does not start another: "a\nb\n" and "a\nb" both give
    // two lines.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // The line is stored before it is judged, so whatever is wrong with it, it is written back
    // unchanged. Its key stays empty until known, which keeps set_line() from touching it.
    Line& line = lines_.emplace_back();
    line.text = raw;
    const std::string where = name + ":" + std::to_string(number) + ": ";
    if (raw.find('\0') != std::string_view::npos) {
      problems_.push_back(where + "not text; the line is ignored");
      continue;
    }
    const std::string_view content = trimmed(raw);
    if (content.empty() || content[0] == '#') continue;
    // Only the first '=' divides the line; later ones belong to the value.
    const size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
      problems_.push_back(where + "not \"key = value\"; the line is ignored");
      continue;
    }
    const std::string key(trimmed(content.substr(0, equals)));
    const std::string_view value = trimmed(content.substr(equals + 1));
    if (!known_key(key)) {
      problems_.push_back(where + "unknown key '" + key + "'; it is kept as it is");
      continue;
    }
    // Set before the value is checked, so that a line with a bad value is the one a later save
    // replaces.
    line.key = key;
    const std::string needs = take(key, value, settings_);
    if (!needs.empty()) {
      problems_.push_back(where + key + " needs " + needs + ", not '" + std::string(value) + "'; the default is used");
    }
  }
}

// Replaces the whole line, spacing included: "volume=70" becomes "volume = 55". A key the file
// lacks is added at the end.
void SettingsFile::set_line(const std::string& key, const std::string& value) {
  const std::string text = key + " = " + value;
  // The last line of the key is the one that counts when the file is read.
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
    if (it->key == key) {
      it->text = text;
      return;
    }
  }
  lines_.push_back({text, key});
}

std::string SettingsFile::text() const {
  std::string out;
  // An entry may itself hold several lines, as the header does. A file that lacked its last
  // newline gains one.
  for (const Line& line : lines_) out += line.text + "\n";
  return out;
}

// Takes only `which` from `now`, since the others may hold overrides meant for one run. Started
// with --volume 20 over a file that says 70, a press of the mute key saves the mute and leaves 70
// in the file.
std::string SettingsFile::save(Setting which, const Settings& now) {
  if (!refuse_writing_.empty()) return "cannot save the settings: " + refuse_writing_;
  // True for a file that does not exist and also for one that is empty.
  if (lines_.empty()) {
    // First written: every key, explained, at the values the game would use without it.
    const Settings defaults;
    lines_.push_back({kHeader, ""});
    for (Setting k : kAll) {
      // Explanation and value are separate entries, so set_line() can replace the value and leave
      // the comment above it.
      lines_.push_back({std::string("\n") + explanation(k), ""});
      lines_.push_back({std::string(setting_key(k)) + " = " + setting_value(k, defaults), setting_key(k)});
    }
    // The header's text ends in a newline of its own.
    lines_.front().text.pop_back();
  }
  // Must follow the filling above, so that it finds the key's default line and replaces it.
  set_line(setting_key(which), setting_value(which, now));
  switch (which) {
    case Setting::volume:
      settings_.volume = now.volume;
      break;
    case Setting::mute:
      settings_.muted = now.muted;
      break;
    case Setting::fullscreen:
      settings_.fullscreen = now.fullscreen;
      break;
    case Setting::size:
      settings_.width = now.width;
      settings_.height = now.height;
      break;
    case Setting::scale:
      settings_.scaling = now.scaling;
      break;
    case Setting::synth:
      settings_.synth = now.synth;
      break;
  }
  return write();
}

// Into a new file beside it, synced, then renamed over it: the file is
// always the old one or the new one whole, never a part of either.
std::string SettingsFile::write() const {
  std::error_code ec;
  // A link is followed, so that it stays a link to the file it names.
  std::filesystem::path target = path_;
  if (std::filesystem::is_symlink(path_, ec)) {
    const std::filesystem::path resolved = std::filesystem::canonical(path_, ec);
    if (!ec) target = resolved;
  }
  // The new file goes into the target's own folder, because a rename cannot cross file systems.
  const std::filesystem::path dir = target.parent_path();
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot save the settings: " + dir.string() + ": " + ec.message();
  // mkostemp replaces the six X's in place, so from then on temp holds the real name for rename
  // and unlink. It creates the file with mode 0600, hence the fchmod.
  std::string temp = (dir / (target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // made exclusively, never an existing file
  if (fd < 0) return "cannot save the settings: " + dir.string() + ": " + std::strerror(errno);
  const std::string body = text();
  const char* failure = nullptr;
  // errno is copied at once, since the close and unlink that follow may change it.
  int err = 0;
  ::fchmod(fd, 0644);
  // A write may take less than it was given: if 600 of 900 bytes went out, the next round sends
  // the remaining 300.
  for (size_t done = 0; done < body.size() && !failure;) {
    const ssize_t n = ::write(fd, body.data() + done, body.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      failure = "cannot write";
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (!failure && ::fsync(fd) != 0) {
    err = errno;
    failure = "cannot sync";
  }
  // close stands first in the condition so that it runs after a failure too; the earlier failure
  // is the one reported.
  if (::close(fd) != 0 && !failure) {
    err = errno;
    failure = "cannot write";
  }
  if (!failure && ::rename(temp.c_str(), target.c_str()) != 0) {
    err = errno;
    failure = "cannot replace";
  }
  if (failure) {
    ::unlink(temp.c_str());
    return std::string("cannot save the settings: ") + failure + " " + target.string() + ": " + std::strerror(err);
  }
  // The rename itself lasts once the folder is synced.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is not reported as a failure, for the new file is already in
  // place.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return "";
}

}  // namespace host
