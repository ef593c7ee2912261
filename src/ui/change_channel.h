#pragma once
// The one way from a controller to its views: typed change events. A view subscribes
// to its controller, never to a table; it forwards one user action to the controller,
// which settles the tables and then publishes what changed. Views update from the
// events only.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/host.h"

namespace takeoff::ui {

// The tool windows a controller may ask for.
enum class ToolWindow { About, Variables, Symbols, Openings, QuotaBrowser, BatchQuota, Subtotal, Settings, Print, Preview };

// The class name a window has in the program ("TfmVal", ...).
const char* ToolWindowClass(ToolWindow window);

enum class ChangeKind {
  RowsReset,            // the grid's rows were made anew: count, order or node
  RowChanged,           // the cells of display row `Row` (0: of every row)
  CurrentMoved,         // the current row or column
  SelectionChanged,     // the highlighted rows
  BoxesChanged,         // the boxes around the grid (`Force`: also a focused box takes it)
  FormulaBoxChanged,    // the floating formula box opened or closed
  AnnotationPanelChanged,
  TreeReset,            // the tree's items were made anew
  TreeChanged,          // the selected node, a node's text, the count box
  CommandsChanged,      // enabled commands
  StatusChanged,        // the status-bar panels
  CaptionChanged,
  RecentFilesChanged,
  GroupTabsChanged,     // the formula library's group tabs or the selected one
  ToolWindowRequested,  // `Window`
  FocusRequested,       // `Focus`: a command put the focus there
  IdleWorkPending,      // work waits for the event loop to be idle (the controller's Idle)
  LibrariesChanged,     // the quota-library box: its list or its text
  PopupChanged,         // the quota quick-search popup
  WindowClosed,         // a modal window's controller closed it
};

struct Change {
  ChangeKind Kind;
  int Row = 0;
  int Page = 0;  // the page of a window with pages
  bool Force = false;
  ToolWindow Window = ToolWindow::About;
  platform::FocusControl Focus = platform::FocusControl::Other;
};

// Subscribers of one controller. A subscriber may unsubscribe itself or others while
// an event is delivered; those no longer subscribed get nothing more.
class ChangeChannel {
public:
  using Subscriber = std::function<void(const Change&)>;

  // Returns the id for Unsubscribe.
  int Subscribe(Subscriber subscriber);
  void Unsubscribe(int id);
  void Publish(const Change& change);
  bool Empty() const;

private:
  struct Entry {
    int Id;
    Subscriber Fn;
  };
  std::vector<Entry> subscribers_;
  int nextId_ = 1;
};

// A subscription for the life of its owner.
class Subscription {
public:
  Subscription() = default;
  Subscription(ChangeChannel& channel, ChangeChannel::Subscriber subscriber)
      : channel_(&channel), id_(channel.Subscribe(std::move(subscriber))) {}
  ~Subscription() { Reset(); }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& o) noexcept : channel_(std::exchange(o.channel_, nullptr)), id_(o.id_) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      channel_ = std::exchange(o.channel_, nullptr);
      id_ = o.id_;
    }
    return *this;
  }
  void Reset() {
    if (channel_) channel_->Unsubscribe(id_);
    channel_ = nullptr;
  }

private:
  ChangeChannel* channel_ = nullptr;
  int id_ = 0;
};

}  // namespace takeoff::ui
