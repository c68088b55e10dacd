#pragma once

#include <functional>
#include <string>

// Runs steps that must each be attempted whatever became of the ones before (one file that
// cannot be written must not keep the others from being saved) and raises one Exception naming
// every failure at the end.
class TFailures {
public:
    void Attempt(const std::function<void()>& step);
    // A failure known without running anything.
    void Add(const std::string& error);
    // Raises when any step failed.
    void Raise() const;

private:
    std::string Text_;
};
