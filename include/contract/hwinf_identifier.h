// The identifier of the plug-in interface, stated once: interfaces.h declares
// hwinf under it, and the build reads it from this line for the test
// plug-ins (cmake/ContractLists.cmake). A plain header, so that the plug-in's
// own build needs nothing generated.
#ifndef HWINF_IDENTIFIER_H
#define HWINF_IDENTIFIER_H

#define HWINF_iid "Jov.Xal3318wox7.software.HWapi/5.2"

#endif // HWINF_IDENTIFIER_H
