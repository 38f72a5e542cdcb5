# Helpers shared by the folders' CMakeLists.

# klx_platform_sources(<out-var> <dir>): the .cpp files of a folder, with the
# platform files of this build only (*_win.cpp on Windows, *_posix.cpp elsewhere).
function(klx_platform_sources out dir)
  file(GLOB all CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(result)
  foreach(f IN LISTS all)
    if(f MATCHES "_win\\.cpp$")
      if(WIN32)
        list(APPEND result ${f})
      endif()
    elseif(f MATCHES "_posix\\.cpp$")
      if(NOT WIN32)
        list(APPEND result ${f})
      endif()
    else()
      list(APPEND result ${f})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# klx_test(<name> <dir> LIBS ... [PROPERTIES ...]): one GoogleTest program from every test source of
# a folder; PROPERTIES are added to every test of it. Tests are discovered at test time
# (build-time discovery times out under wine).
function(klx_test name dir)
  cmake_parse_arguments(T "" "" "LIBS;PROPERTIES" ${ARGN})
  klx_platform_sources(srcs ${dir})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE KLX_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT 120 ${T_PROPERTIES})
endfunction()

# klx_tests_lock(<program> <lock>...): every discovered test of a GoogleTest program takes all the
# given locks. A list does not survive the discovery's PROPERTIES (only the first lock would hold),
# so the locks are set on the tests once ctest has read them. The tests that queue on a lock also
# cost more, so that a parallel ctest starts each queue at once and fills the other slots beside it
# (without this a fresh run starts them only when every earlier-numbered test is under way).
function(klx_tests_lock program)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${program}_locks.cmake)
  file(WRITE ${file}
       "foreach(t IN LISTS ${program}_TESTS)\n"
       "  set_tests_properties(\${t} PROPERTIES RESOURCE_LOCK \"${ARGN}\" COST 100)\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# klx_def_from_exports(<exports-list> <library-name> <out-var>): the module-definition file of this
# build (win64 or win32), written into the build folder from the one export list that scripts/test
# checks the DLLs against (lines "ordinal name builds...", # comments). The path goes to <out-var>.
function(klx_def_from_exports list library out)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(build win64)
  else()
    set(build win32)
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} lines)
  set(text "LIBRARY ${library}.dll\nEXPORTS\n")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#" OR line MATCHES "^[ \t]*$")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(GET fields 0 ordinal)
    list(GET fields 1 name)
    list(SUBLIST fields 2 -1 builds)
    if(build IN_LIST builds)
      string(APPEND text "    ${name} @${ordinal}\n")
    endif()
  endforeach()
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${library}.def)
  file(CONFIGURE OUTPUT ${def} CONTENT "${text}")
  set(${out} ${def} PARENT_SCOPE)
endfunction()
