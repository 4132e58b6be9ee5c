# Collects the .cpp files below the given folders (relative to the project root).
function(kelvanor_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  list(SORT result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# kelvanor_layer(target dir [PUBLIC deps...] [PRIVATE deps...]): a library of every .cpp below dir (the
# program's entry point excepted), static unless BUILD_SHARED_LIBS is set; an interface library while
# the folder has no sources.
function(kelvanor_layer target dir)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  kelvanor_sources(sources ${dir})
  list(FILTER sources EXCLUDE REGEX "/shell/Kelvanor\\.cpp$")
  if(sources)
    add_library(${target} ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC})
  endif()
endfunction()

# Builds a library (static unless BUILD_SHARED_LIBS is set) that holds every file below `dir` as a
# byte array, reachable by its path relative to `dir` (e.g. "forms/TfrmMainWindow.form") through
# FindResource().
function(kelvanor_embed_resources target dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*)
  list(FILTER files EXCLUDE REGEX "/\\.|README")
  list(SORT files)
  set(generated ${CMAKE_BINARY_DIR}/generated/EmbeddedResources.cpp)
  # The file list must reach the script as one argument.
  string(REPLACE ";" "$<SEMICOLON>" files_arg "${files}")
  add_custom_command(
    OUTPUT ${generated}
    COMMAND ${CMAKE_COMMAND} -DROOT=${dir} -DOUT=${generated} "-DFILES=${files_arg}"
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    COMMENT "Embedding resources"
    VERBATIM)
  add_library(${target} ${generated})
endfunction()
