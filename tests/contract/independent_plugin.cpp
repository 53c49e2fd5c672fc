// The plug-in's whole source is generated from the contract lists.
#include "independent_plugin.h"
