#include "datei.h"
