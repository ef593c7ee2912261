#include "qt/openings_dialog.h"
