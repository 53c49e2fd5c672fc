# Reads the checked-in contract lists, the one statement of the plug-in
# interface: include/contract/hwinf_operations.txt (number|name|result|
# parameter types|const), include/contract/hwinf_records.txt (a
# "record|name|size" line, then one name|type|offset|width line per field) and
# the interface's identifier in include/contract/hwinf_identifier.h.
# Everything derived from them is written through the functions below, each
# row from a template whose @variables@ the parser fills in.
include_guard(GLOBAL)

set(CONTRACT_OPERATION_LIST ${PROJECT_SOURCE_DIR}/include/contract/hwinf_operations.txt)
set(CONTRACT_RECORD_LIST ${PROJECT_SOURCE_DIR}/include/contract/hwinf_records.txt)
set(CONTRACT_IDENTIFIER_HEADER ${PROJECT_SOURCE_DIR}/include/contract/hwinf_identifier.h)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CONTRACT_OPERATION_LIST} ${CONTRACT_RECORD_LIST} ${CONTRACT_IDENTIFIER_HEADER})

# CONTRACT_IDENTIFIER: the identifier, from its #define line.
file(STRINGS ${CONTRACT_IDENTIFIER_HEADER} _line REGEX "^#define HWINF_iid \"[^\"]+\"$")
if(NOT _line MATCHES "^#define HWINF_iid \"([^\"]+)\"$")
    message(FATAL_ERROR "hwinf_identifier.h: no single #define HWINF_iid \"...\" line")
endif()
set(CONTRACT_IDENTIFIER ${CMAKE_MATCH_1})

# contract_operation_rows(<out> <row>): <row> once per operation, in list order.
# Variables: op_number, op_name, op_result, op_params (the parameter types as
# listed), op_qualifier (" const" or ""), op_zero_args (a zero<T>() argument
# per parameter) and op_return_zero (" return {};", or "" for void).
function(contract_operation_rows out row)
    file(STRINGS ${CONTRACT_OPERATION_LIST} _lines)
    set(_rows "")
    foreach(_line IN LISTS _lines)
        string(REPLACE "|" ";" _fields "${_line}")
        list(LENGTH _fields _count)
        if(NOT _count EQUAL 5)
            message(FATAL_ERROR "hwinf_operations.txt: not five fields: ${_line}")
        endif()
        list(GET _fields 0 op_number)
        list(GET _fields 1 op_name)
        list(GET _fields 2 op_result)
        list(GET _fields 3 op_params)
        list(GET _fields 4 _const)
        set(op_qualifier "")
        if(_const STREQUAL "const")
            set(op_qualifier " const")
        endif()
        set(op_return_zero " return {};")
        if(op_result STREQUAL "void")
            set(op_return_zero "")
        endif()
        set(_args "")
        if(NOT op_params STREQUAL "")
            string(REPLACE ", " ";" _types "${op_params}")
            foreach(_type IN LISTS _types)
                list(APPEND _args "zero<${_type}>()")
            endforeach()
        endif()
        string(REPLACE ";" ", " op_zero_args "${_args}")
        string(CONFIGURE "${row}" _row @ONLY)
        string(APPEND _rows "${_row}\n")
    endforeach()
    set(${out} "${_rows}" PARENT_SCOPE)
endfunction()

# contract_record_rows(<out> <record row> <field row>): the record row at each
# record, then the field row once per field of it. Variables: record_name,
# record_size; field_name, field_type, field_offset, field_width. An empty
# row template writes nothing.
function(contract_record_rows out record_row field_row)
    file(STRINGS ${CONTRACT_RECORD_LIST} _lines)
    set(_rows "")
    set(record_name "")
    foreach(_line IN LISTS _lines)
        string(REPLACE "|" ";" _fields "${_line}")
        list(LENGTH _fields _count)
        list(GET _fields 0 _first)
        if(_first STREQUAL "record" AND _count EQUAL 3)
            list(GET _fields 1 record_name)
            list(GET _fields 2 record_size)
            set(_row_template "${record_row}")
        elseif(_count EQUAL 4 AND NOT record_name STREQUAL "")
            list(GET _fields 0 field_name)
            list(GET _fields 1 field_type)
            list(GET _fields 2 field_offset)
            list(GET _fields 3 field_width)
            set(_row_template "${field_row}")
        else()
            message(FATAL_ERROR "hwinf_records.txt: neither a record nor a field: ${_line}")
        endif()
        if(NOT _row_template STREQUAL "")
            string(CONFIGURE "${_row_template}" _row @ONLY)
            string(APPEND _rows "${_row}\n")
        endif()
    endforeach()
    set(${out} "${_rows}" PARENT_SCOPE)
endfunction()

# contract_write(<file> <content>): rewrites <file> only when its content
# changes, so a reconfigure does not rebuild what depends on it.
function(contract_write file content)
    file(WRITE ${file}.tmp "${content}")
    configure_file(${file}.tmp ${file} COPYONLY)
endfunction()
