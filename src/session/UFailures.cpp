#include "session/UFailures.h"

#include "storage/UConvert.h"

#include <exception>

void TFailures::Attempt(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& error) {
        Text_ += (Text_.empty() ? "" : "\n") + std::string(error.what());
    }
}

void TFailures::Raise() const {
    if (!Text_.empty())
        throw Exception(Text_);
}
