#pragma once
// The host of the tests: answers come from queues, every request is recorded.
#include "platform/answer_queue_host.h"

namespace takeoff::testing {

using ScriptedHost = platform::AnswerQueueHost;
using platform::AddNodeAnswer;
using platform::AddNodeCall;
using platform::FileDialogCall;
using platform::InputCall;
using platform::MessageCall;
using platform::PasteCall;
using platform::ProgressCall;
using platform::TextActionCall;

}  // namespace takeoff::testing
