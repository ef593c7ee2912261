#pragma once
// The pinyin initial of a Chinese character, for the quota quick search.

namespace takeoff::quota {

// The upper-case initial of the first-level GB 2312 character `hi lo` (that level is
// ordered by pinyin), 'T' for 砼, and 0 for every other value.
char PinyinInitial(unsigned char hi, unsigned char lo);

}  // namespace takeoff::quota
