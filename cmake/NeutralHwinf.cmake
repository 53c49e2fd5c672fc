# Generates NeutralHwinf: an hwinf whose every operation does nothing and
# returns a zero value. It is made from the checked-in operation list, so a
# header that drifts from the list no longer compiles (every body is an
# override). Plug-ins and test stand-ins derive from it and override only
# what they simulate.
include(${CMAKE_CURRENT_LIST_DIR}/ContractLists.cmake)

contract_operation_rows(_overrides
    "    @op_result@ @op_name@(@op_params@)@op_qualifier@ override {@op_return_zero@ }")

set(_dir ${PROJECT_BINARY_DIR}/generated)
contract_write(${_dir}/hwinf_neutral.h
"// Generated from include/contract/hwinf_operations.txt; do not edit.
#ifndef HWINF_NEUTRAL_H
#define HWINF_NEUTRAL_H

#include \"interfaces.h\"

class NeutralHwinf : public hwinf
{
public:
${_overrides}};

#endif
")

add_library(vimbro_neutral_hwinf INTERFACE)
target_include_directories(vimbro_neutral_hwinf INTERFACE ${_dir} ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(vimbro_neutral_hwinf INTERFACE Qt5::Core)
