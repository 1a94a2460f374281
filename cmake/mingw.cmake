# Cross toolchain: MinGW-w64 for Windows, posix thread model (std::thread, std::mutex).
# MINGW_ARCH selects i686 (the 32-bit deliverables) or x86_64 (the same sources as 64-bit
# programs, for running the tests under 64-bit Wine where the kernel runs no 32-bit code).
set(MINGW_ARCH "i686" CACHE STRING "i686 or x86_64")
set(MINGW_TRIPLE "${MINGW_ARCH}-w64-mingw32")
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MINGW_ARCH})
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
