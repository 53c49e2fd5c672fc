#include "win01_com.h"
