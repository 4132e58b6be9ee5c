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

# Builds a static library that holds every file below `dir` as a byte array, reachable by its
# path relative to `dir` (e.g. "forms/TfrmMainWindow.form") through FindResource().
function(kelvanor_embed_resources target dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*)
  list(FILTER files EXCLUDE REGEX "/\\.|README")
  list(SORT files)
  set(generated ${CMAKE_BINARY_DIR}/generated/EmbeddedResources.cpp)
  add_custom_command(
    OUTPUT ${generated}
    COMMAND ${CMAKE_COMMAND} -DROOT=${dir} -DOUT=${generated} "-DFILES=${files}"
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    COMMENT "Embedding resources")
  add_library(${target} STATIC ${generated})
endfunction()
