# skv_glsl_translate: vs.1.1 and ps.1.4 token streams to GLSL function bodies (no GL calls).
add_library(skv_glsl_translate STATIC
  ${CMAKE_CURRENT_LIST_DIR}/shader_glsl_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_glsl_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_glsl_vertex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_glsl_pixel.cpp)
target_link_libraries(skv_glsl_translate PUBLIC skv_platform)
