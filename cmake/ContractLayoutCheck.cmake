# The records' layout as the plug-in expects it, checked by the compiler that
# builds the programs: every size, offset, width and type in the record list
# becomes a static_assert against interfaces.h, so a drift fails the build on
# every platform, the board's included. The runner library depends on it, so
# no build of the programs skips it.
include(${CMAKE_CURRENT_LIST_DIR}/ContractLists.cmake)

contract_record_rows(_asserts
    "static_assert(sizeof(@record_name@) == @record_size@, \"@record_name@ size\");"
    "static_assert(offsetof(@record_name@, @field_name@) == @field_offset@, \"@record_name@::@field_name@ offset\");
static_assert(sizeof(@record_name@::@field_name@) == @field_width@, \"@record_name@::@field_name@ width\");
static_assert(std::is_same<decltype(@record_name@::@field_name@), @field_type@>::value, \"@record_name@::@field_name@ type\");")

set(_dir ${PROJECT_BINARY_DIR}/generated)
contract_write(${_dir}/hwinf_layout_check.cpp
"// Generated from include/contract/hwinf_records.txt; do not edit.
#include \"interfaces.h\"

#include <cstddef>
#include <type_traits>

${_asserts}")

add_library(vimbro_contract_layout_check OBJECT ${_dir}/hwinf_layout_check.cpp)
target_include_directories(vimbro_contract_layout_check PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(vimbro_contract_layout_check PRIVATE Qt5::Core)
set_target_properties(vimbro_contract_layout_check PROPERTIES AUTOMOC OFF)
