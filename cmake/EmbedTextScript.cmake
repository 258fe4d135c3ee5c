# Build-time half of fx_embed_text: writes the header and source for FILES.
# Each file becomes adjacent raw-string pieces of at most 8000 bytes, which keeps
# every literal under MSVC's per-literal limit.
string(REPLACE "|" ";" fileList "${FILES}")
get_filename_component(headerName "${HEADER}" NAME)
set(decls "")
set(defs "")
foreach(file IN LISTS fileList)
  file(RELATIVE_PATH rel "${BASE_DIR}" "${file}")
  string(MAKE_C_IDENTIFIER "${rel}" ident)
  file(READ "${file}" content)
  string(LENGTH "${content}" length)
  set(pieces "")
  set(offset 0)
  while(offset LESS length)
    string(SUBSTRING "${content}" ${offset} 8000 piece)
    string(APPEND pieces "R\"fxembed(${piece})fxembed\"\n")
    math(EXPR offset "${offset} + 8000")
  endwhile()
  if(pieces STREQUAL "")
    set(pieces "\"\"")
  endif()
  string(APPEND decls "extern const std::string_view ${ident};  // ${rel}\n")
  string(APPEND defs "const std::string_view ${ident} =\n${pieces};\n\n")
endforeach()
file(WRITE "${HEADER}.tmp"
  "// Generated from text files at build time; edit the files, not this.\n"
  "#pragma once\n#include <string_view>\n\nnamespace ${NAMESPACE} {\n${decls}}\n")
file(WRITE "${SOURCE}.tmp"
  "// Generated from text files at build time; edit the files, not this.\n"
  "#include \"${headerName}\"\n\nnamespace ${NAMESPACE} {\n${defs}}\n")
configure_file("${HEADER}.tmp" "${HEADER}" COPYONLY)
configure_file("${SOURCE}.tmp" "${SOURCE}" COPYONLY)
