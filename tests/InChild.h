#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

// Runs `body` in a forked child and returns the text it reports, for a test
// that changes what must not outlive it (the user, a file size limit, the
// standard output) or that a stray signal would end. A child that does not
// finish normally reports how it ended instead.
inline std::string InChild(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0)
        return "cannot make a pipe to the child";
    const pid_t child = ::fork();
    if (child < 0)
        return "cannot start a child";
    if (child == 0) {
        // A child that hangs fails its test instead of stopping the run.
        ::alarm(30);
        ::close(channel[0]);
        std::string report;
        try {
            report = body();
        } catch (const std::exception& error) {
            report = std::string("exception: ") + error.what();
        }
        std::string_view rest = report;
        while (!rest.empty()) {
            const ssize_t written = ::write(channel[1], rest.data(), rest.size());
            if (written <= 0)
                break;
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            report.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        report += "[child ended by signal " + std::to_string(WTERMSIG(status)) + "]";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += "[child ended abnormally]";
    return report;
}
