/*
 * Writes each request the program makes of its host as one JSON line, after the AnswerQueueHost
 * base has taken the answer from the queues the script fills. Each override calls the base first.
 * Except for MessageBox and the progress calls, it then reads the call the base has just recorded
 * through Inputs, AddNodes or FileDialogs back(), so the line shows both what was asked and what
 * was answered. A request with no answer of its kind reaches Unanswered, which throws
 * UnansweredRequest; RunSession turns that into exit code 3.
 */
#include "cli/session_host.h"

#include "cli/cli_json.h"

namespace takeoff::cli {
namespace {

using platform::MsgAnswer;

// MsgIcon::None, like any value outside the four cases, is written as "none".
const char* IconName(platform::MsgIcon icon) {
  switch (icon) {
    case platform::MsgIcon::Information: return "information";
    case platform::MsgIcon::Warning: return "warning";
    case platform::MsgIcon::Question: return "question";
    case platform::MsgIcon::Error: return "error";
    case platform::MsgIcon::None: break;
  }
  return "none";
}

const char* AnswerName(MsgAnswer a) {
  switch (a) {
    case MsgAnswer::Ok: return "ok";
    case MsgAnswer::Cancel: return "cancel";
    case MsgAnswer::Yes: return "yes";
    case MsgAnswer::No: return "no";
  }
  return "ok";
}

// FileDialog, and any other value, is written as "file".
const char* RequestName(platform::AnswerQueueHost::Request request) {
  using Request = platform::AnswerQueueHost::Request;
  switch (request) {
    case Request::Question: return "question";
    case Request::Input: return "input";
    case Request::AddNode: return "node";
    case Request::FileDialog: break;
  }
  return "file";
}

Json HostLine(const char* kind) { return Json{{"host", kind}}; }

}  // namespace

MsgAnswer SessionHost::MessageBox(const std::string& text, platform::MsgCaption caption, platform::MsgIcon icon,
                                  platform::MsgButtons buttons) {
  const MsgAnswer a = AnswerQueueHost::MessageBox(text, caption, icon, buttons);
  // Any button set other than Ok counts as a question, and only a question's line carries the
  // answer.
  const bool question = buttons != platform::MsgButtons::Ok;
  Json j = HostLine(question ? "question" : "message");
  j["caption"] = Utf8(platform::CaptionText(caption));
  j["icon"] = IconName(icon);
  j["text"] = Utf8(text);
  if (question) j["answer"] = AnswerName(a);
  PrintJson(j);
  return a;
}

bool SessionHost::InputBox(const std::string& caption, const std::string& prompt, std::string& value) {
  const bool ok = AnswerQueueHost::InputBox(caption, prompt, value);
  // Reads the prompt and proposed value from the call record that the base has just added.
  const platform::InputCall& call = Inputs.back();
  Json j = HostLine("input");
  j["caption"] = Utf8(call.Caption);
  j["text"] = Utf8(call.Prompt);
  j["value"] = Utf8(call.Proposed);
  // A cancelled input is written as the string "cancel" in place of the typed value.
  j["answer"] = ok ? Json(Utf8(value)) : Json("cancel");
  PrintJson(j);
  return ok;
}

std::optional<platform::AddNodeChoice> SessionHost::AddNodeDialog(const std::string& caption,
                                                                  const std::string& prompt,
                                                                  const std::string& defaultName,
                                                                  std::vector<std::string>& history,
                                                                  std::int64_t count) {
  std::optional<platform::AddNodeChoice> a = AnswerQueueHost::AddNodeDialog(caption, prompt, defaultName, history, count);
  const platform::AddNodeCall& call = AddNodes.back();
  Json j = HostLine("node");
  j["caption"] = Utf8(call.Caption);
  j["text"] = Utf8(call.Prompt);
  j["default"] = Utf8(call.DefaultName);
  Json h = Json::array();
  for (const std::string& s : call.History) h.push_back(Utf8(s));
  j["history"] = std::move(h);
  j["count"] = call.Count;
  // A chosen node is written as an object with its name and count, and a cancelled dialog as the
  // string "cancel".
  j["answer"] = a ? Json{{"name", Utf8(a->Name)}, {"count", a->Count}} : Json("cancel");
  PrintJson(j);
  return a;
}

bool SessionHost::OpenFileDialog(const std::string& filter, std::string& path) {
  const bool chosen = AnswerQueueHost::OpenFileDialog(filter, path);
  PrintFileDialog(chosen, path);
  return chosen;
}

bool SessionHost::SaveFileDialog(const std::string& filter, const std::string& defaultName, std::string& path) {
  const bool chosen = AnswerQueueHost::SaveFileDialog(filter, defaultName, path);
  PrintFileDialog(chosen, path);
  return chosen;
}

void SessionHost::PrintFileDialog(bool chosen, const std::string& path) const {
  const platform::FileDialogCall& call = FileDialogs.back();
  Json j = HostLine("file");
  // The caption tells a save dialog from an open one; "default" is written only when a default
  // name was given.
  j["caption"] = call.Save ? "save" : "open";
  j["text"] = Utf8(call.Filter);
  if (!call.DefaultName.empty()) j["default"] = Utf8(call.DefaultName);
  j["answer"] = chosen ? Json(Utf8(path)) : Json("cancel");
  PrintJson(j);
}

void SessionHost::ShowProgress(int percent) {
  // Read before the base call so that only the call that opens the progress display writes the
  // caption; later calls write only the percentage.
  const bool opens = !ProgressShown();
  AnswerQueueHost::ShowProgress(percent);
  Json j = HostLine("progress");
  if (opens) j["caption"] = Utf8(platform::ProgressCaption());
  j["text"] = std::to_string(percent);
  PrintJson(j);
}

void SessionHost::CloseProgress() {
  const bool shown = ProgressShown();
  AnswerQueueHost::CloseProgress();
  // A close while no progress is shown writes nothing.
  if (!shown) return;
  Json j = HostLine("progress");
  j["text"] = "close";
  PrintJson(j);
}

void SessionHost::Unanswered(Request request, const std::string& text) {
  // The request kind is turned into the same words the JSON lines use, and the text is converted
  // to UTF-8.
  throw UnansweredRequest{RequestName(request), Utf8(text)};
}

}  // namespace takeoff::cli
