// The user's documents folders and the small file operations diagnostics need
// there. Paths are UTF-8 text built from the environment only, never from
// anything a host sends.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The places a user keeps documents, each followed by subfolder and a
// separator, in the order they are searched. On Windows: the shell's personal
// documents folder, then %OneDrive%, %USERPROFILE% and %PUBLIC% each with
// "\Documents"; elsewhere: $XDG_DOCUMENTS_DIR, or else $HOME/Documents. A
// place whose source is missing is left out; the list may be empty.
std::vector<std::string> DocumentsSubfolderCandidates(std::string_view subfolder);

// Whether a file or folder exists at path (a successful status query).
bool PathExists(const std::string& path);

// Appends text to the file at path, creating the file but not its folder, with
// no line-ending translation; false when the file could not be opened or
// written.
bool AppendToFile(const std::string& path, std::string_view text);

// The local calendar time of a moment; false when it cannot be represented.
bool LocalTime(std::time_t moment, std::tm* result);

}  // namespace platform
