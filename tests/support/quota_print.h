#pragma once
// Quota entries in failure messages, with their texts readable.
#include <ostream>

#include "quota/quota_file.h"
#include "text/gbk.h"

namespace takeoff::quota {

inline void PrintTo(const QuotaEntry& e, std::ostream* os) {
  *os << "{" << e.parent << ", " << e.id << ", " << text::Cp936ToUtf8Lossy(e.deNumber) << ", "
      << text::Cp936ToUtf8Lossy(e.fxname) << ", " << text::Cp936ToUtf8Lossy(e.danw) << ", " << e.danj << "}";
}

}  // namespace takeoff::quota
