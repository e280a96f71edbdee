#pragma once

#include <exception>
#include <string>

namespace QN {

// The designer's general failure: a message text meant for the user. Command handlers show it
// after a prefix such as "File Open - Failed: ".
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace QN
