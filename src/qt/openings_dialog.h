#pragma once
// The door and window window TfmSetWin over ui::OpeningsWindow.
