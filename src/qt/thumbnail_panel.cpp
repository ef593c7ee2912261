#include "qt/thumbnail_panel.h"
