# Compile settings shared by every target of the project, and helpers that keep the
# per-folder CMake files short.

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
  WINVER=0x0A00 _WIN32_WINNT=0x0A00 _WIN32_IE=0x0A00)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wall> $<$<COMPILE_LANGUAGE:CXX>:-Wextra>
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-unknown-pragmas>)

# Warnings as errors for the project's own C++ targets (the library, the programs, the
# simulated keyboard and the tests; not the third-party libraries): a new warning then
# fails the build instead of scrolling by. Both builds, unity and per-file, are silent,
# so it is on unless a build turns it off (-DPROJECT_WARNINGS_AS_ERRORS=OFF).
option(PROJECT_WARNINGS_AS_ERRORS "Fail the build of the project's own targets on any compiler warning" ON)

function(project_warnings_as_errors)
  if(NOT PROJECT_WARNINGS_AS_ERRORS)
    return()
  endif()
  project_cxx_targets(targets ${ARGN})
  foreach(target IN LISTS targets)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Werror>)
  endforeach()
endfunction()

# GCC 12 warns of a copy out of bounds inside the standard library's std::wstring made
# from a short literal, inlined into the test programs' many such strings (false
# positives of its -Warray-bounds and -Wstringop-overread, seen on the 32-bit target).
# The tests leave those two warnings out; the product code keeps them.
function(project_test_warnings)
  project_cxx_targets(targets ${ARGN})
  foreach(target IN LISTS targets)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-array-bounds>
      $<$<COMPILE_LANGUAGE:CXX>:-Wno-stringop-overread>)
  endforeach()
endfunction()

# Programs and DLLs that pass C++ objects or exceptions across modules share libgcc and
# libstdc++ as DLLs; the standalone updater links everything statically.
function(project_shared_runtime target)
  target_link_options(${target} PRIVATE -shared-libgcc)
  project_page_aligned_image(${target})
endfunction()

# Sections aligned to whole pages in the file too: the loader then maps a module's code
# from the file, read only as far as it runs, instead of copying the whole image into
# private memory (Wine copies an image whose sections are not page-aligned).
function(project_page_aligned_image target)
  target_link_options(${target} PRIVATE -Wl,--file-alignment,4096)
endfunction()

function(project_static_runtime target)
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
endfunction()

# Sources of a folder (C++, C and resource scripts), not descending into sub-folders.
function(project_sources out dir)
  file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c" "${dir}/*.rc")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A static library made of every source in the given folders; an interface library while
# the folders are still empty, so that dependants link either way.
function(project_folder_library name)
  set(all)
  foreach(dir IN LISTS ARGN)
    project_sources(found "${dir}")
    list(APPEND all ${found})
  endforeach()
  if(all)
    add_library(${name} STATIC ${all})
    set(${name}_KIND PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    set(${name}_KIND INTERFACE PARENT_SCOPE)
  endif()
endfunction()

# A GoogleTest program made of every *_test.cpp (and helper source) of a test folder.
# Each test case becomes a ctest test, listed from the program under Wine at test time.
function(project_test_program name dir)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.rc")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  # The device layer's hidapi calls go to the simulated keyboard.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TEST_DIR}" HID_LIBRARY simkbd)
  target_link_libraries(${name} PRIVATE GTest::gmock_main ${ARGN})
  project_shared_runtime(${name})
  # Programs listed in SERIAL_TEST_PROGRAMS run their cases alone (see tests/CMakeLists.txt).
  # Each case is told whether it runs alone: real input sent beside other cases fails the
  # case (tests/support/RealInput.h).
  set(properties TIMEOUT 300)
  if(name IN_LIST SERIAL_TEST_PROGRAMS)
    list(APPEND properties RUN_SERIAL TRUE ENVIRONMENT_MODIFICATION TEST_RUNS_ALONE=set:1)
  else()
    list(APPEND properties ENVIRONMENT_MODIFICATION TEST_RUNS_ALONE=set:0)
  endif()
  # Programs listed in TEST_IMAGE_FLASHING_PROGRAMS run with the updater's test switch
  # set, so that a build carrying the generated test image flashes it (see tests/CMakeLists.txt).
  if(name IN_LIST TEST_IMAGE_FLASHING_PROGRAMS)
    list(APPEND properties ENVIRONMENT BRENVIK_FLASH_TEST_IMAGE=1)
  endif()
  # Programs listed in POINTER_SIZE_TEST_PROGRAMS also run on the second pointer size.
  set(labels)
  if(name IN_LIST POINTER_SIZE_TEST_PROGRAMS)
    list(APPEND labels pointer_size)
  endif()
  if(labels)
    list(APPEND properties LABELS ${labels})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY "${TEST_DIR}"
    PROPERTIES ${properties})
  project_label_test_cases(${name} "${sources}" "${labels}")
  add_dependencies(${name} program_folder)
endfunction()

# The program's cases named in RACE_TEST_CASES or STRESS_TEST_CASES (see
# tests/CMakeLists.txt) get the label "race" or "stress" besides the program's own
# labels. ctest learns a program's cases only when it runs, so the labels are set by a
# script ctest reads after the program's list of cases; setting a case's labels replaces
# them, hence the program's own labels are given again. Each case found is recorded in
# the global property LABELLED_TEST_CASES.
function(project_label_test_cases name sources program_labels)
  if(NOT RACE_TEST_CASES AND NOT STRESS_TEST_CASES)
    return()
  endif()
  set(definitions "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      file(READ "${source}" text)
      string(APPEND definitions "${text}")
    endif()
  endforeach()
  set(script "")
  foreach(case IN LISTS RACE_TEST_CASES STRESS_TEST_CASES)
    # Suite.Case is defined as TEST(Suite, Case) or TEST_F(Suite, Case).
    string(REPLACE "." ", " definition "(${case})")
    string(FIND "${definitions}" "${definition}" at)
    if(at EQUAL -1)
      continue()
    endif()
    set(labels ${program_labels})
    if(case IN_LIST RACE_TEST_CASES)
      list(APPEND labels race)
    endif()
    if(case IN_LIST STRESS_TEST_CASES)
      list(APPEND labels stress)
    endif()
    string(APPEND script "set_tests_properties(\"${case}\" PROPERTIES LABELS \"${labels}\")\n")
    set_property(GLOBAL APPEND PROPERTY LABELLED_TEST_CASES ${case})
  endforeach()
  if(script)
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${name}_labelled_cases.cmake")
    file(CONFIGURE OUTPUT "${file}" CONTENT "${script}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
  endif()
endfunction()

# Precompiled headers. Nearly every source includes windows.h, GDI+ and the same few C++
# library headers, and parsing them is most of each compile (about 200,000 lines per
# source). They are compiled once per pointer size in a holder target and every project
# target reuses that result; the test programs reuse a second one that adds GoogleTest
# and GoogleMock. Only system and third-party headers go in, so editing a header of the
# project rebuilds its dependants only. Sources keep their own includes and compile
# without it (configure with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to check).
set(PROJECT_PCH_SYSTEM_HEADERS
  <windows.h> <objidl.h> <gdiplus.h>
  <algorithm> <array> <atomic> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <cwchar>
  <functional> <map> <memory> <mutex> <set> <string> <thread> <tuple> <utility> <vector>)
set(PROJECT_PCH_TEST_HEADERS ${PROJECT_PCH_SYSTEM_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# Makes the holder targets; call before the project's folders are added.
function(project_precompiled_header_holders)
  set(source "${CMAKE_BINARY_DIR}/pch_holder.cpp")
  if(NOT EXISTS "${source}")
    file(WRITE "${source}" "// Compiled only to make the shared precompiled headers.\n")
  endif()
  add_library(project_pch_system OBJECT "${source}")
  target_precompile_headers(project_pch_system PRIVATE ${PROJECT_PCH_SYSTEM_HEADERS})
  add_library(project_pch_tests OBJECT "${source}")
  target_link_libraries(project_pch_tests PRIVATE GTest::gmock)
  target_precompile_headers(project_pch_tests PRIVATE ${PROJECT_PCH_TEST_HEADERS})
endfunction()

# The C++ targets (libraries and programs with C++ sources) defined in the given folders
# and below, the precompiled-header holders left out.
function(project_cxx_targets out)
  set(found)
  foreach(dir IN LISTS ARGN)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
          OR target MATCHES "^project_pch_")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      list(FILTER sources INCLUDE REGEX "\\.cpp$")
      if(sources)
        list(APPEND found ${target})
      endif()
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    if(subdirs)
      project_cxx_targets(below ${subdirs})
      list(APPEND found ${below})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every C++ target defined in the given folders (and below) reuses a holder's header:
# test programs (linked with GoogleMock's main) the test one, all others the system one.
function(project_use_precompiled_headers)
  project_cxx_targets(targets ${ARGN})
  foreach(target IN LISTS targets)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if("GTest::gmock_main" IN_LIST libraries)
      target_precompile_headers(${target} REUSE_FROM project_pch_tests)
    else()
      target_precompile_headers(${target} REUSE_FROM project_pch_system)
    endif()
  endforeach()
endfunction()

# Unity build: each target compiles its C++ sources in batches of up to
# PROJECT_UNITY_BATCH_SIZE, one translation unit a batch, which parses the shared headers
# and instantiates the shared templates once per batch instead of once per source (a
# cold build then takes a fraction of the processor time). What a source keeps to itself
# must not meet another source of its batch, so tools/unity-clashes.py chooses the
# batches: sources that declare the same file-local name, call another's file-local
# helper or differ in their using-directives never share one, and a source that defines
# macros or sets pragmas is compiled alone. The build checks the batches again before it
# compiles (a source edited since the configuration may bring a new clash).
option(PROJECT_UNITY_BUILD "Compile each target's sources in batches (unity build)" OFF)
set(PROJECT_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

function(project_use_unity_builds)
  if(NOT PROJECT_UNITY_BUILD)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  project_cxx_targets(targets ${ARGN})
  set(listing "")
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(paths)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^\\$<")
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
        # A source marked SKIP_UNITY_BUILD_INCLUSION is compiled alone.
        get_source_file_property(alone "${path}" TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
        if(alone)
          continue()
        endif()
        list(APPEND paths "${path}")
        string(APPEND listing "${target}\t${path}\n")
      endif()
    endforeach()
    set(sources_of_${target} ${paths})
  endforeach()
  set(list_file "${CMAKE_BINARY_DIR}/unity-sources.txt")
  set(groups_file "${CMAKE_BINARY_DIR}/unity-groups.txt")
  file(CONFIGURE OUTPUT "${list_file}" CONTENT "${listing}")
  set(script "${CMAKE_SOURCE_DIR}/tools/unity-clashes.py")
  execute_process(COMMAND "${Python3_EXECUTABLE}" "${script}" "${list_file}" "${groups_file}"
      ${PROJECT_UNITY_BATCH_SIZE}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "tools/unity-clashes.py could not choose the unity batches")
  endif()
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${groups_file}" "${script}")
  file(STRINGS "${groups_file}" lines)
  foreach(line IN LISTS lines)
    string(REPLACE "\t" ";" fields "${line}")
    list(GET fields 0 path)
    list(GET fields 1 group)
    set(group_of_${path} ${group})
  endforeach()
  # The batches are checked again before anything compiles.
  set(all_sources)
  foreach(target IN LISTS targets)
    list(APPEND all_sources ${sources_of_${target}})
  endforeach()
  list(REMOVE_DUPLICATES all_sources)
  set(stamp "${CMAKE_BINARY_DIR}/unity-check.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${Python3_EXECUTABLE}" "${script}" --check "${list_file}" "${groups_file}"
      ${PROJECT_UNITY_BATCH_SIZE}
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${all_sources} "${script}" "${list_file}"
    COMMENT "Checking the unity batches" VERBATIM)
  add_custom_target(project_unity_check DEPENDS "${stamp}")
  foreach(target IN LISTS targets)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # A batch includes its sources, and GCC takes each for a header: a class of a source
    # built on a type of that source's unnamed namespace (a test fixture and its cases)
    # looks like a header's class that other translation units could see with another
    # base. Each source is included once, in one batch, so the warning says nothing
    # here; the per-file build keeps it for real headers.
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    add_dependencies(${target} project_unity_check)
    foreach(path IN LISTS sources_of_${target})
      if(DEFINED group_of_${path})
        set_source_files_properties("${path}" TARGET_DIRECTORY ${target}
          PROPERTIES UNITY_GROUP "${group_of_${path}}")
      endif()
    endforeach()
  endforeach()
endfunction()
