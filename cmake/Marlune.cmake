# One library per source folder. Sources are found by glob so that adding a
# file needs no edit here; a folder without sources yet is an interface library.
function(marlune_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${dir}/*.cpp ${dir}/*.h ${dir}/*.c)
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
  target_link_libraries(${name} PRIVATE marlune_testsupport ${ARG_DEPS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # one variable only: a list here would be split into separate properties
    # (the test main() picks the offscreen platform itself)
    PROPERTIES ENVIRONMENT "MARLUNE_PROGRAM_DIR=${MARLUNE_PROGRAM_DIR}"
               TIMEOUT 300)
endfunction()
