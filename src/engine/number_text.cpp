/*
 * Turns a double into the text form used throughout the system, and keeps a small per-thread cache
 * of those texts.
 */
#include "engine/number_text.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace takeoff::engine {

std::string FormatNumberText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  // Round to 15 significant digits: "d.ddddddddddddddE+xx".
  char buf[40];
  // 1234.5 prints as "1.23450000000000E+03": the digits trim to "12345", the exponent read from
  // buf[17] is 3, and the result is "1234.5".
  std::snprintf(buf, sizeof buf, "%.14E", std::fabs(value));
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, 14);
  int exponent = std::atoi(buf + 17);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = value < 0 ? "-" : "";
  if (exponent < -4 || exponent >= 15) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent);
  } else if (exponent >= 0) {
    std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits + std::string(whole - digits.size(), '0');
    } else {
      out += digits.substr(0, whole) + "." + digits.substr(whole);
    }
  } else {
    // 0.001 has exponent -3: two zeros follow "0.", then the digit.
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  return out;
}

const std::string& CachedNumberText(double value) {
  struct Slot {
    std::uint64_t Bits = 0;
    bool Used = false;
    std::string Text;
  };
  thread_local std::array<Slot, 64> slots;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Each of the 64 slots is picked by a hash of the bits; a value landing in a used slot replaces
  // its text, so a returned reference changes with later calls on this thread.
  Slot& s = slots[(bits ^ (bits >> 21) ^ (bits >> 43)) & 63];
  if (!s.Used || s.Bits != bits) {
    s.Text = FormatNumberText(value);
    s.Bits = bits;
    s.Used = true;
  }
  return s.Text;
}

}  // namespace takeoff::engine
