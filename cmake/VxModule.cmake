# Module libraries, programs and language resource libraries of the win32
# tree. Everything lands in one folder (bin/), as in an installation: a module
# finds its language libraries beside its own file.
set(VX_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
file(MAKE_DIRECTORY ${VX_BIN_DIR})

# vx_version_rc(OUT file NAME original-file-name TYPE VFT_DLL|VFT_APP
#               [VERSION a.b.c.d] [DESCRIPTION text])
function(vx_version_rc out)
  cmake_parse_arguments(V "" "NAME;TYPE;VERSION;DESCRIPTION" "" ${ARGN})
  if(NOT V_VERSION)
    set(V_VERSION ${PROJECT_VERSION})
  endif()
  if(NOT V_DESCRIPTION)
    set(V_DESCRIPTION "${V_NAME}")
  endif()
  set(VX_V_DOTS ${V_VERSION})
  string(REPLACE "." "," VX_V_COMMAS ${V_VERSION})
  set(VX_FILETYPE ${V_TYPE})
  set(VX_DESCRIPTION ${V_DESCRIPTION})
  set(VX_ORIGINAL_NAME ${V_NAME})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${out} @ONLY)
endfunction()

# vx_add_resdll(MODULE base LANG code SCRIPT file.rc [VERSION a.b.c.d])
# A resource-only library <base>Res<code>.DLL with the given file version.
function(vx_add_resdll)
  cmake_parse_arguments(R "" "MODULE;LANG;SCRIPT;VERSION" "" ${ARGN})
  set(target ${R_MODULE}Res${R_LANG})
  set(ver ${CMAKE_CURRENT_BINARY_DIR}/${target}.version.rc)
  vx_version_rc(${ver} NAME ${target}.DLL TYPE VFT_DLL VERSION ${R_VERSION}
                DESCRIPTION "${R_MODULE} language resources (${R_LANG})")
  add_library(${target} SHARED ${R_SCRIPT} ${ver})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".DLL" LINKER_LANGUAGE C
                        RUNTIME_OUTPUT_DIRECTORY ${VX_BIN_DIR})
  target_link_options(${target} PRIVATE -nostdlib -Wl,-e,0)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# vx_add_module(NAME SOURCES ... [LIBS ...] [LANGS EN ...] [LANG_DIR dir]
#               [VERSION a.b.c.d])
# An in-process COM server <NAME>.dll with its version resource, the four
# exports, and one language library per code from <LANG_DIR>/<NAME>Res<code>.rc
# (LANG_DIR defaults to lang/).
function(vx_add_module name)
  cmake_parse_arguments(M "" "VERSION;LANG_DIR" "SOURCES;LIBS;LANGS" ${ARGN})
  if(NOT M_VERSION)
    set(M_VERSION ${PROJECT_VERSION})
  endif()
  if(NOT M_LANG_DIR)
    set(M_LANG_DIR ${PROJECT_SOURCE_DIR}/lang)
  endif()
  set(ver ${CMAKE_CURRENT_BINARY_DIR}/${name}.version.rc)
  vx_version_rc(${ver} NAME ${name}.dll TYPE VFT_DLL VERSION ${M_VERSION})
  add_library(${name} SHARED ${M_SOURCES} ${ver} ${PROJECT_SOURCE_DIR}/platform/comserver.def)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".dll"
                        RUNTIME_OUTPUT_DIRECTORY ${VX_BIN_DIR})
  target_link_libraries(${name} PRIVATE common_win32 ${M_LIBS})
  # The .def file names the exports undecorated.
  target_link_options(${name} PRIVATE -Wl,--enable-stdcall-fixup)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  foreach(lang IN LISTS M_LANGS)
    vx_add_resdll(MODULE ${name} LANG ${lang} SCRIPT ${M_LANG_DIR}/${name}Res${lang}.rc
                  VERSION ${M_VERSION})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VX_MODULES ${name})
endfunction()
