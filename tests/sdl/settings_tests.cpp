// The settings file: where it is, what it gives, how damage in it is told
// and kept, how it is written again, and the command line over it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "host/sdl/settings.h"

namespace {

namespace fs = std::filesystem;
using host::Setting;
using host::Settings;

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("skyfare_settings_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    path = root / "skyfare" / "skyfare.conf";
  }
  void TearDown() override { fs::remove_all(root); }
  void write(const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string read() const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Files in the folder besides the settings file (a temporary left behind).
  std::vector<fs::path> others() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(path.parent_path()))
      if (e.path() != path) found.push_back(e.path());
    return found;
  }
  fs::path root, path;
};

TEST(SettingsPath, XdgConfigHomeThenHome) {
  EXPECT_EQ(host::settings_path("/x/cfg", "/home/p"), fs::path("/x/cfg/skyfare/skyfare.conf"));
  EXPECT_EQ(host::settings_path(nullptr, "/home/p"), fs::path("/home/p/.config/skyfare/skyfare.conf"));
  EXPECT_EQ(host::settings_path("", "/home/p"), fs::path("/home/p/.config/skyfare/skyfare.conf"));
  EXPECT_EQ(host::settings_path("relative", "/home/p"), fs::path("/home/p/.config/skyfare/skyfare.conf"));
  EXPECT_EQ(host::settings_path(nullptr, nullptr), fs::path());
}

// No file: the defaults, nothing written until a setting changes; then every
// key is written, each with a comment, and reading it gives back what was saved.
TEST_F(SettingsFile, FirstWrittenWithEveryKeyExplainedAndReadBack) {
  host::SettingsFile fresh(path);
  EXPECT_TRUE(fresh.problems().empty());
  EXPECT_EQ(fresh.settings(), Settings{});
  EXPECT_FALSE(fs::exists(path));

  Settings now;
  now.volume = 40;
  ASSERT_EQ(fresh.save(Setting::volume, now), "");
  const std::string text = read();
  for (const char* key :
       {"volume = 40", "mute = no", "fullscreen = no", "size = 960x720", "scale = integer", "synth = nuked"}) {
    const size_t at = text.find(std::string("\n") + key + "\n");
    ASSERT_NE(at, std::string::npos) << key << " in\n" << text;
    // The line above it is a comment.
    const size_t above = text.rfind('\n', at - 1);
    EXPECT_EQ(text[above == std::string::npos ? 0 : above + 1], '#') << key;
  }
  EXPECT_TRUE(others().empty());

  now.muted = true;
  now.fullscreen = true;
  now.width = 1280;
  now.height = 800;
  now.scaling = host::Scaling::fit;
  now.synth = pc::SynthKind::kFast;
  host::SettingsFile again(path);
  for (Setting s : {Setting::mute, Setting::fullscreen, Setting::size, Setting::scale, Setting::synth})
    ASSERT_EQ(again.save(s, now), "");
  const host::SettingsFile last(path);
  EXPECT_TRUE(last.problems().empty());
  EXPECT_EQ(last.settings(), now);
  // Changing a key rewrites its line, it adds none.
  const std::string rewritten = read();
  EXPECT_EQ(std::count(rewritten.begin(), rewritten.end(), '\n'), std::count(text.begin(), text.end(), '\n'));
}

// Each bad line is named with its file and line and why, the default stands
// for it, the rest is taken, and the file stays as it was until a setting
// changes; then only that key's line is rewritten and every other line kept.
TEST_F(SettingsFile, DamageIsNamedTheRestTakenAndNothingLost) {
  struct Case {
    const char* what;
    std::string text;
    int line;
    std::string reason;  // in the problem, after "FILE:LINE: "
    Settings want;
  };
  Settings fit;
  fit.scaling = host::Scaling::fit;
  const Case cases[] = {
      {"volume a word", "scale = fit\nvolume = loud\n", 2, "volume needs a number from 0 to 100, not 'loud'", fit},
      {"volume too high", "scale = fit\nvolume = 150\n", 2, "volume needs a number from 0 to 100, not '150'", fit},
      {"volume negative", "scale = fit\nvolume=-1\n", 2, "not '-1'", fit},
      {"volume empty", "scale = fit\nvolume =\n", 2, "not ''", fit},
      {"mute not yes or no", "mute = maybe\nscale = fit\n", 1, "mute needs yes or no, not 'maybe'", fit},
      {"size without x", "scale = fit\n\nsize = 1280\n", 3, "size needs WIDTHxHEIGHT", fit},
      {"size too small", "scale = fit\nsize = 100x100\n", 2, "not '100x100'", fit},
      {"size too large", "size = 99999x720\nscale = fit\n", 1, "not '99999x720'", fit},
      {"scale unknown", "scale = smooth\n", 1, "scale needs integer or fit, not 'smooth'", {}},
      {"synth unknown", "synth = opl3\nscale = fit\n", 1, "synth needs nuked or fast, not 'opl3'", fit},
      {"no equals sign", "# a comment\nscale fit\n", 2, "not \"key = value\"", {}},
      {"not text", std::string("scale = fit\nvol\0ume = 3\n", sizeof "scale = fit\nvol\0ume = 3\n" - 1), 2, "not text",
       fit},
      {"unknown key", "brightness = 3\nscale = fit\n", 1, "unknown key 'brightness'; it is kept", fit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(c.text);
    const host::SettingsFile f(path);
    ASSERT_EQ(f.problems().size(), 1u);
    const std::string& problem = f.problems()[0];
    const std::string where = path.string() + ":" + std::to_string(c.line) + ": ";
    EXPECT_EQ(problem.rfind(where, 0), 0u) << problem;
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    EXPECT_EQ(f.settings(), c.want);
    EXPECT_EQ(read(), c.text);  // untouched by reading

    // A change of another key keeps every line as it was, the bad one too.
    host::SettingsFile g(path);
    Settings now = g.settings();
    now.fullscreen = true;
    ASSERT_EQ(g.save(Setting::fullscreen, now), "");
    EXPECT_EQ(read(), c.text + "fullscreen = yes\n");
  }

  // A change of the bad key rewrites its line; comments, blank and unknown lines stay.
  write("# mine\nbrightness = 3\n\nvolume = loud\nscale = fit\n");
  host::SettingsFile f(path);
  Settings now = f.settings();
  now.volume = 70;
  ASSERT_EQ(f.save(Setting::volume, now), "");
  EXPECT_EQ(read(), "# mine\nbrightness = 3\n\nvolume = 70\nscale = fit\n");
  EXPECT_TRUE(others().empty());
}

// A file that is there but cannot be read is never written over.
TEST_F(SettingsFile, AFileThatCannotBeReadIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string reason;
  };
  const Case cases[] = {
      {"a folder", [this] { fs::create_directories(path); }, "not a regular file"},
      {"too large", [this] { write(std::string(100 * 1024, 'x')); }, "larger than 64 KiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root / "skyfare");
    c.make();
    const auto before = fs::is_directory(path) ? std::string("folder") : read();
    host::SettingsFile f(path);
    ASSERT_EQ(f.problems().size(), 1u);
    EXPECT_EQ(f.problems()[0].rfind(path.string() + ": " + c.reason, 0), 0u) << f.problems()[0];
    EXPECT_NE(f.problems()[0].find("left alone"), std::string::npos);
    EXPECT_EQ(f.settings(), Settings{});
    Settings now;
    now.muted = true;
    const std::string why = f.save(Setting::mute, now);
    EXPECT_EQ(why.rfind("cannot save the settings: " + path.string() + ": " + c.reason, 0), 0u) << why;
    EXPECT_EQ(fs::is_directory(path) ? std::string("folder") : read(), before);
  }
}

// A link to the file stays a link; a folder that cannot be made is named.
TEST_F(SettingsFile, ALinkIsFollowedAndAPlaceThatCannotTakeItIsNamed) {
  write("volume = 30\n");
  // A link to a file in a folder that goes away is no place to write.
  const fs::path elsewhere = root / "elsewhere" / "skyfare.conf";
  fs::create_directories(elsewhere.parent_path());
  std::ofstream(elsewhere) << "volume = 20\n";
  fs::remove(path);
  fs::create_symlink(elsewhere, path);
  {
    // Through the link: the file it names is written, the link stays.
    host::SettingsFile f(path);
    EXPECT_EQ(f.settings().volume, 20);
    Settings now = f.settings();
    now.volume = 10;
    ASSERT_EQ(f.save(Setting::volume, now), "");
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(read(), "volume = 10\n");
  }
  // Its folder is a file: cannot be made.
  const fs::path blocked = root / "file" / "skyfare" / "skyfare.conf";
  std::ofstream(root / "file") << "x";
  host::SettingsFile f(blocked);
  const std::string why = f.save(Setting::volume, Settings{});
  EXPECT_EQ(why.rfind("cannot save the settings: " + (root / "file" / "skyfare").string() + ": ", 0), 0u) << why;
  // No place at all.
  host::SettingsFile nowhere{fs::path()};
  EXPECT_NE(nowhere.save(Setting::volume, Settings{}).find("neither XDG_CONFIG_HOME nor HOME"), std::string::npos);
}

// The command line wins over the file for the run, and is not written to it:
// a later change in the game writes that one key only.
TEST_F(SettingsFile, TheCommandLineWinsAndIsNotWritten) {
  const std::string text = "volume = 30\nmute = yes\nfullscreen = yes\nsize = 800x600\nscale = fit\n";
  write(text);
  struct Case {
    std::vector<const char*> args;
    Settings want;
  };
  const Settings file{30, true, true, 800, 600, host::Scaling::fit};
  const Case cases[] = {
      {{}, file},
      {{"--volume", "70"}, {70, true, true, 800, 600, host::Scaling::fit}},
      {{"--window", "--size", "1024x768"}, {30, true, false, 1024, 768, host::Scaling::fit}},
      {{"--scale=integer"}, {30, true, true, 800, 600, host::Scaling::integer}},
      {{"--volume", "0", "--mute", "--fullscreen"}, {0, true, true, 800, 600, host::Scaling::fit}},
      {{"--synth", "fast"}, {30, true, true, 800, 600, host::Scaling::fit, pc::SynthKind::kFast}},
  };
  for (const Case& c : cases) {
    host::SettingOverrides o;
    cli::Options options("skyfare");
    host::declare_setting_options(options, o);
    std::vector<const char*> argv = {"skyfare"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(options.parse(static_cast<int>(argv.size()), argv.data()), std::nullopt);
    host::SettingsFile f(path);
    EXPECT_EQ(o.applied_to(f.settings()), c.want) << (c.args.empty() ? "" : c.args[0]);
  }

  // --volume 70 for the run; then the player unmutes with F8.
  host::SettingOverrides o;
  o.volume = 70;
  host::SettingsFile f(path);
  Settings now = o.applied_to(f.settings());
  now.muted = false;
  ASSERT_EQ(f.save(Setting::mute, now), "");
  EXPECT_EQ(read(), "volume = 30\nmute = no\nfullscreen = yes\nsize = 800x600\nscale = fit\n");

  // Values the options refuse.
  for (std::vector<const char*> bad : {std::vector<const char*>{"skyfare", "--volume", "101"},
                                       {"skyfare", "--size", "10x10"},
                                       {"skyfare", "--scale", "big"},
                                       {"skyfare", "--size", "800x"}}) {
    host::SettingOverrides none;
    cli::Options options("skyfare");
    host::declare_setting_options(options, none);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(options.parse(static_cast<int>(bad.size()), bad.data()), cli::kUsageStatus) << bad[1];
    ::testing::internal::GetCapturedStderr();
  }
}

}  // namespace
