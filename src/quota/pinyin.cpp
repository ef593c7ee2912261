/*
 * Maps a character code, given as its two bytes with the high byte first, to an upper-case letter
 * through a fixed table of inclusive code ranges; one code is handled ahead of the table.
 */
#include "quota/pinyin.h"

namespace takeoff::quota {
namespace {

struct Range {
  unsigned From, To;
  char Letter;
};

constexpr Range kRanges[] = {
    {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB4ED, 'C'}, {0xB4EE, 0xB6E9, 'D'},
    {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'}, {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'},
    {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'}, {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'},
    {0xC4C3, 0xC5B5, 'N'}, {0xC5B6, 0xC5BD, 'O'}, {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'},
    {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'}, {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'},
    {0xCEF4, 0xD188, 'X'}, {0xD1B9, 0xD4D0, 'Y'}, {0xD4D1, 0xD7F9, 'Z'},
};

constexpr unsigned kTong = 0xEDC5;  // 砼, concrete

}  // namespace

// The bytes form one number, so hi 0x12 and lo 0x34 give 0x1234, which lies in no range and yields
// 0. kTong is tested first because it lies above every range.
char PinyinInitial(unsigned char hi, unsigned char lo) {
  const unsigned v = static_cast<unsigned>(hi) << 8 | lo;
  if (v == kTong) return 'T';
  for (const Range& r : kRanges)
    if (v >= r.From && v <= r.To) return r.Letter;
  return 0;
}

}  // namespace takeoff::quota
