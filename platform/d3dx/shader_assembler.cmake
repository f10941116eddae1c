# skv_shader_asm: our assembler for vs.1.1 and ps.1.4 shader text (see shader_assembler.h).
# Plain C++; the D3DXAssembleShader wrapper on top of it lives with the other D3DX calls.
add_library(skv_shader_asm STATIC
  ${CMAKE_CURRENT_LIST_DIR}/shader_assembler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_assembler_parse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_assembler_vs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_assembler_ps.cpp)
target_include_directories(skv_shader_asm PUBLIC ${PROJECT_SOURCE_DIR})

skv_add_test(shader_assembler_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shader_assembler_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/shader_assembler_errors_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/shader_assembler_programs_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/shader_assembler_shaders_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/shader_assembler_test_machine.cpp
  LIBS skv_shader_asm)
target_compile_definitions(shader_assembler_test PRIVATE
  SKV_SHADER_DIR="${PROJECT_SOURCE_DIR}/resources/shaders")

# D3DXAssembleShader joins the other D3DX calls in skv_d3dx. Attached once this directory has been
# read, so that it does not matter where skv_d3dx is defined relative to this file.
function(skv_attach_shader_assembler_to_d3dx)
  if(TARGET skv_d3dx)
    target_sources(skv_d3dx PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/assemble_shader.cpp)
    target_link_libraries(skv_d3dx PUBLIC skv_shader_asm)
    skv_add_test(shader_assembler_d3dx_test
      SOURCES ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/shader_assembler_d3dx_test.cpp
      LIBS skv_d3dx)
  endif()
endfunction()
cmake_language(DEFER CALL skv_attach_shader_assembler_to_d3dx)
