// A closed-loop pilot: reads the game state every frame and presses the
// players' keys through the emulated keyboard, to fly passengers around.
// It only looks: video memory through the planes' direct view, never through
// the ports, so the running program finds its registers and latches as it left them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/game_state.h"

namespace pc {
class Machine;
class Vga;
}  // namespace pc

namespace pilot {

// A pixel of the level picture on the background page is solid (colour 128 or
// more), read straight from the planes; outside the play area none is.
bool background_solid(const pc::Vga& vga, int x, int y);

// One paid fare, as the pilot saw it.
struct Delivery {
  int64_t frame = 0;
  int player = 0;
  uint16_t kind = 0;
  int64_t boarded_frame = 0;
  uint16_t fare = 0;        // the cab's fare when the score rose
  uint8_t multiplier = 0;   // the multiplier at that moment
  uint32_t score_gain = 0;  // how much the score rose
};

struct Point {
  int x = 0, y = 0;
};

// A pilot made worse on purpose, to measure how hard a level is for a player.
struct Handicap {
  // Late reactions: it goes by the game as it was this many frames ago.
  int late_frames = 0;
  // Imprecise thrust: each press and each release of a thrust key (up, down,
  // left, right) comes 0 to this many frames after the pilot meant it, drawn
  // anew each time, so that every hold is up to this much too long or too short.
  int slop_frames = 0;
  // The draws follow this seed: the same seed, the same flight.
  uint32_t seed = 1;
};

// What the pilot knows to do beyond flying fares, each to be switched off to show
// that a level cannot be won without it.
struct Skills {
  bool stone_on_bird = true;        // drop the stone on the bird that hunts a cab
  bool stone_on_dino = true;        // stop the dino with the stone where the way runs through its breath
  bool stone_on_triopterus = true;  // stun the triopterus before landing where it walks
  bool fruit = true;                // knock fruit out of the tree and collect it when the tank will not last
};

class Pilot {
 public:
  Pilot() = default;
  explicit Pilot(const Handicap& handicap, const Skills& skills = {});

  // Call once per frame of the game (at its retrace) while a round may run.
  void on_frame(pc::Machine& m, int64_t frame);

  const std::vector<Delivery>& deliveries() const { return deliveries_; }
  // Frames in which a cab crashed (the round's fade-out began without the level done).
  int crashes() const { return crashes_; }
  // Set to stop flying (all keys released) from the next frame on.
  bool enabled = true;
  // On screens that wait for a key (anything but a round), a while after they came up,
  // press F1 and ENTER in turn, each released a few frames after its press: F1 starts
  // a game from the menu, ENTER ends the high score name, either ends a picture, a
  // scene or a level intro. A key held down is released even after this is cleared.
  bool leave_screens = false;
  // From where the player's cab is now, a way to land on the platform is found.
  // Needs the level picture of a round, so call it in a frame of play (it looks at
  // the machine the program runs on when no frame has mapped the picture yet).
  bool has_way(int player, int platform);

 private:
  struct Controls {
    bool up = false, down = false, left = false, right = false, fire = false;
    // From the two controllers' answers: -1 up or left, +1 down or right, 0 neither.
    void steer(int vertical, int side) {
      up = vertical < 0;
      down = vertical > 0;
      left = side < 0;
      right = side > 0;
    }
  };
  // Where a cab should be: a platform (or the water, for a swimmer), maybe a given
  // column on it, or staying landed.
  struct Goal {
    int platform = -1;  // or -2: float on the water
    int land_x = -1;    // centre column to land at, or -1 to choose one
    bool stay = false;  // a landed cab keeps standing
  };
  // Rows and columns of cab corners that the hunting bird will still sweep.
  struct Band {
    bool on = false;
    int top = 0, bottom = 0, left = 0, right = 0;
    bool holds(int x, int y) const { return on && y >= top && y <= bottom && x >= left && x <= right; }
  };
  struct Cab {
    bool flying = false;      // on the way to `target`
    int target = -1;          // platform index
    int land_x = 0;           // centre column to land at
    std::vector<Point> path;  // cab corners from here to above the landing place
    int replan_in = 0;        // frames until the path is planned again
    Controls held;            // keys down now
    uint16_t last_icon = 0;
    int64_t boarded_frame = 0;
    uint16_t last_fare = 0;
    int forced_x = -1;     // the goal's own landing column, if any
    bool band_on = false;  // the bird's band was seen at the last frame
    uint32_t no_way = 0;   // platforms the last plans found no way to, by bit
    Point still_at;        // where it has been flying in one place
    int still_frames = 0;  // since when
  };

  // A platform to go to: for a passenger, waiting or due in `wait` frames, or for fruit.
  struct Candidate {
    int platform, land_x, wait;
  };
  // Gives every cab its goal for this frame: passengers, fruit, the tree.
  void assign_goals();
  std::vector<Candidate> waiting_passengers() const;
  std::vector<Candidate> lying_fruit() const;
  // Where to land on the platform to take what lies at `column` (fruit, the stone), or -1.
  int reach_column(int platform, int column) const;
  // Where to land to take the lying stone, or no platform (-1) when no cab can.
  Goal stone_goal() const;
  // The goal of the cab that knocks fruit out of the tree: the fruit, the tree, or the stone.
  void harvest(int player, const std::vector<Candidate>& fruit, Goal& g);
  // Each swimmer that can be saved gets the nearest free cab.
  void send_to_swimmers(std::array<bool, sky::kPlayers>& free);
  // Free cabs and candidates, the soonest pairs first; one cab to a platform.
  void pair_up(const std::vector<Candidate>& candidates, std::array<bool, sky::kPlayers>& free);
  // A cab that would wait on a platform a triopterus walks waits on the nearest other.
  void wait_unguarded();
  // The tree with fruit left, the stone, and the cab that knocks fruit out of the tree.
  void find_tree_and_stone();
  // Fuel the routes still to run will burn, roughly: the cheapest of them that finish the level.
  int fuel_to_finish() const;
  // The tank will not last (or is nearly dry): fruit is worth fetching.
  bool short_of_fuel() const;
  // A cab to stun with the stone a triopterus on a platform where a passenger waits.
  void send_bomber();
  // The cab that keeps the stone for the bird while it is due, or an empty one that fetches it.
  void send_gunner();
  // The stone, dropped from the cab `delay` frames from now, hits the flying bird or
  // the breathing dino in creature slot `slot`.
  bool stone_hits(const sky::CabState& c, int slot, int delay) const;
  // A cab to stop with the stone the dino whose breath covers where a cab must land.
  void send_stopper();
  // The cab that stops the dino, over it with the stone: flies above it and lets go. False while not near.
  bool aim_at_dino(const sky::CabState& c, Controls& k) const;
  // The row of the cab's corner when it is there: landed on the platform, or floating for kWater.
  int target_row(int target) const;
  // A column (the cab's centre) near `near` where a cab can come down onto the water and float.
  int water_column(int near) const;
  // Frames for the cab to get to a platform and land there, roughly.
  int travel_frames(int player, int platform) const;
  // A triopterus walks the platform (and would charge a cab standing there).
  bool guarded(int platform) const;
  void update_bands();
  int landing_column(int platform, int player) const;
  // A way for the cab box through the level picture, over a grid of corners.
  void plan(int player, Cab& cab);
  void plan_with_margin(int player, Cab& cab);
  bool free_node(int i, int j) const;
  // The cab box at corner (x, y), grown by `margin`, is clear of solid pixels and standing passengers.
  bool open_at(int x, int y, int margin) const;
  // The keys for a round's frame: the stone dropped, the bird's band left, the cab
  // standing, taking off, or flying on to its target.
  Controls steer(int player, Cab& cab, const Goal& goal);
  bool drops_stone(int player, const sky::CabState& c) const;
  bool aim_stone(const sky::CabState& c, const Cab& cab, Controls& k) const;
  Point dodge(const sky::CabState& c, const Band& band) const;
  // Floating for a swimmer, or standing where the goal is (or while the bird is
  // out): the cab stays. True when it does.
  bool stays(int player, Cab& cab, const Goal& goal, const sky::CabState& c, bool bird_out, Controls& k) const;
  // The platform to fly to: the goal's, or else the one it had, or the nearest;
  // a new one (or a stone where the cab would land) gets a new landing column and plan.
  void head_for(int player, Cab& cab, const Goal& goal) const;
  // For a cab in flight: -1 up, +1 down or 0, and the corner's column (1/32 pixel) to go for.
  struct Aim {
    int vertical = 0;
    int x = 0;
  };
  // Straight down onto the target when it is right below, else along the path.
  Aim approach(int player, const Cab& cab, const sky::CabState& c, const Band& band) const;
  // No way found: on the water below, or holding the height.
  Aim hover(const sky::CabState& c) const;
  Aim follow_path(const Cab& cab, const sky::CabState& c) const;
  // Sends the key changes, thrust keys late by the handicap's slop while `sloppy`.
  void press(pc::Machine& m, int player, const Controls& want, int64_t frame, bool sloppy);
  // The state to go by this frame: the game's, or the copy of `late_frames` ago.
  void look(const sky::GameState& now);
  uint32_t draw();
  void watch_deliveries(int64_t frame);
  void leave_screen(pc::Machine& m, int64_t frame);
  // The level picture's solid pixels, as sums for box tests.
  void map_background(const pc::Vga& vga);
  bool clear(int x0, int x1, int top, int bottom) const;

  static constexpr int kGridStep = 4, kGridLeft = -16, kGridTop = -16, kGridColumns = 81, kGridRows = 48;
  int margin_ = 2;             // pixels kept from solid ones in the current plan
  int grid_left_ = kGridLeft;  // the first column's corner x in the current plan
  std::vector<int> search_from_, search_queue_;
  struct Figure {
    int left = 0, right = 0, bottom = 0;  // hot columns it stands on or walks over, its bottom row
  };
  std::vector<Figure> figures_;  // passengers standing on platforms
  static constexpr int kMapLeft = -16, kMapTop = -20, kMapWidth = 352, kMapHeight = 232;
  std::vector<int> solid_sum_;

  std::array<Cab, sky::kPlayers> cabs_{};
  std::array<Goal, sky::kPlayers> goals_{};
  std::array<Band, sky::kPlayers> bands_{};
  const Band* band_ = nullptr;   // the band of the cab being planned for
  int harvester_ = -1;           // the cab that knocks fruit out of the tree
  int tree_ = -1;                // creature slot of a tree with fruit left, or -1
  int stone_ = -1;               // cargo slot of a stone still in play, or -1
  int next_fruit_value_ = 0;     // fuel in the tree's next fruit
  int fuel_needed_ = 0;          // this frame's fuel_to_finish()
  int burnt_ = 0;                // fuel spent on fares in this round since the first was paid
  size_t round_deliveries_ = 0;  // deliveries before this round
  int bird_ = -1;                // creature slot of the bird, or -1
  int gunner_ = -1;              // the cab that keeps the stone for the bird
  int dino_ = -1;                // creature slot of a breathing dino, or -1
  int stopper_ = -1;             // the cab that stops the dino with the stone
  int stop_for_ = -1;            // the platform in the breath it is bound for
  int bomber_ = -1;              // the cab that stuns a triopterus with the stone
  int walker_ = -1;              // creature slot of that triopterus
  std::vector<Delivery> deliveries_;
  uint32_t last_score_ = 0;
  uint8_t last_multiplier_ = 0;
  int16_t last_fade_ = 0;
  int16_t last_fuel_ = 0;
  int crashes_ = 0;
  bool started_ = false;
  bool in_round_ = false;
  int64_t idle_frames_ = 0;
  Handicap handicap_;
  Skills skills_;
  std::vector<sky::GameState> history_;  // the last late_frames + 1 states, oldest at `history_at_`
  size_t history_at_ = 0;
  uint32_t random_ = 1;
  struct Pending {
    bool on = false;  // a change of the key is on its way, due at `due`
    int64_t due = 0;
  };
  std::array<std::array<Pending, 4>, sky::kPlayers> pending_{};
  int screen_key_ = -1;  // the key held down on a waiting screen, or -1
  int next_screen_key_ = 0;
  int64_t release_at_ = 0;  // the frame it goes up
};

}  // namespace pilot
