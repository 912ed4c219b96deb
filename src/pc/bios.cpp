/*
 * Provides the machine's BIOS services as native routines on interrupt vectors, with most of their
 * state in the BIOS data area, where programs can read and change it. power_on sets up vectors,
 * keyboard ring and tick count and has to come before any service. The interrupt side, timer_tick
 * and keyboard_irq, writes the ticks and the ring; keyboard_service and time_service hand them to
 * the program.
 */
#include "pc/bios.h"

#include <cctype>

#include "pc/keyboard_registers.h"
#include "pc/pit_registers.h"

namespace pc {

namespace {
// Unshifted and shifted characters of set-1 press codes 0x00 to 0x39 (US layout).
constexpr char kPlain[] =
    "\0\x1b"
    "1234567890-=\b\t"
    "qwertyuiop[]\r\0"
    "asdfghjkl;'`\0\\"
    "zxcvbnm,./\0*\0 ";
// Matches kPlain index for index. The literals are split after the escape character because the
// digits that follow in kPlain would otherwise be read as part of its hex code.
constexpr char kShifted[] =
    "\0\x1b"
    "!@#$%^&*()_+\b\t"
    "QWERTYUIOP{}\r\0"
    "ASDFGHJKL:\"~\0|"
    "ZXCVBNM<>?\0*\0 ";
// Zero entries stand for keys without a character; the extra 1 is the terminator.
static_assert(sizeof(kPlain) == 0x3A + 1);
static_assert(sizeof(kShifted) == 0x3A + 1);

constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08, kCapsLock = 0x40;
}  // namespace

Bios::Bios(Machine& m) : m_(m) {}

uint8_t Bios::ascii_for(uint8_t scan, bool shift, bool caps) {
  if (scan >= 0x3A) return 0;
  char c = shift ? kShifted[scan] : kPlain[scan];
  // Caps Lock reverses Shift for letters only: with both, code 0x1E gives 'a' while 0x02 still
  // gives '!'.
  if (caps && std::isalpha(static_cast<unsigned char>(c))) {
    c = static_cast<char>(shift ? std::tolower(static_cast<unsigned char>(c))
                                : std::toupper(static_cast<unsigned char>(c)));
  }
  return static_cast<uint8_t>(c);
}

void Bios::power_on(int time_of_day_seconds) {
  // Default handlers: every vector points at an empty routine first.
  const FarPtr iret = m_.install_code([](Regs&) {});
  for (int v = 0; v < 256; ++v) m_.set_vector(static_cast<uint8_t>(v), iret);
  // The real handlers have to follow the loop, which overwrites all 256 vectors.
  m_.set_vector(pic::kTimerVector, m_.install_code([this](Regs& r) { timer_tick(r); }));
  m_.set_vector(pic::kKeyboardVector, m_.install_code([this](Regs& r) { keyboard_irq(r); }));
  m_.set_vector(kVideoServiceVector, m_.install_code([this](Regs& r) { video_service(r); }));
  m_.set_vector(kKeyboardServiceVector, m_.install_code([this](Regs& r) { keyboard_service(r); }));
  m_.set_vector(kTimeServiceVector, m_.install_code([this](Regs& r) { time_service(r); }));

  m_.poke16(bda::kSegment, bda::kBufferHead, bda::kBufferStart);
  m_.poke16(bda::kSegment, bda::kBufferTail, bda::kBufferStart);
  m_.poke16(bda::kSegment, 0x80, bda::kBufferStart);
  m_.poke16(bda::kSegment, 0x82, bda::kBufferEnd);
  m_.poke(bda::kSegment, bda::kVideoMode, 0x03);
  // Smallest tick count whose DOS time reads back as the given second.
  const int64_t secs = ((time_of_day_seconds % 86400) + 86400) % 86400;
  // Brings any input into one day, so -1 becomes 86399, then rounds the ticks up; rounding down
  // could read back as the second before.
  const uint32_t ticks = static_cast<uint32_t>((secs * kTimerHz + pit::kFullCount - 1) / pit::kFullCount);
  m_.poke16(bda::kSegment, bda::kTicks, static_cast<uint16_t>(ticks));
  m_.poke16(bda::kSegment, bda::kTicks + 2, static_cast<uint16_t>(ticks >> 16));
}

void Bios::timer_tick(Regs&) {
  uint32_t ticks =
      m_.peek16(bda::kSegment, bda::kTicks) | static_cast<uint32_t>(m_.peek16(bda::kSegment, bda::kTicks + 2)) << 16;
  // The count restarts at midnight, and the flag keeps the day change until time_service reports
  // it.
  if (++ticks >= kTicksPerDay) {
    ticks = 0;
    m_.poke(bda::kSegment, bda::kMidnight, 1);
  }
  m_.poke16(bda::kSegment, bda::kTicks, static_cast<uint16_t>(ticks));
  m_.poke16(bda::kSegment, bda::kTicks + 2, static_cast<uint16_t>(ticks >> 16));
  m_.out(pic::kCommandPort, pic::kEndOfInterrupt);
}

bool Bios::buffer_push(uint16_t word) {
  const uint16_t tail = m_.peek16(bda::kSegment, bda::kBufferTail);
  uint16_t next = static_cast<uint16_t>(tail + 2);
  if (next >= bda::kBufferEnd) next = bda::kBufferStart;
  // One slot stays unused, because a completely filled ring would have head equal to tail and look
  // empty. A keystroke that finds the ring full is dropped.
  if (next == m_.peek16(bda::kSegment, bda::kBufferHead)) return false;  // full
  m_.poke16(bda::kSegment, tail, word);
  m_.poke16(bda::kSegment, bda::kBufferTail, next);
  return true;
}

// Each byte of a key arrives in its own interrupt, so e0_prefix_ and e1_bytes_left_ carry the
// sequence between calls. Modifier keys change only the flags; other presses go into the ring as
// scan code in the high byte and character in the low byte, and other releases store nothing.
void Bios::keyboard_irq(Regs&) {
  const uint8_t b = m_.in(kbc::kDataPort);
  uint8_t flags = m_.peek(bda::kSegment, bda::kShiftFlags);
  if (e1_bytes_left_ > 0) {
    --e1_bytes_left_;  // the Pause sequence gives no keystroke here
  } else if (b == 0xE1) {
    // Pause sends six bytes, E1 1D 45 E1 9D C5. Skipping the remaining five keeps 1D from being
    // taken for Ctrl.
    e1_bytes_left_ = 5;
  } else if (b == 0xE0) {
    e0_prefix_ = true;
  } else {
    const bool extended = e0_prefix_;
    e0_prefix_ = false;
    const bool release = (b & 0x80) != 0;
    const uint8_t code = b & 0x7F;
    auto set = [&](uint8_t bit, bool on) { flags = static_cast<uint8_t>(on ? (flags | bit) : (flags & ~bit)); };
    if (code == 0x2A && !extended) {
      set(kLeftShift, !release);
    } else if (code == 0x36) {
      set(kRightShift, !release);
    } else if (code == 0x1D) {
      set(kCtrl, !release);
    } else if (code == 0x38) {
      set(kAlt, !release);
    } else if (code == 0x3A) {
      if (!release) flags ^= kCapsLock;
    } else if (!release && !(code == 0x2A && extended)) {
      const bool shift = (flags & (kLeftShift | kRightShift)) != 0;
      uint8_t ascii = 0;
      if (extended) {
        ascii = (code == 0x1C) ? 13 : (code == 0x35 ? '/' : 0);
      } else if ((flags & kCtrl) && code < 0x3A && std::isalpha(static_cast<unsigned char>(kPlain[code]))) {
        // Ctrl+C, code 0x2E, gives 3 and is stored as 0x2E03. This test precedes the Alt test, so
        // Ctrl wins for letters when both are held.
        ascii = static_cast<uint8_t>(kPlain[code] - 'a' + 1);
      } else if (!(flags & kAlt)) {
        ascii = ascii_for(code, shift, (flags & kCapsLock) != 0);
      }
      buffer_push(static_cast<uint16_t>(code << 8 | ascii));
    }
  }
  m_.poke(bda::kSegment, bda::kShiftFlags, flags);
  m_.out(pic::kCommandPort, pic::kEndOfInterrupt);
}

void Bios::video_service(Regs& r) {
  switch (r.ah()) {
    case 0x00: {
      const uint8_t mode = r.al() & 0x7F;
      const bool keep = (r.al() & 0x80) != 0;
      if (mode == 0x13) {
        m_.vga_.set_mode_13h(keep);
      } else {
        m_.vga_.set_blank_mode();
      }
      // Stored with bit 7 intact: a request for 0x93 sets mode 0x13, keeps video memory and later
      // reads back as 0x93.
      m_.poke(bda::kSegment, bda::kVideoMode, r.al());
      break;
    }
    case 0x0F: {
      // Bit 7 only tells that the mode set kept video memory.
      const uint8_t mode = m_.peek(bda::kSegment, bda::kVideoMode);
      r.set_al(mode);
      r.set_ah((mode & 0x7F) == 0x13 ? 40 : 80);
      // BH, the active page, is reported as 0 while BL is preserved.
      r.bx = static_cast<uint16_t>(r.bx & 0x00FF);
      break;
    }
    default:
      break;
  }
}

void Bios::keyboard_service(Regs& r) {
  const uint8_t fn = r.ah() & 0xEF;  // the extended functions 0x10 to 0x12 act alike
  if (fn == 0x02) {
    r.set_al(m_.peek(bda::kSegment, bda::kShiftFlags));
    return;
  }
  if (fn != 0x00 && fn != 0x01) return;
  // Lets pending machine work run first, so a program that only checks for keys in a loop can
  // still see new ones.
  m_.poll_point();
  for (;;) {
    const uint16_t head = m_.peek16(bda::kSegment, bda::kBufferHead);
    const uint16_t tail = m_.peek16(bda::kSegment, bda::kBufferTail);
    if (head != tail) {
      r.ax = m_.peek16(bda::kSegment, head);
      r.zero = false;
      // Function 0x00 takes the keystroke out of the ring; 0x01 only looks and leaves it for the
      // next read.
      if (fn == 0x00) {
        uint16_t next = static_cast<uint16_t>(head + 2);
        if (next >= bda::kBufferEnd) next = bda::kBufferStart;
        m_.poke16(bda::kSegment, bda::kBufferHead, next);
      }
      return;
    }
    if (fn == 0x01) {
      r.zero = true;
      return;
    }
    // A blocking read waits here until an interrupt fills the ring. keyboard_irq does that, but
    // the program's key_interrupt_handler does not, so this read needs the BIOS handler on the
    // vector.
    m_.idle();
  }
}

void Bios::time_service(Regs& r) {
  if (r.ah() == 0x00) {
    r.dx = m_.peek16(bda::kSegment, bda::kTicks);
    r.cx = m_.peek16(bda::kSegment, bda::kTicks + 2);
    r.set_al(m_.peek(bda::kSegment, bda::kMidnight));
    // Reading clears the flag, so a passed midnight is reported to one caller only.
    m_.poke(bda::kSegment, bda::kMidnight, 0);
  }
}

}  // namespace pc
