# Reading the checked-in contract lists, for the generated contract tests.
set(CONTRACT_OPERATION_LIST ${PROJECT_SOURCE_DIR}/include/contract/hwinf_operations.txt)
set(CONTRACT_RECORD_LIST ${PROJECT_SOURCE_DIR}/include/contract/hwinf_records.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CONTRACT_OPERATION_LIST} ${CONTRACT_RECORD_LIST})

# contract_parse_operation(<line>): sets op_number, op_name, op_result,
# op_params (a CMake list of parameter types) and op_qualifier (" const" or "").
macro(contract_parse_operation line)
    string(REPLACE "|" ";" _fields "${line}")
    list(GET _fields 0 op_number)
    list(GET _fields 1 op_name)
    list(GET _fields 2 op_result)
    list(GET _fields 3 _params)
    list(GET _fields 4 _const)
    string(REPLACE ", " ";" op_params "${_params}")
    set(op_qualifier "")
    if(_const STREQUAL "const")
        set(op_qualifier " const")
    endif()
endmacro()

# Rewrites <file> only when its content changes, so a reconfigure does not
# rebuild what depends on it.
function(contract_write file content)
    file(WRITE ${file}.tmp "${content}")
    configure_file(${file}.tmp ${file} COPYONLY)
endfunction()
