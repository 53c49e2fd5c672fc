# vimbro_add_program(<name> [SHOW_WINDOW] [PLUGIN <file>])
#
# Both programs are main.cpp over the runner library; they differ only in
# whether the window is shown and, for test variants, in the plug-in file.
function(vimbro_add_program name)
    cmake_parse_arguments(ARG "SHOW_WINDOW" "PLUGIN" "" ${ARGN})
    if(NOT ARG_PLUGIN)
        if(VIMBRO_USE_SIMULATED_DC)
            set(ARG_PLUGIN "$<TARGET_FILE:simdc>")
        else()
            set(ARG_PLUGIN "${VIMBRO_PLUGIN_PATH}")
        endif()
    endif()
    add_executable(${name} ${PROJECT_SOURCE_DIR}/runner/main.cpp)
    target_link_libraries(${name} PRIVATE vimbro_runner)
    target_compile_definitions(${name} PRIVATE
        VIMBRO_PLUGIN_PATH="${ARG_PLUGIN}"
        VIMBRO_PACKAGE_VERSION="${VIMBRO_PACKAGE_VERSION}"
        VIMBRO_SHOW_WINDOW=$<BOOL:${ARG_SHOW_WINDOW}>)
endfunction()
