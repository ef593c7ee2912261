#include "ui/change_channel.h"

#include <algorithm>

namespace takeoff::ui {

const char* ToolWindowClass(ToolWindow window) {
  switch (window) {
    case ToolWindow::About: return "TfmAbout";
    case ToolWindow::Variables: return "TfmVal";
    case ToolWindow::Symbols: return "TfmFhAndWj";
    case ToolWindow::Openings: return "TfmSetWin";
    case ToolWindow::QuotaBrowser: return "Tfmsearch";
    case ToolWindow::BatchQuota: return "TfmMultDe";
    case ToolWindow::Subtotal: return "TfmPrvNow";
    case ToolWindow::Settings: return "TfmSysSet";
    case ToolWindow::Print: return "TfmPrint";
    case ToolWindow::Preview: return "TfmReportPreview";
  }
  return "";
}

int ChangeChannel::Subscribe(Subscriber subscriber) {
  subscribers_.push_back({nextId_, std::move(subscriber)});
  return nextId_++;
}

void ChangeChannel::Unsubscribe(int id) {
  std::erase_if(subscribers_, [id](const Entry& e) { return e.Id == id; });
}

bool ChangeChannel::Empty() const { return subscribers_.empty(); }

void ChangeChannel::Publish(const Change& change) {
  // The ids as they stand now: a subscriber added meanwhile waits for the next event,
  // one removed meanwhile is skipped.
  std::vector<int> ids;
  ids.reserve(subscribers_.size());
  for (const Entry& e : subscribers_) ids.push_back(e.Id);
  for (int id : ids) {
    auto it = std::find_if(subscribers_.begin(), subscribers_.end(), [id](const Entry& e) { return e.Id == id; });
    if (it == subscribers_.end()) continue;
    const Subscriber fn = it->Fn;  // the entry may go while it runs
    fn(change);
  }
}

}  // namespace takeoff::ui
