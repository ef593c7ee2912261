// The tool windows' factories for the main window.
#include "qt/tool_windows.h"

#include "data/data_module.h"
#include "ui/main_controller.h"
#include "qt/subtotal_window.h"
#include "qt/symbol_palette.h"
#include "qt/variables_window_widget.h"

namespace takeoff::qtui {

// Each factory passes mainWindow as the parent, so the window is a child of the main window and is
// deleted with it.
QWidget* CreateVariablesWindow(ui::MainController& controller, QWidget* mainWindow) {
  return new VariablesWindowWidget(controller, mainWindow);
}

QWidget* CreateSymbolPalette(ui::MainController& controller, QWidget* mainWindow) {
  // The symbol file is the program folder joined with useinfo/fh.dat; the palette reads it once,
  // in its constructor.
  return new SymbolPalette(controller, mainWindow, controller.Data().ProgramFolder() / "useinfo" / "fh.dat");
}

QWidget* CreateSubtotalWindow(ui::MainController& controller, QWidget* mainWindow) {
  return new SubtotalWindow(controller, mainWindow);
}

}  // namespace takeoff::qtui
