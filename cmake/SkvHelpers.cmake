# Shared helpers for the subsystem CMakeLists files.

# GoogleTest: the system package natively; built from Debian's sources with the cross compiler.
# The web build has no test programs (its tests drive the page in a browser).
if(SKV_WEB)
  set(skv_gtest "")
elseif(SKV_NATIVE)
  find_package(GTest REQUIRED)
  set(skv_gtest GTest::gtest)
else()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/third_party/googletest EXCLUDE_FROM_ALL)
  target_compile_options(gtest PRIVATE -Wno-error)
  target_compile_options(gtest_main PRIVATE -Wno-error)
  set(skv_gtest gtest)
endif()
# Every test program's main: a run in which a test skipped ends with SKV_SKIP_EXIT_CODE, so that
# CTest lists it as skipped rather than passed.
set(SKV_SKIP_EXIT_CODE 77)
if(NOT SKV_WEB)
  add_library(skv_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/../tests/main/test_main.cpp)
  target_link_libraries(skv_test_main PUBLIC ${skv_gtest})
  set(SKV_GTEST_LIBS skv_test_main ${skv_gtest})
endif()

# skv_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l])
# A GoogleTest program registered with CTest. In the Windows build CTest runs it under Wine
# through the toolchain's cross-compiling emulator.
function(skv_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(SKV_WEB)
    # Declared (so that the lines setting its properties still hold) but never built or run.
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${SKV_GTEST_LIBS})
  if(SKV_WINDOWS)
    target_link_options(${name} PRIVATE -mconsole)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                                          SKIP_RETURN_CODE ${SKV_SKIP_EXIT_CODE})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# stb headers (image, vorbis, DXT) from Debian's libstb-dev; header-only, used in both builds.
set(SKV_STB_INCLUDE /usr/include/stb)
