#pragma once
// The host of a headless session: answers come from queues filled by the script,
// and every request is written as one JSON line as it happens. A request that
// finds no answer of its kind stops the script.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/answer_queue_host.h"

namespace takeoff::cli {

// A host request without a queued answer. Deliberately no std::exception, so that
// no handler on the way mistakes it for a failure of the program and swallows it.
struct UnansweredRequest {
  std::string Kind;  // "question", "input", "node", "file"
  std::string Text;  // UTF-8
};

class SessionHost : public platform::AnswerQueueHost {
public:
  platform::MsgAnswer MessageBox(const std::string& text, platform::MsgCaption caption, platform::MsgIcon icon,
                                 platform::MsgButtons buttons) override;
  bool InputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
  std::optional<platform::AddNodeChoice> AddNodeDialog(const std::string& caption, const std::string& prompt,
                                                       const std::string& defaultName,
                                                       std::vector<std::string>& history,
                                                       std::int64_t count) override;
  bool OpenFileDialog(const std::string& filter, std::string& path) override;
  bool SaveFileDialog(const std::string& filter, const std::string& defaultName, std::string& path) override;
  void ShowProgress(int percent) override;
  void CloseProgress() override;

protected:
  [[noreturn]] void Unanswered(Request request, const std::string& text) override;

private:
  // Prints the file dialog just recorded with its answer.
  void PrintFileDialog(bool chosen, const std::string& path) const;
};

}  // namespace takeoff::cli
