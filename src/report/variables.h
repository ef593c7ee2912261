#pragma once
// Report variables: names in brackets in a layout's texts, replaced by their values.
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace takeoff::report {

// The caller's variables (code page 936 texts): Prgname, path, RecCont, Date, Time …
using Variables = std::map<std::string, std::string, std::less<>>;

// The value of a variable name, nothing for a name it does not know.
using VariableLookup = std::function<std::optional<std::string>(std::string_view name)>;

// `text` with every [name] that `lookup` knows replaced by its value; an unknown
// name keeps its brackets. Values are not searched again. A '[' that is the second
// byte of a double-byte character starts nothing.
std::string Substitute(std::string_view text, const VariableLookup& lookup);

// Date and Time of a moment as the reports print them: "2024-03-01" and "14:05:09".
void AddDateAndTime(Variables& vars, const std::tm& when);

}  // namespace takeoff::report
