#pragma once
// One line of a session script being carried out: its arguments read as the actions
// need them, and the failures that stop the script.
#include <optional>
#include <string>
#include <vector>

#include "cli/session_script.h"
#include "text/gbk.h"

namespace takeoff::cli {

class ScriptCall {
protected:
  [[noreturn]] void Fail(const std::string& what) const { throw ScriptError(line_->Number, what); }

  const std::vector<ScriptArg>& Args() const { return line_->Args; }

  void Arity(std::size_t min, std::size_t max) const {
    const std::size_t n = Args().size() - 1;
    if (n < min || n > max) Fail(Args().front().Text + ": wrong number of arguments");
  }

  // Argument i in code page 936.
  std::string Gbk(std::size_t i) const {
    try {
      return text::Utf8ToCp936(Args()[i].Text);
    } catch (const text::ConversionError&) {
      Fail("'" + Args()[i].Text + "' holds a character outside code page 936");
    }
  }

  std::int64_t Number(std::size_t i) const {
    const std::string& s = Args()[i].Text;
    std::size_t used = 0;
    long long v = 0;
    try {
      v = std::stoll(s, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used == 0 || used != s.size()) Fail("'" + s + "' is no whole number");
    return v;
  }

  // An argument, or nothing for an unquoted "cancel".
  std::optional<std::string> Optional(std::size_t i) const {
    Arity(1, 1);
    if (!Args()[i].Quoted && Args()[i].Text == "cancel") return std::nullopt;
    return Gbk(i);
  }

  const ScriptLine* line_ = nullptr;
};

}  // namespace takeoff::cli
