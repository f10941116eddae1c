# skv_glsl_translate: vs.1.1 and ps.1.4 token streams to GLSL function bodies (no GL calls).
add_library(skv_glsl_translate STATIC
  ${CMAKE_CURRENT_LIST_DIR}/shader_glsl_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_glsl_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_glsl_vertex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_glsl_pixel.cpp)
target_link_libraries(skv_glsl_translate PUBLIC skv_platform)
# GCC 12 at -O2 and above reports a false -Wrestrict inside std::string's own appends (its bug
# 105329); the warning stays on everywhere else.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(skv_glsl_translate PRIVATE -Wno-restrict)
endif()

# Tests: translation of every shipped shader and of each instruction family, run on Mesa through
# EGL's surfaceless platform (no display needed), and refusal of streams that do not translate.
# libepoxy is found once, by platform/gl/CMakeLists.txt, before this file is included.
skv_add_test(shader_glsl_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/shader_glsl_test_gl.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/shader_glsl_shipped_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/shader_glsl_vertex_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/shader_glsl_pixel_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/shader_glsl_refusal_test.cpp
          ${PROJECT_SOURCE_DIR}/platform/d3dx/shader_assembler_test_machine.cpp
  LIBS skv_glsl_translate skv_shader_asm PkgConfig::SKV_EPOXY)
target_compile_definitions(shader_glsl_test PRIVATE SKV_SHADER_DIR="${PROJECT_SOURCE_DIR}/resources/shaders")
