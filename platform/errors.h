#pragma once
// The program's error classes. An error raised by a routine travels to its
// caller until one catches it; an event handler that lets one escape shows
// it in the default error box (see eventguard.h).
#include <QString>
#include <exception>
#include <string>

class EOrvError : public std::exception {
public:
    explicit EOrvError(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString &Message() const { return message_; }
    const char *what() const noexcept override { return utf8_.c_str(); }
private:
    QString message_;
    std::string utf8_;
};

// Why a connection broke, as the database layer reports it.
enum class TConnLostCause { clUnknown, clExecute, clOpen };

class EDatabaseError : public EOrvError {
public:
    explicit EDatabaseError(QString message, bool connectionLost = false)
        : EOrvError(std::move(message)), connectionLost_(connectionLost) {}
    bool ConnectionLost() const { return connectionLost_; }
private:
    bool connectionLost_;
};

// A text that does not convert to the type asked for.
class EConvertError : public EOrvError {
public:
    using EOrvError::EOrvError;
};

// Asked to end the program from inside an event (the terminate button).
class EAbortRequest : public EOrvError {
public:
    using EOrvError::EOrvError;
};
