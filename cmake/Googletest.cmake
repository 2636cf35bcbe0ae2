# GoogleTest built from the sources Debian installs, with this tree's compiler
# (the prebuilt library of the distribution is 64-bit).
set(VX_GTEST_SRC /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${VX_GTEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)

# vx_add_test(NAME SOURCES... LIBS ... [FIXTURES name...] [LOCKS name...]):
# one test program, each test case registered with CTest (run under Wine in
# the win32 tree). FIXTURES names CTest fixtures the cases need (e.g.
# "modules": every module library registered in the Wine prefix). LOCKS names
# shared resources its cases must not use at the same time as other cases
# ("desktop" for tests that open and press windows, which would otherwise
# press each other's dialogs).
function(vx_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;FIXTURES;LOCKS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set(props "")
  if(T_FIXTURES OR T_LOCKS)
    set(props PROPERTIES)
    if(T_FIXTURES)
      list(APPEND props FIXTURES_REQUIRED "${T_FIXTURES}")
    endif()
    if(T_LOCKS)
      list(APPEND props RESOURCE_LOCK "${T_LOCKS}")
    endif()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} ${props})
endfunction()
