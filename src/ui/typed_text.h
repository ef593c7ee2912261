#pragma once
// Text the user typed or pasted, checked against the field it goes to: cut to the
// field's width (never in the middle of a character), and the messages that tell
// the user about a cut or about a character the code page cannot hold.
#include <cstddef>
#include <string>
#include <string_view>

namespace takeoff::data { class Table; }

namespace takeoff::ui {

// The most bytes field `field` of `t` keeps; 0 when it keeps any length (not a text
// field, or no such field).
std::size_t FieldByteLimit(const data::Table& t, std::string_view field);

// `text` cut to `limit` bytes without splitting a double-byte character (0: as it is).
std::string CutToLimit(std::string_view text, std::size_t limit);

// "输入的内容超长……": the text was longer than `limit` bytes and was cut.
std::string TooLongMessage(std::size_t limit);
// The typed text holds `character` (a Unicode value), which code page 936 lacks.
std::string OutsideCodePageMessage(char32_t character);

}  // namespace takeoff::ui
