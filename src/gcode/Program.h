#pragma once

#include <string>
#include <string_view>

#include "base/LineEnds.h"

// The header as the program holds it: CR LF line ends, and a final line
// break when there is none, so that a comment on its last line ("; spindle
// on") cannot swallow the body's first retract.
inline std::string HeaderLines(std::string_view header) {
    std::string lines = WithCrLf(header);
    if (!lines.empty() && lines.back() != '\n')
        lines += "\r\n";
    return lines;
}

// The output program: the user's header, the body (which ends in its own
// CR LF), the user's footer and one final CR LF, with nothing in between.
inline std::string ComposeProgram(std::string_view header, std::string_view body,
                                  std::string_view footer) {
    std::string program;
    program.reserve(header.size() + body.size() + footer.size() + 2);
    program.append(header).append(body).append(footer).append("\r\n");
    return program;
}
