/*
 * Gathers the texts of failed steps and added errors, one per line, and raises them as one
 * Exception.
 */
#include "session/UFailures.h"

#include "storage/UConvert.h"

#include <exception>

void TFailures::Attempt(const std::function<void()>& step) {
    // Only std::exception failures are gathered; any other exception leaves Attempt.
    try {
        step();
    } catch (const std::exception& error) {
        Add(error.what());
    }
}

void TFailures::Add(const std::string& error) {
    Text_ += (Text_.empty() ? "" : "\n") + error;
}

void TFailures::Raise() const {
    if (!Text_.empty())
        throw Exception(Text_);
}
