#pragma once

#include <QString>
#include <utility>

// While it lives, the window's messages and questions are titled `subject`
// (the command or thing they are about); the subject before comes back
// after, so a command inside another keeps the outer one's title afterwards.
class MessageSubject {
  public:
    MessageSubject(QString& current, QString subject)
        : current_(current), saved_(std::exchange(current, std::move(subject))) {}
    ~MessageSubject() { current_ = std::move(saved_); }
    MessageSubject(const MessageSubject&) = delete;
    MessageSubject& operator=(const MessageSubject&) = delete;

  private:
    QString& current_;
    QString saved_;
};
