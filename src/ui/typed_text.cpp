/*
 * Helpers that limit typed text to a field's byte width and build the messages that tell the user
 * about a cut or an unsupported character.
 */
#include "ui/typed_text.h"

#include <cstdio>

#include "data/table.h"
#include "text/gbk.h"

namespace takeoff::ui {

using text::Gbk;

std::size_t FieldByteLimit(const data::Table& t, std::string_view field) {
  const int f = t.FieldIndex(field);
  if (f < 0) return 0;
  const data::FieldDef& def = t.FieldDefs()[static_cast<std::size_t>(f)];
  if (def.Type != data::FieldType::Text || def.Calculated) return 0;
  // WriteLimit, when set, takes precedence over the field's Size.
  return static_cast<std::size_t>(def.WriteLimit > 0 ? def.WriteLimit : def.Size);
}

std::string CutToLimit(std::string_view text, std::size_t limit) {
  // Text within the limit is copied as it is, without calling CutToBytes.
  if (limit == 0 || text.size() <= limit) return std::string(text);
  return text::CutToBytes(text, limit);
}

std::string TooLongMessage(std::size_t limit) {
  return Gbk("输入的内容超长，此处最多只能保存") + std::to_string(limit) +
         Gbk("个字节（每个汉字占2个字节），超出的部分已被截去！");
}

std::string OutsideCodePageMessage(char32_t character) {
  char code[16];
  // At least four uppercase hex digits, e.g. 0x4E2D gives "U+4E2D" and 0x1F600 gives "U+1F600".
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  return Gbk("输入的文字中有简体中文字符集（GBK）以外的字符 ") + code +
         Gbk("，无法保存，原来的内容保持不变！");
}

}  // namespace takeoff::ui
