# Debian packages from the install rules (cpack -G DEB): the runner, and the
# simulated DC for test boards. Dependencies come from the binaries.
find_program(VIMBRO_DPKG_ARCHITECTURE dpkg-architecture)
if(VIMBRO_DPKG_ARCHITECTURE AND CMAKE_LIBRARY_ARCHITECTURE)
    # The target's architecture, also when cross-compiling.
    execute_process(
        COMMAND ${VIMBRO_DPKG_ARCHITECTURE} -f -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
        OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vimbro developers <vimbro@localhost>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runner simdc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_RUNNER_PACKAGE_NAME vimbro-runner)
set(CPACK_COMPONENT_RUNNER_DESCRIPTION "Vimbro start-up runner for the vending machine's board
VimbroGUI (with its screen) and dVimbro (without) load the machine's
hardware-access plug-in /usr/lib/libQuenlor.so and bring up the serial link
to the device controller. The units vimbro-gui.service and dvimbro.service
supervise them; they exclude each other, so the package enables neither:
enable the one the machine uses.")
set(CPACK_DEBIAN_RUNNER_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_SOURCE_DIR}/debian/postinst
    ${CMAKE_CURRENT_SOURCE_DIR}/debian/prerm
    ${CMAKE_CURRENT_SOURCE_DIR}/debian/postrm)
set(CPACK_DEBIAN_RUNNER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# systemd-sysusers makes the units' user in postinst.
set(CPACK_DEBIAN_RUNNER_PACKAGE_DEPENDS systemd)

set(CPACK_DEBIAN_SIMDC_PACKAGE_NAME vimbro-dc-simulation)
set(CPACK_DEBIAN_SIMDC_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_SIMDC_DESCRIPTION "SIMULATION of the device controller, for test boards only
A stand-in for the machine's hardware-access plug-in: it installs a
simulated DC link as ${VIMBRO_PLUGIN_PATH}, so the runner starts without
the machine's hardware. It drives no hardware at all. Never install it on
a machine; it takes the place of the real plug-in.")
# A plug-in already at that path is diverted, not overwritten, and comes back
# on removal.
foreach(script preinst postrm)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/debian/simdc/${script}.in
        ${CMAKE_CURRENT_BINARY_DIR}/simdc/${script} @ONLY)
    list(APPEND CPACK_DEBIAN_SIMDC_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/simdc/${script})
endforeach()
set(CPACK_DEBIAN_SIMDC_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
