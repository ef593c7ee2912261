// The count box ("件数") of the selected node: the node table's Num of the current node.
#include "tree/project_tree.h"

#include "engine/edit_commands.h"
#include "engine/edit_control.h"

namespace takeoff::tree {

using data::Table;
using data::TableState;

namespace {

// The count box as an edit control bound to the node table's Num.
class CountControl : public engine::EditControl {
public:
  explicit CountControl(Table& t) : t_(t), num_(t.FieldNo("Num")) {}
  std::string Text() const override { return t_.AsString(num_); }
  void SetText(std::string_view text) override { t_.SetAsString(num_, text); }
  std::size_t SelStart() const override { return 0; }
  std::size_t SelLength() const override { return 0; }
  void SetSelection(std::size_t, std::size_t) override {}
  bool ReadOnly() const override { return false; }
  void BeginEdit() override {
    if (t_.State() == TableState::Browse) t_.Edit();
  }

private:
  Table& t_;
  int num_;
};

}  // namespace

// ---------------------------------------------------------------------------
// The count box

std::string ProjectTree::CountText() const {
  const Table& n = md_.CDataSet1;
  if (!selected_ || !n.Active() || (n.IsEmpty() && n.State() != TableState::Insert)) return {};
  return n.AsString(n.FieldNo("Num"));
}

void ProjectTree::TypeCount(std::string_view text) {
  if (!CountBoxEnabled()) return;
  Table& n = md_.CDataSet1;
  if (!n.Active() || n.IsEmpty()) return;
  CountControl box(n);
  box.BeginEdit();
  box.SetText(text);
}

void ProjectTree::StepCount(int step) {
  if (!CountBoxEnabled()) return;
  Table& n = md_.CDataSet1;
  if (!n.Active() || n.IsEmpty()) return;
  CountControl box(n);
  engine::StepEditNumber(box, step);
}

void ProjectTree::CountEnter() {
  if (!CountBoxEnabled()) return;
  Table& n = md_.CDataSet1;
  if (n.State() == TableState::Edit || n.State() == TableState::Insert) n.Post();
  md_.App().StampLastModified();
}

}  // namespace takeoff::tree
