# fx_add_layer(<target> FOLDER <folder> [OBJECT] [USES <layer>...] SOURCES <file>...)
#
# One library per layer of the plug-in. A layer's sources may include the
# headers of its own folder and of the layers it uses, directly or through
# them. Before a layer compiles, the build reads every #include "<folder>/..."
# of its sources and stops, naming the file and the include, at one that reaches a
# layer it does not use; so an include in the wrong direction fails the build.
# A generated header counts as a header of the folder that generates it.
# A layer may only use layers declared before it, which keeps the graph free
# of cycles by construction.

# The folders of the source tree whose headers a layer could reach by mistake.
set(FX_LAYER_FOLDERS platform sdk diagnostics fields debris framework effects host tools tests)

# Generated headers are included without a folder ("framework_glsl.h"); the
# check finds the folder each belongs to in this list, one "header=folder" a
# line, written once every folder has declared its headers (fx_embed_text).
set(FX_GENERATED_HEADER_LIST "${PROJECT_BINARY_DIR}/fx_generated_headers.txt")
function(fx_write_generated_header_list)
  get_property(headers GLOBAL PROPERTY FX_GENERATED_HEADERS)
  string(REPLACE ";" "\n" content "${headers}")
  file(CONFIGURE OUTPUT "${FX_GENERATED_HEADER_LIST}" CONTENT "${content}\n" @ONLY)
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL fx_write_generated_header_list)

function(fx_add_layer target)
  cmake_parse_arguments(LAYER "OBJECT" "FOLDER" "USES;SOURCES" ${ARGN})
  set(allowed "${LAYER_FOLDER}")
  foreach(used IN LISTS LAYER_USES)
    if(NOT TARGET ${used})
      message(FATAL_ERROR "${target} uses ${used}, which is not declared yet: "
                          "layers are declared lowest first")
    endif()
    get_target_property(usedAllowed ${used} FX_LAYER_REACH)
    list(APPEND allowed ${usedAllowed})
  endforeach()
  list(REMOVE_DUPLICATES allowed)

  if(LAYER_OBJECT)
    add_library(${target} OBJECT ${LAYER_SOURCES})
  else()
    add_library(${target} STATIC ${LAYER_SOURCES})
  endif()
  set_target_properties(${target} PROPERTIES FX_LAYER_REACH "${allowed}")
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE ${FX_WARNING_FLAGS})
  target_link_libraries(${target} PUBLIC ${LAYER_USES})

  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.stamp")
  string(REPLACE ";" "|" allowedArg "${allowed}")
  string(REPLACE ";" "|" knownArg "${FX_LAYER_FOLDERS}")
  string(REPLACE ";" "|" filesArg "${LAYER_SOURCES}")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} "-DLAYER=${target}" "-DALLOWED=${allowedArg}"
            "-DKNOWN=${knownArg}" "-DFILES=${filesArg}" "-DSTAMP=${stamp}"
            "-DGENERATED=${FX_GENERATED_HEADER_LIST}"
            -P "${FX_CMAKE_DIR}/CheckLayerIncludes.cmake"
    DEPENDS ${LAYER_SOURCES} "${FX_CMAKE_DIR}/CheckLayerIncludes.cmake"
            "${FX_GENERATED_HEADER_LIST}"
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_includes)
endfunction()
