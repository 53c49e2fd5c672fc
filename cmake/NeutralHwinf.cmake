# Generates NeutralHwinf: an hwinf whose every operation does nothing and
# returns a zero value. It is made from the checked-in operation list, so a
# header that drifts from the list no longer compiles (every body is an
# override). Plug-ins and test stand-ins derive from it and override only
# what they simulate.
set(VIMBRO_OPERATION_LIST ${PROJECT_SOURCE_DIR}/include/contract/hwinf_operations.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VIMBRO_OPERATION_LIST})

file(STRINGS ${VIMBRO_OPERATION_LIST} _ops)
set(_body "")
foreach(_line IN LISTS _ops)
    string(REPLACE "|" ";" _f "${_line}")
    list(GET _f 1 _name)
    list(GET _f 2 _result)
    list(GET _f 3 _params)
    list(GET _f 4 _const)
    set(_q "")
    if(_const STREQUAL "const")
        set(_q " const")
    endif()
    if(_result STREQUAL "void")
        string(APPEND _body "    void ${_name}(${_params})${_q} override {}\n")
    else()
        string(APPEND _body "    ${_result} ${_name}(${_params})${_q} override { return {}; }\n")
    endif()
endforeach()

set(_dir ${PROJECT_BINARY_DIR}/generated)
file(WRITE ${_dir}/hwinf_neutral.h.tmp
"// Generated from include/contract/hwinf_operations.txt; do not edit.
#ifndef HWINF_NEUTRAL_H
#define HWINF_NEUTRAL_H

#include \"interfaces.h\"

class NeutralHwinf : public hwinf
{
public:
${_body}};

#endif
")
configure_file(${_dir}/hwinf_neutral.h.tmp ${_dir}/hwinf_neutral.h COPYONLY)

add_library(vimbro_neutral_hwinf INTERFACE)
target_include_directories(vimbro_neutral_hwinf INTERFACE ${_dir} ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(vimbro_neutral_hwinf INTERFACE Qt5::Core)
