# Generates the contract tests' tables and the independent plug-in from the
# checked-in lists. Each generated table is a C++ initialiser list.
include(${CMAKE_CURRENT_LIST_DIR}/ContractLists.cmake)

# { number, name, slot of &hwinf::name cast to the listed signature }
function(contract_generate_slot_table file)
    file(STRINGS ${CONTRACT_OPERATION_LIST} _lines)
    set(_rows "")
    foreach(_line IN LISTS _lines)
        contract_parse_operation("${_line}")
        string(REPLACE ";" ", " _params "${op_params}")
        string(APPEND _rows "    { ${op_number}, \"${op_name}\", virtualSlot(static_cast<${op_result} (hwinf::*)(${_params})${op_qualifier}>(&hwinf::${op_name})) },\n")
    endforeach()
    contract_write(${file} "// Generated from hwinf_operations.txt; do not edit.\n${_rows}")
endfunction()

# { number, name, call of hwinf::name with zero arguments }
function(contract_generate_call_table file)
    file(STRINGS ${CONTRACT_OPERATION_LIST} _lines)
    set(_rows "")
    foreach(_line IN LISTS _lines)
        contract_parse_operation("${_line}")
        set(_args "")
        foreach(_type IN LISTS op_params)
            list(APPEND _args "zero<${_type}>()")
        endforeach()
        string(REPLACE ";" ", " _args "${_args}")
        string(APPEND _rows "    { ${op_number}, \"${op_name}\", [](hwinf* hw) { hw->${op_name}(${_args}); } },\n")
    endforeach()
    contract_write(${file} "// Generated from hwinf_operations.txt; do not edit.\n${_rows}")
endfunction()

# Record sizes { name, size, listed size } and fields { name, offset, listed
# offset, width, listed width, whether the type is the listed one }.
function(contract_generate_record_tables size_file field_file)
    file(STRINGS ${CONTRACT_RECORD_LIST} _lines)
    set(_sizes "")
    set(_fields "")
    foreach(_line IN LISTS _lines)
        string(REPLACE "|" ";" _f "${_line}")
        list(GET _f 0 _kind)
        if(_kind STREQUAL "record")
            list(GET _f 1 _record)
            list(GET _f 2 _size)
            string(APPEND _sizes "    { \"${_record}\", sizeof(${_record}), ${_size} },\n")
        else()
            list(GET _f 0 _field)
            list(GET _f 1 _type)
            list(GET _f 2 _offset)
            list(GET _f 3 _width)
            string(APPEND _fields "    { \"${_record}.${_field}\", offsetof(${_record}, ${_field}), ${_offset}, sizeof(${_record}::${_field}), ${_width}, std::is_same<decltype(${_record}::${_field}), ${_type}>::value },\n")
        endif()
    endforeach()
    contract_write(${size_file} "// Generated from hwinf_records.txt; do not edit.\n${_sizes}")
    contract_write(${field_file} "// Generated from hwinf_records.txt; do not edit.\n${_fields}")
endfunction()

# A plug-in written from the lists alone, as another team would write it:
# its own interface class under the contract's identifier, and a root object
# that records the number of the operation last called.
function(contract_generate_independent_plugin file identifier)
    file(STRINGS ${CONTRACT_RECORD_LIST} _records REGEX "^record\\|")
    set(_declarations "class DownloadThread;\n")
    foreach(_line IN LISTS _records)
        string(REPLACE "|" ";" _f "${_line}")
        list(GET _f 1 _record)
        string(APPEND _declarations "struct ${_record};\n")
    endforeach()

    file(STRINGS ${CONTRACT_OPERATION_LIST} _lines)
    set(_interface "")
    set(_implementation "")
    foreach(_line IN LISTS _lines)
        contract_parse_operation("${_line}")
        string(REPLACE ";" ", " _params "${op_params}")
        string(APPEND _interface "    virtual ${op_result} ${op_name}(${_params})${op_qualifier} = 0;\n")
        set(_return "")
        if(NOT op_result STREQUAL "void")
            set(_return " return {};")
        endif()
        string(APPEND _implementation "    ${op_result} ${op_name}(${_params})${op_qualifier} override { m_lastOperation = ${op_number};${_return} }\n")
    endforeach()

    contract_write(${file} "// Generated from hwinf_operations.txt and hwinf_records.txt; do not edit.
#ifndef INDEPENDENT_PLUGIN_H
#define INDEPENDENT_PLUGIN_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtPlugin>
#include <cstdint>

${_declarations}
class IndependentHwinf
{
public:
    virtual ~IndependentHwinf() {}
${_interface}};

#define INDEPENDENT_IID \"${identifier}\"
Q_DECLARE_INTERFACE(IndependentHwinf, INDEPENDENT_IID)

class IndependentPlugin : public QObject, public IndependentHwinf
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID INDEPENDENT_IID)
    Q_INTERFACES(IndependentHwinf)
    Q_PROPERTY(int lastOperation READ lastOperation)

public:
    int lastOperation() const { return m_lastOperation; }

${_implementation}
private:
    mutable int m_lastOperation = 0;
};

#endif
")
endfunction()
