// SDL host: a window that shows the scanned-out picture, the keyboard and game
// controllers as the PC's keyboard and game port, the audio device as the
// clock of the interval timer, and machine time paced to wall time.
//
// Everything but the audio callback runs on the main thread, inside the
// machine's poll points. SDL types stay inside src/host/sdl/.
//
// Keys of the host's own, which the program never sees: Alt+Enter and F11
// toggle fullscreen, F12 saves the picture as a PNG (see screenshot.h), F8
// mutes and unmutes, F9 and F10 turn the volume down and up. What they did
// shows for a few seconds in the window's title.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/common/output_gain.h"
#include "host/sdl/settings.h"
#include "pc/machine.h"

namespace host {

struct SdlOptions {
  // While the window has lost the keyboard focus or is minimised, machine
  // time stands still: no retraces, the timer and the sound card wait, and
  // the program goes on where it was when the window comes back.
  bool pause_unfocused = true;
  // Open an audio device (then the sound card plays and the timer runs on
  // the audio clock); without one the machine has no card.
  bool audio = true;
  // Machine time kept to wall time; without, the machine runs as fast as
  // the program goes (tests that drive it frame by frame).
  bool paced = true;
  // Called on the main thread at every retrace, after the picture is shown,
  // with the machine and the retrace's number: for a pilot that flies the
  // cabs through the keyboard while the player watches.
  std::function<void(pc::Machine&, int64_t)> on_frame;
  // The window, picture and sound settings to start with.
  Settings settings;
  // Called on the main thread when the player changed a setting (a key, or
  // the window's size), with all of them as they are now; answers "" or a
  // problem to show the player (the settings could not be saved).
  std::function<std::string(Setting, const Settings&)> on_setting_changed;
};

class SdlHost : public pc::HostHooks {
 public:
  explicit SdlHost(SdlOptions options = {});
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Opens the window (needed) and the audio device and controllers (optional).
  // False when there is no window; error() says why.
  bool open();
  const std::string& error() const;
  // True when an audio device opened: its thread then drives the interval
  // timer and plays the sound card, which renders at audio_rate().
  bool has_audio() const;
  uint32_t audio_rate() const;

  // Before the program starts, on the main thread: sets the sticks of the
  // controllers already plugged in, starts the audio thread and the clock.
  void attach(pc::Machine& m);
  // Takes the audio thread off the machine; call before the machine goes away.
  void detach(pc::Machine& m);

  // The settings as they are now, and the window's title (which carries a
  // note for a few seconds after a host key).
  const Settings& settings() const;
  std::string title() const;
  // What the audio thread applies to the sound card's samples.
  const OutputGain& gain() const;

  void on_retrace(pc::Machine& m, int64_t frame) override;
  void on_poll(pc::Machine& m) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
