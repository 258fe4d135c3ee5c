# Runs the layer check (cmake/CheckLayerIncludes.cmake) on small sources in
# WORK_DIR: a layer may include its own headers, those of the layers it uses
# and their generated headers; a header of another folder, generated or not,
# fails the check and is named.
cmake_policy(VERSION 3.20)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/generated.txt" "sdk_glsl.h=sdk\nframework_glsl.h=framework\n")

# check(<name> <include line> <PASS|FAIL>)
function(check name include expected)
  set(source "${WORK_DIR}/${name}.cpp")
  file(WRITE "${source}" "#include \"debris/debris_state.h\"\n${include}\n#include <vector>\n")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DLAYER=fx_debris "-DALLOWED=debris|fields|sdk|platform"
            "-DKNOWN=platform|sdk|fields|debris|framework|effects" "-DFILES=${source}"
            "-DSTAMP=${WORK_DIR}/${name}.stamp" "-DGENERATED=${WORK_DIR}/generated.txt"
            -P "${CHECK_SCRIPT}"
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  if(expected STREQUAL "PASS" AND NOT result EQUAL 0)
    message(FATAL_ERROR "${name}: the check failed on an allowed include:\n${errors}")
  endif()
  if(expected STREQUAL "FAIL")
    if(result EQUAL 0)
      message(FATAL_ERROR "${name}: the check let \"${include}\" through")
    endif()
    string(REGEX REPLACE ".*#include \"([^\"]*)\".*" "\\1" header "${include}")
    string(FIND "${errors}" "${source}" namesFile)
    string(FIND "${errors}" "${header}" namesHeader)
    if(namesFile EQUAL -1 OR namesHeader EQUAL -1)
      message(FATAL_ERROR "${name}: the failure does not name ${source} and ${header}:\n${errors}")
    endif()
  endif()
endfunction()

check(own_and_used "#include \"sdk/pass_drawing.h\"" PASS)
check(generated_below "#include \"sdk_glsl.h\"" PASS)
check(beside_or_library "#include \"debris_glsl_local.h\"\n#include \"GL/glew.h\"" PASS)
check(folder_above "#include \"framework/fx_base.h\"" FAIL)
check(generated_above "#include \"framework_glsl.h\"" FAIL)
message(STATUS "the layer check holds")
