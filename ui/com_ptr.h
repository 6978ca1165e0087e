#pragma once
// One owner for a COM interface pointer: the destructor releases it, so no early return leaks an
// object of the shell or of an embedded control.
#include <utility>

namespace ui {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller already holds (no AddRef).
    explicit ComPtr(T* ptr) : ptr_(ptr) {}
    ~ComPtr() { Reset(); }
    ComPtr(ComPtr&& other) noexcept : ptr_(other.Detach()) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) Reset(other.Detach());
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    T* Get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

    // For the calls that return an interface through an out parameter, typed (T**) or not
    // (void**, as CoCreateInstance and QueryInterface take it); any held pointer is released first.
    class OutParam {
    public:
        explicit OutParam(T*& slot) : slot_(slot) {}
        operator T**() const { return &slot_; }
        operator void**() const { return reinterpret_cast<void**>(&slot_); }

    private:
        T*& slot_;
    };
    OutParam Receive() {
        Reset();
        return OutParam(ptr_);
    }
    // Gives the reference up without releasing it.
    T* Detach() { return std::exchange(ptr_, nullptr); }
    void Reset(T* ptr = nullptr) {
        T* old = std::exchange(ptr_, ptr);
        if (old) old->Release();
    }

private:
    T* ptr_ = nullptr;
};

}  // namespace ui
