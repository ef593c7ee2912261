#pragma once
// What the views of a modal tool window were last told of its being open: the
// controller's close is published once (WindowClosed), and the first publish after
// opening tells the window everything anew.
#include "ui/change_channel.h"

namespace takeoff::ui {

class ModalShown {
public:
  // False for a closed window (WindowClosed published once on closing); for an open
  // one true, with `opened` set when it has just opened.
  bool Publish(ChangeChannel& channel, bool open, bool& opened) {
    if (!open) {
      if (shown_) {
        shown_ = false;
        channel.Publish({ChangeKind::WindowClosed});
      }
      return false;
    }
    opened = !shown_;
    shown_ = true;
    return true;
  }

private:
  bool shown_ = false;
};

}  // namespace takeoff::ui
