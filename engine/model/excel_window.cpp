#include "engine/model/excel_window.h"
