#pragma once

#include <ostream>
#include <string>
#include <vector>

// tracelyne-cli: lays a text out and writes its G-code program (or its
// segments) without the window. `arguments` excludes the program name;
// `toolFolder` is where bare character file names are looked up. Returns
// the exit status: 0 done, 1 failure (one line on `err`), 2 usage error.
int RunCommandLine(const std::vector<std::string>& arguments, const std::string& toolFolder,
                   std::ostream& out, std::ostream& err);
