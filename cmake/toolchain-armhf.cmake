# Cross-build for the board: i.MX6, ARM Cortex-A9 with NEON, hard float.
# Uses Debian's multiarch armhf libraries (qtbase5-dev:armhf and friends);
# Qt's moc and rcc come from the host's qtbase5-dev-tools, which the armhf
# Qt5 config already names (/usr/lib/qt5/bin is not per-architecture).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7-a)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_C_FLAGS_INIT "-mcpu=cortex-a9 -mfpu=neon -mfloat-abi=hard")
set(CMAKE_CXX_FLAGS_INIT "-mcpu=cortex-a9 -mfpu=neon -mfloat-abi=hard")

# Multiarch: armhf libraries live under /usr/lib/arm-linux-gnueabihf, headers
# under /usr/include, so the root stays "/" and only the architecture is set.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Tests run through the emulator, which refuses instructions the A9 lacks.
# No -L: the multiarch armhf libc provides the loader at its usual path.
# Without an emulator the build still works; only ctest cannot run.
find_program(VIMBRO_QEMU_ARM NAMES qemu-arm-static qemu-arm)
if(VIMBRO_QEMU_ARM)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${VIMBRO_QEMU_ARM};-cpu;cortex-a9")
endif()
