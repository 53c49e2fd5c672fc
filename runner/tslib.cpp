#include "tslib.h"
