// The answer-queue host: a request that finds no queued answer of its kind is kept
// in the records and handed to the hook with its kind and the text naming it.
#include "platform/answer_queue_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace takeoff::platform {
namespace {

// What the hook was given.
struct Refused {
  AnswerQueueHost::Request Kind;
  std::string Text;
};

class RefusingHost : public AnswerQueueHost {
protected:
  [[noreturn]] void Unanswered(Request request, const std::string& text) override { throw Refused{request, text}; }
};

std::size_t RecordCount(const AnswerQueueHost& h) {
  return h.Messages.size() + h.Inputs.size() + h.AddNodes.size() + h.FileDialogs.size();
}

TEST(AnswerQueueHost, ARequestWithoutAnAnswerIsRecordedAndGoesToTheHook) {
  using R = AnswerQueueHost::Request;
  struct Case {
    R Kind;
    std::function<void(AnswerQueueHost&)> Ask;
    std::string Text, Message;  // the text naming the request; the default hook's message
  };
  std::string value = "proposed", path;
  std::vector<std::string> history;
  const Case cases[] = {
      {R::Question, [](AnswerQueueHost& h) { h.MessageBox("Q?", MsgCaption::Tip, MsgIcon::Question, MsgButtons::YesNo); },
       "Q?", "message box without a queued answer: Q?"},
      {R::Input, [&](AnswerQueueHost& h) { h.InputBox("caption", "prompt", value); }, "prompt",
       "input box without a queued answer: prompt"},
      {R::AddNode, [&](AnswerQueueHost& h) { h.AddNodeDialog("caption", "prompt", "name", history, 1); }, "caption",
       "add-node dialog without a queued answer: caption"},
      {R::FileDialog, [&](AnswerQueueHost& h) { h.OpenFileDialog("a|*.a", path); }, "a|*.a",
       "file dialog without a queued answer: a|*.a"},
      {R::FileDialog, [&](AnswerQueueHost& h) { h.SaveFileDialog("b|*.b", "b.b", path); }, "b|*.b",
       "file dialog without a queued answer: b|*.b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    AnswerQueueHost plain;
    try {
      c.Ask(plain);
      ADD_FAILURE() << "answered";
    } catch (const std::logic_error& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
    EXPECT_EQ(RecordCount(plain), 1u);

    RefusingHost refusing;
    try {
      c.Ask(refusing);
      ADD_FAILURE() << "answered";
    } catch (const Refused& r) {
      EXPECT_EQ(r.Kind, c.Kind);
      EXPECT_EQ(r.Text, c.Text);
    }
    EXPECT_EQ(RecordCount(refusing), 1u);
  }
  EXPECT_EQ(value, "proposed");  // nothing was answered
}

}  // namespace
}  // namespace takeoff::platform
