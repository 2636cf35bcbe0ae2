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
# press each other's dialogs; "workdirs" for tests that empty, clean up or
# check the user's working-folder list, which every container session adds
# to).
function(vx_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;FIXTURES;LOCKS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # Fixtures and locks are set by a file CTest reads after the discovered
  # cases (gtest_discover_tests flattens list values, so a case could not
  # hold two locks through its PROPERTIES).
  if(T_FIXTURES OR T_LOCKS)
    set(props "")
    if(T_FIXTURES)
      string(APPEND props " FIXTURES_REQUIRED [==[${T_FIXTURES}]==]")
    endif()
    if(T_LOCKS)
      string(APPEND props " RESOURCE_LOCK [==[${T_LOCKS}]==]")
    endif()
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(WRITE ${file}
         "foreach(vx_case IN LISTS ${name}_TESTS)\n"
         "  set_tests_properties(\"\${vx_case}\" PROPERTIES${props})\n"
         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  endif()
endfunction()
