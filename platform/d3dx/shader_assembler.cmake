# skv_shader_asm: our assembler for vs.1.1 and ps.1.4 shader text (see shader_assembler.h).
# Plain C++; the D3DXAssembleShader wrapper on top of it lives with the other D3DX calls.
add_library(skv_shader_asm STATIC
  ${CMAKE_CURRENT_LIST_DIR}/shader_assembler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_assembler_parse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_assembler_vs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_assembler_ps.cpp)
target_include_directories(skv_shader_asm PUBLIC ${PROJECT_SOURCE_DIR})

skv_add_test(shader_assembler_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/shader_assembler_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/shader_assembler_errors_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/shader_assembler_programs_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/shader_assembler_shaders_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/shader_assembler_test_machine.cpp
  LIBS skv_shader_asm)
target_compile_definitions(shader_assembler_test PRIVATE
  SKV_SHADER_DIR="${PROJECT_SOURCE_DIR}/resources/shaders")
