# Checks a plug-in DLL's tables as objdump -p prints them: it exports plugMain
# and SetLogCallback and nothing else, and imports Windows' own DLLs only (no
# C++ or GCC runtime, no GLEW or winpthreads DLL, and not shell32, which is
# loaded at run time).
#   cmake -DOBJDUMP=<objdump> -DDLL=<file.dll> -P dll_tables.cmake
set(expectedExports SetLogCallback plugMain)
set(expectedImports KERNEL32.dll OPENGL32.dll msvcrt.dll)

execute_process(COMMAND "${OBJDUMP}" -p "${DLL}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed (${result})")
endif()

# The export names follow the "[Ordinal/Name Pointer] Table" heading, one
# "[   n] name" line each.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t\\[ *[0-9]+\\] [^\n]+\n)*" exportTable
       "${dump}")
string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]+" exportLines "${exportTable}")
set(exports "")
foreach(line IN LISTS exportLines)
  string(REGEX REPLACE "^\t\\[ *[0-9]+\\] " "" name "${line}")
  list(APPEND exports "${name}")
endforeach()

string(REGEX MATCHALL "DLL Name: [^\n]+" importLines "${dump}")
set(imports "")
foreach(line IN LISTS importLines)
  string(SUBSTRING "${line}" 10 -1 name)
  list(APPEND imports "${name}")
endforeach()

foreach(names IN ITEMS exports imports expectedExports expectedImports)
  list(SORT ${names} CASE INSENSITIVE)
endforeach()
message(STATUS "exports: ${exports}")
message(STATUS "imports: ${imports}")
if(NOT exports STREQUAL expectedExports)
  message(FATAL_ERROR "${DLL} exports [${exports}], expected exactly [${expectedExports}]")
endif()
if(NOT imports STREQUAL expectedImports)
  message(FATAL_ERROR "${DLL} imports [${imports}], expected exactly [${expectedImports}]")
endif()
