#pragma once
// The quota quick search: quota items whose code, or whose name by the pinyin
// initials of its characters, begins with what the user typed.
#include <string>
#include <string_view>
#include <vector>

#include "quota/quota_file.h"

namespace takeoff::data { class Table; }

namespace takeoff::quota {

// Whether `pattern` matches the start of `code` or, independently, of `name`. A
// Latin pattern character matches the same byte (letter case ignored) or the pinyin
// initial of a Chinese character; "?" stands for any one character, and after a
// Chinese character a Latin one continues a match only through "?".
bool QuickMatch(std::string_view code, std::string_view name, std::string_view pattern);

// The line of an item: code/name[price元/unit].
std::string QuotaLine(std::string_view code, std::string_view name, double price, std::string_view unit);

// The lines of the matching items of the quota table, in its order; chapters (a code
// beginning with "*") are never listed.
std::vector<std::string> QuotaQuickLines(const data::Table& table, std::string_view pattern);
// The same over entries.
std::vector<std::string> QuotaQuickLines(const std::vector<QuotaEntry>& entries, std::string_view pattern);
// The lines joined by CR, as the pick list takes them.
std::string QuotaQuickList(const data::Table& table, std::string_view pattern);

}  // namespace takeoff::quota
