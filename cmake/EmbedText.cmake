# fx_embed_text(<library> BASE_DIR <dir> NAMESPACE <ns> HEADER <name.h> FILES <f>...)
#
# Makes the static library <library> holding the text files byte for byte as
# std::string_view constants (link it where the texts are used).
# A file framework/glsl/common/hash.glsl under BASE_DIR framework/glsl becomes
# <ns>::common_hash_glsl, declared in the generated header <name.h>, which the
# target sees on its include path. Regenerated whenever a file changes. The
# header counts as one of the embedding folder's, so a layer that includes it
# must use that folder's layer (fx_add_layer).
function(fx_embed_text target)
  cmake_parse_arguments(EMBED "" "BASE_DIR;NAMESPACE;HEADER" "FILES" ${ARGN})
  set(outDir "${CMAKE_CURRENT_BINARY_DIR}/embedded/${target}")
  get_filename_component(headerStem "${EMBED_HEADER}" NAME_WE)
  set(header "${outDir}/${EMBED_HEADER}")
  set(source "${outDir}/${headerStem}.cpp")
  set(absFiles "")
  foreach(file IN LISTS EMBED_FILES)
    get_filename_component(abs "${file}" ABSOLUTE)
    list(APPEND absFiles "${abs}")
  endforeach()
  get_filename_component(baseAbs "${EMBED_BASE_DIR}" ABSOLUTE)
  string(REPLACE ";" "|" fileArg "${absFiles}")
  add_custom_command(
    OUTPUT "${header}" "${source}"
    COMMAND ${CMAKE_COMMAND} "-DFILES=${fileArg}" "-DBASE_DIR=${baseAbs}"
            "-DNAMESPACE=${EMBED_NAMESPACE}" "-DHEADER=${header}" "-DSOURCE=${source}"
            -P "${FX_CMAKE_DIR}/EmbedTextScript.cmake"
    DEPENDS ${absFiles} "${FX_CMAKE_DIR}/EmbedTextScript.cmake"
    COMMENT "Embedding ${EMBED_HEADER}"
    VERBATIM)
  add_library(${target} STATIC "${header}" "${source}")
  target_include_directories(${target} PUBLIC "${outDir}")
  # The header belongs to the folder that embeds it, for the layer check.
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set_property(GLOBAL APPEND PROPERTY FX_GENERATED_HEADERS "${EMBED_HEADER}=${folder}")
endfunction()
