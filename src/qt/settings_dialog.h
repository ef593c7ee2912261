#pragma once
// The settings dialog TfmSysSet ("设置系统及工程概况") on screen: a modal dialog over
// the settings controller. "工程概况" on top (the six overview boxes with their
// history lists, "设为默认值" and "从系统中清除" beside each, "全部清除", the read-only
// "编辑日期"), "系统设置" below (default library, timer-driven save, decimal places,
// the four switches), then "保存设置" and "放  弃". Each widget forwards one user
// action; the widgets show only what the controller publishes. It closes itself when
// the controller closes the window.
#include <array>

#include <QDialog>

#include "ui/change_channel.h"
#include "ui/settings_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace takeoff::ui { class MainController; }

namespace takeoff::qtui {

class SettingsDialog : public QDialog {
  Q_OBJECT
public:
  SettingsDialog(ui::MainController& controller, QWidget* parent);
  ~SettingsDialog() override;

  QComboBox* Box(int box) const { return boxes_[static_cast<std::size_t>(box)]; }
  QToolButton* DefaultButton(int box) const { return defaults_[static_cast<std::size_t>(box)]; }
  QToolButton* RemoveButton(int box) const { return removes_[static_cast<std::size_t>(box)]; }
  QLineEdit* DateBox() const { return date_; }
  QComboBox* LibraryBox() const { return library_; }
  QSpinBox* AutoSaveBox() const { return autoSave_; }
  QSpinBox* PlacesBox() const { return places_; }
  QCheckBox* Check(ui::SettingsCheck check) const { return checks_[static_cast<std::size_t>(check)]; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* CancelButton() const { return cancel_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

private:
  void Changed(const ui::Change& change);
  void FollowBoxes();
  void BoxEdited(int box, const QString& text);

  ui::MainController& c_;
  std::array<QComboBox*, ui::SettingsDialog::kBoxes> boxes_{};
  std::array<QToolButton*, ui::SettingsDialog::kBoxes> defaults_{};
  std::array<QToolButton*, ui::SettingsDialog::kBoxes> removes_{};
  QLineEdit* date_ = nullptr;
  QComboBox* library_ = nullptr;
  QSpinBox* autoSave_ = nullptr;
  QSpinBox* places_ = nullptr;
  std::array<QCheckBox*, 4> checks_{};
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool following_ = false;  // the widgets are being set from the controller
  ui::Subscription subscription_;
};

}  // namespace takeoff::qtui
