#pragma once

#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <new>
#include <utility>

// A slot that never lets an exception reach Qt's event loop: `action` runs
// with the signal's arguments, and an exception it throws ends it with a
// warning through `warn` instead. Every slot and worker entry point of the
// window goes through it.
template <class Action>
auto Guarded(std::function<void(const QString&)> warn, Action action) {
    // Constrained, so that Qt passes only the arguments `action` takes.
    return [
        warn = std::move(warn), action = std::move(action)
    ](auto&&... arguments) -> void requires std::invocable<const Action&, decltype(arguments)...> {
        QString text;
        try {
            action(std::forward<decltype(arguments)>(arguments)...);
            return;
        } catch (const std::bad_alloc&) {
            text = QStringLiteral("Out of memory: the command was not completed.");
        } catch (const std::exception& error) {
            text = QStringLiteral("The command was not completed: ") +
                   QString::fromLocal8Bit(error.what());
        } catch (...) {
            text = QStringLiteral("The command was not completed: an unexpected error.");
        }
        // Telling may fail in turn when memory has run out; the window
        // goes on regardless.
        try {
            warn(text);
        } catch (...) {
        }
    };
}
