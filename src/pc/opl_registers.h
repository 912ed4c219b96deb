// FM sound card (OPL2) ports, registers and bits, shared by the emulated chip
// and the driver.
#pragma once

#include <cstdint>

namespace pc::opl {

// Written: the register index; read: the status.
inline constexpr uint16_t kIndexPort = 0x388;
inline constexpr uint16_t kDataPort = 0x389;

// Status:
//   7    6    5    4..0
//  [IRQ][T1 ][T2 ][    ]
inline constexpr uint8_t kStatusIrq = 0x80;
inline constexpr uint8_t kStatusTimer1 = 0x40;
inline constexpr uint8_t kStatusTimer2 = 0x20;
inline constexpr uint8_t kStatusFlags = kStatusIrq | kStatusTimer1 | kStatusTimer2;

// 0x01, test:
//   7..6   5    4..0
//  [    ][WSE][    ]
// WSE: waveform select enable; without it every operator plays a sine.
inline constexpr uint8_t kTest = 0x01;
inline constexpr uint8_t kWaveformSelectEnable = 0x20;
// Timer presets: timer 1 counts 80 microsecond steps, timer 2 320, from the
// preset up to 256.
inline constexpr uint8_t kTimer1 = 0x02;
inline constexpr uint8_t kTimer2 = 0x03;
// 0x04, timer control:
//   7    6    5    4..2   1    0
//  [RST][MT1][MT2][    ][ST2][ST1]
// RST: reset the flags (the other bits of that write do nothing);
// MT1, MT2: mask a timer's flag from the IRQ bit; ST1, ST2: start a timer.
inline constexpr uint8_t kTimerControl = 0x04;
inline constexpr uint8_t kResetFlags = 0x80;
inline constexpr uint8_t kMaskTimer1 = 0x40;
inline constexpr uint8_t kMaskTimer2 = 0x20;
inline constexpr uint8_t kStartTimer2 = 0x02;
inline constexpr uint8_t kStartTimer1 = 0x01;

// Operator registers: base + operator offset.
// 0x20:  [AM][VIB][EGT][KSR][ multiple ]
inline constexpr uint8_t kCharacteristic = 0x20;
// 0x40:  [ KSL ][ total level (attenuation) ]
//         7..6    5..0
inline constexpr uint8_t kLevel = 0x40;
inline constexpr uint8_t kKeyScaleMask = 0xC0;
inline constexpr uint8_t kTotalLevelMask = 0x3F;
inline constexpr uint8_t kSilent = 0x3F;
// 0x60:  [ attack ][ decay ]; 0x80: [ sustain ][ release ]
inline constexpr uint8_t kAttackDecay = 0x60;
inline constexpr uint8_t kSustainRelease = 0x80;
// 0xE0:  waveform, bits 1..0.
inline constexpr uint8_t kWaveform = 0xE0;
inline constexpr uint8_t kWaveformMask = 0x03;
inline constexpr uint8_t kLastWaveform = 0xF5;

// Channel registers: base + channel.
// 0xA0: frequency number, bits 7..0.
inline constexpr uint8_t kFrequencyLow = 0xA0;
// 0xB0:
//   7..6   5     4..2    1..0
//  [    ][KON][ block ][ F-num 9..8 ]
inline constexpr uint8_t kKeyOnBlock = 0xB0;
inline constexpr uint8_t kKeyOn = 0x20;
// 0xC0:  [    ][ feedback ][CNT]; CNT set: both operators sound.
//         7..4    3..1      0
inline constexpr uint8_t kFeedbackConnection = 0xC0;
inline constexpr uint8_t kAdditive = 0x01;

inline constexpr int kChannels = 9;
// Each channel's first operator (the modulator); the second (the carrier)
// is 3 further on.
inline constexpr uint8_t kModulatorOffset[kChannels] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
inline constexpr uint8_t kCarrier = 3;

// Operator offsets that exist (0x00-0x15 without 0x06, 0x07, 0x0E, 0x0F).
constexpr bool is_operator(uint8_t offset) { return offset <= 0x15 && (offset & 7) < 6; }

}  // namespace pc::opl
