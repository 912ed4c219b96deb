// The skyfare-sim binary as people run it: a bare --pilot run watches the game
// from power-on, and the pilot leaves the screens to a script while it has more to say.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class SimRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("skyfare_sim_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs skyfare-sim with `options` in a directory of its own; the exit status.
  int run(const std::string& options) {
    const std::string command = "'" SKYFARE_SIM "' " + options + " --state '" + (dir_ / "state.json").string() +
                                "' --dir '" + dir_.string() + "' > /dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Runs skyfare-sim with `options` alone; the exit status, and its standard error and output.
  // One that took the options would run with no frame limit: it is stopped after half a minute.
  int run_alone(const std::string& options, std::string& err, std::string& out) {
    const std::string command = "timeout 30 '" SKYFARE_SIM "' " + options + " > '" + (dir_ / "out.txt").string() +
                                "' 2> '" + (dir_ / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    err = read(dir_ / "err.txt");
    out = read(dir_ / "out.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string read(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream text;
    text << f.rdbuf();
    return text.str();
  }
  void write_script(const std::string& text) { std::ofstream(dir_ / "script.txt") << text; }
  std::string script_path() const { return (dir_ / "script.txt").string(); }

  // A number of the state file, or -1000 when it is not there.
  int state(const std::string& key) const {
    std::ifstream f(dir_ / "state.json");
    std::stringstream text;
    text << f.rdbuf();
    const std::string s = text.str(), name = "\"" + key + "\": ";
    const size_t at = s.find(name);
    return at == std::string::npos ? -1000 : std::atoi(s.c_str() + at + name.size());
  }

  fs::path dir_;
};

// From the start-up pictures through the attract sequences to the menu, a game
// started there, its scene and intros left, the first level flown and won.
TEST_F(SimRun, BarePilotPlaysIntoLevelTwo) {
  ASSERT_EQ(run("--pilot --frames 12000"), 3) << "the run ends at its frame limit";
  EXPECT_EQ(state("player_count"), 1);
  EXPECT_GE(state("level_index"), 1) << "level 1 was not won";
}

// The script goes to the menu and chooses team mode late; the pilot starts the
// game only after that, and flies it.
TEST_F(SimRun, PilotLeavesTheMenuToTheScript) {
  write_script("100 down ESC\n101 up ESC\n400 down ESC\n401 up ESC\n1500 down F4\n1501 up F4\n");
  ASSERT_EQ(run("--pilot --frames 12000 --input '" + script_path() + "'"), 3);
  EXPECT_EQ(state("player_count"), 2) << "the game started before the script chose team mode";
  EXPECT_GE(state("level_index"), 1) << "team level 1 was not won";
}

// The RMS of a WAV file's samples (16-bit, the data chunk after the header's chunks).
double wav_rms(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const size_t data = bytes.find("data");
  if (data == std::string::npos) return -1;
  double sum = 0;
  size_t n = 0;
  for (size_t i = data + 8; i + 1 < bytes.size(); i += 2, ++n) {
    const auto v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
    sum += static_cast<double>(v) * v;
  }
  return n ? std::sqrt(sum / static_cast<double>(n)) : -1;
}

// --wav is what a player hears: the card's sound (--wav-raw) lifted by the
// default gain at full volume, scaled by --volume, silent with --mute.
TEST_F(SimRun, TheWavFollowsTheVolumeOptions) {
  const double lift = std::pow(10.0, 18.0 / 20.0);
  const struct {
    std::string options;
    double gain;
  } cases[] = {{"", lift}, {"--volume 50", lift / 2}, {"--volume 0", 0}, {"--mute", 0}, {"--volume 80 --mute", 0}};
  const std::string raw = (dir_ / "raw.wav").string(), heard = (dir_ / "heard.wav").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    // The menu music plays by frame 2000.
    ASSERT_EQ(run("--pilot --frames 2000 --wav '" + heard + "' --wav-raw '" + raw + "' " + c.options), 3);
    const double card = wav_rms(raw);
    ASSERT_GT(card, 100);
    EXPECT_NEAR(wav_rms(heard), card * c.gain, card * 0.01 + 0.5);
  }
}

// A command line it cannot run ends with status 2 and says what is wrong.
TEST_F(SimRun, BadOptionsAreNamedAndEndWithStatusTwo) {
  write_script("10 down F1\n10 wobble F1\n");
  const struct {
    std::string options;
    std::string message;  // the first line on standard error
  } cases[] = {
      {"--frames x", "skyfare-sim: --frames needs a number from 0 up, not 'x'"},
      {"--frames -5", "skyfare-sim: --frames needs a number from 0 up, not '-5'"},
      {"--shot-every 0", "skyfare-sim: --shot-every needs a number from 1 up, not '0'"},
      {"--time 12:60:00", "skyfare-sim: --time needs a time of day HH:MM:SS, not '12:60:00'"},
      {"--time 12:00", "skyfare-sim: --time needs a time of day HH:MM:SS, not '12:00'"},
      {"--shot 5,x", "skyfare-sim: --shot needs frame numbers from 0 up, apart by commas, not '5,x'"},
      {"--frames", "skyfare-sim: --frames needs a value"},
      {"--bogus", "skyfare-sim: unknown option --bogus"},
      {"--volume 101", "skyfare-sim: --volume needs a number from 0 to 100, not '101'"},
      {"--input '" + (dir_ / "none.txt").string() + "'", "skyfare-sim: cannot read " + (dir_ / "none.txt").string()},
      {"--input '" + script_path() + "'", "skyfare-sim: " + script_path() + ": line 2: unknown command 'wobble'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    std::string err, out;
    EXPECT_EQ(run_alone(c.options, err, out), 2);
    EXPECT_EQ(err.substr(0, err.find('\n')), c.message);
    EXPECT_EQ(out, "");
  }
  std::string err, out;
  EXPECT_EQ(run_alone("--frames 1 --help", err, out), 0);
  EXPECT_EQ(out.rfind("usage: skyfare-sim [--frames N]", 0), 0u) << out;
  EXPECT_NE(out.find("  --pilot "), std::string::npos) << out;
  EXPECT_EQ(err, "");
}

}  // namespace
