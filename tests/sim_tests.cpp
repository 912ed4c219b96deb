// The skyfare-sim binary as people run it: a bare --pilot run watches the game
// from power-on, and the pilot leaves the screens to a script while it has more to say.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

}  // namespace
