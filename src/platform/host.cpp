/*
 * Supplies the fixed message-box captions and the progress-window caption in code page 936. Each
 * text is converted once into a function-local static, so the returned references stay valid until
 * the program ends.
 */
#include "platform/host.h"

#include "text/gbk.h"

namespace takeoff::platform {

const std::string& CaptionText(MsgCaption caption) {
  static const std::string tip = text::Gbk("提示");
  static const std::string tipInfo = text::Gbk("提示信息");
  static const std::string warning = text::Gbk("警告");
  static const std::string errorTip = text::Gbk("错误提示");
  static const std::string title = text::Gbk("禾木工程量计算器");
  static const std::string overwrite = text::Gbk("数据覆盖提示");
  static const std::string useExcel = text::Gbk("使用Microsoft Excel");
  switch (caption) {
    case MsgCaption::Tip: return tip;
    case MsgCaption::TipInfo: return tipInfo;
    case MsgCaption::Warning: return warning;
    case MsgCaption::ErrorTip: return errorTip;
    case MsgCaption::Overwrite: return overwrite;
    case MsgCaption::UseExcel: return useExcel;
    // AppTitle, and any value not listed above, gets the program title.
    case MsgCaption::AppTitle: break;
  }
  return title;
}

const std::string& ProgressCaption() {
  static const std::string caption = text::Gbk("正在处理数据中，请稍候......");
  return caption;
}

}  // namespace takeoff::platform
