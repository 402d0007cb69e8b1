# One library per source folder. Sources are found by glob so that adding a
# file needs no edit here; a folder without sources yet is an interface library.
# DEPS are the libraries below it that it links and may include (every
# #include in src/ is checked against the layer order by a test, see
# cmake/checklayers.cmake). FLAT takes the folder's own files only, not its
# subfolders'.
function(marlune_library name dir)
  cmake_parse_arguments(ARG "FLAT" "" "DEPS" ${ARGN})
  if(ARG_FLAT)
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.c)
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.c)
  endif()
  # A subfolder with a CMakeLists.txt of its own is a library of its own.
  file(GLOB_RECURSE subs CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  foreach(sub ${subs})
    get_filename_component(subdir ${sub} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${subdir}/")
  endforeach()
  set(has_cpp FALSE)
  foreach(s ${srcs})
    if(s MATCHES "\\.(cpp|c)$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The report families: one library per subfolder of the report framework's
# folder, named marlune_reports_<family>, linking the framework and the shared
# painters of reports/common. A family folder needs no CMake file of its own
# (one it brings is used instead). The global property MARLUNE_REPORT_FAMILIES
# lists them for the libraries above.
function(marlune_report_families dir)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${dir}/*)
  set(families)
  foreach(child ${children})
    if(NOT IS_DIRECTORY ${child})
      continue()
    endif()
    get_filename_component(family ${child} NAME)
    set(deps marlune_reports)
    if(NOT family STREQUAL "common" AND IS_DIRECTORY ${dir}/common)
      list(APPEND deps marlune_reports_common)
    endif()
    if(EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
      get_target_property(kind marlune_reports_${family} TYPE)
      if(kind STREQUAL "INTERFACE_LIBRARY")
        target_link_libraries(marlune_reports_${family} INTERFACE ${deps})
      else()
        target_link_libraries(marlune_reports_${family} PUBLIC ${deps})
      endif()
    else()
      marlune_library(marlune_reports_${family} ${child} DEPS ${deps})
    endif()
    list(APPEND families marlune_reports_${family})
  endforeach()
  set_property(GLOBAL PROPERTY MARLUNE_REPORT_FAMILIES ${families})
endfunction()

# One test executable per test folder; every TEST is its own ctest case.
# Window tests run on Qt's offscreen platform.
function(marlune_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE marlune_testmain ${ARG_DEPS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # one variable only: a list here would be split into separate properties
    # (the test main() picks the offscreen platform itself)
    PROPERTIES ENVIRONMENT "MARLUNE_PROGRAM_DIR=${MARLUNE_PROGRAM_DIR}"
               TIMEOUT 300)
endfunction()
