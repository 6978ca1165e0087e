#pragma once
// Runs an action when the scope that holds it ends, also when it ends by an exception: the work
// that must follow a step however the step goes. Windows-free.
#include <utility>

template <class Action>
class AtScopeEnd {
public:
    explicit AtScopeEnd(Action action) : action_(std::move(action)) {}
    ~AtScopeEnd() { action_(); }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    Action action_;
};
