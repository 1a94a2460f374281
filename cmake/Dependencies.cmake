# Third-party libraries cross-built by tools/setup-deps.sh, GoogleTest from Debian's
# sources, and the compiler's runtime DLLs copied into the program folder.

add_library(dep_sqlite3 STATIC IMPORTED GLOBAL)
set_target_properties(dep_sqlite3 PROPERTIES
  IMPORTED_LOCATION "${DEPS_PREFIX}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${DEPS_PREFIX}/include")

add_library(dep_hidapi SHARED IMPORTED GLOBAL)
set_target_properties(dep_hidapi PROPERTIES
  IMPORTED_LOCATION "${DEPS_PREFIX}/bin/hidapi.dll"
  IMPORTED_IMPLIB "${DEPS_PREFIX}/lib/libhidapi.dll.a"
  INTERFACE_INCLUDE_DIRECTORIES "${DEPS_PREFIX}/include")

# The same hidapi as a static library, for the updater's one self-contained file.
add_library(dep_hidapi_static STATIC IMPORTED GLOBAL)
set_target_properties(dep_hidapi_static PROPERTIES
  IMPORTED_LOCATION "${DEPS_PREFIX}/lib/libhidapi.a"
  INTERFACE_INCLUDE_DIRECTORIES "${DEPS_PREFIX}/include")

add_library(dep_zlib STATIC IMPORTED GLOBAL)
set_target_properties(dep_zlib PROPERTIES
  IMPORTED_LOCATION "${DEPS_PREFIX}/lib/libz.a"
  INTERFACE_INCLUDE_DIRECTORIES "${DEPS_PREFIX}/include")

add_library(dep_minizip STATIC IMPORTED GLOBAL)
set_target_properties(dep_minizip PROPERTIES
  IMPORTED_LOCATION "${DEPS_PREFIX}/lib/libminizip.a"
  INTERFACE_INCLUDE_DIRECTORIES "${DEPS_PREFIX}/include/minizip;${DEPS_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES dep_zlib)

add_library(dep_lodepng STATIC IMPORTED GLOBAL)
set_target_properties(dep_lodepng PROPERTIES
  IMPORTED_LOCATION "${DEPS_PREFIX}/lib/liblodepng.a"
  INTERFACE_INCLUDE_DIRECTORIES "${DEPS_PREFIX}/include")

# GoogleTest and GoogleMock, built with the cross compiler.
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main gmock gmock_main)
  target_link_options(${t} INTERFACE -shared-libgcc)
endforeach()
include(GoogleTest)

# The compiler's runtime DLLs (posix thread model), stripped, beside the programs.
set(MINGW_GCC_DIR "/usr/lib/gcc/${MINGW_TRIPLE}/12-posix")
if(MINGW_ARCH STREQUAL "i686")
  set(LIBGCC_DLL libgcc_s_dw2-1.dll)
else()
  set(LIBGCC_DLL libgcc_s_seh-1.dll)
endif()
set(RUNTIME_DLLS
  "${MINGW_GCC_DIR}/libstdc++-6.dll"
  "${MINGW_GCC_DIR}/${LIBGCC_DLL}"
  "/usr/${MINGW_TRIPLE}/lib/libwinpthread-1.dll")
set(program_folder_files)
foreach(dll IN LISTS RUNTIME_DLLS)
  get_filename_component(name "${dll}" NAME)
  foreach(dir "${PROGRAM_DIR}" "${SIM_PROGRAM_DIR}")
    add_custom_command(OUTPUT "${dir}/${name}"
      COMMAND ${MINGW_TRIPLE}-strip --strip-unneeded -o "${dir}/${name}" "${dll}"
      DEPENDS "${dll}" VERBATIM)
    list(APPEND program_folder_files "${dir}/${name}")
  endforeach()
endforeach()
add_custom_command(OUTPUT "${PROGRAM_DIR}/hidapi.dll"
  COMMAND ${CMAKE_COMMAND} -E copy "${DEPS_PREFIX}/bin/hidapi.dll" "${PROGRAM_DIR}/hidapi.dll"
  DEPENDS "${DEPS_PREFIX}/bin/hidapi.dll" VERBATIM)
list(APPEND program_folder_files "${PROGRAM_DIR}/hidapi.dll")
add_custom_target(program_folder ALL DEPENDS ${program_folder_files})
