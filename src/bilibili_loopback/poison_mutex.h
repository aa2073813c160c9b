#pragma once
// A blocking lock over a value that remembers when a holder left it through
// an exception: the value may then be half-changed, so every later holder
// sees the flag and treats the value as unusable.
#include <exception>
#include <mutex>

namespace kivo::loopback {

template <class T>
class PoisonMutex {
 public:
  class Guard {
   public:
    explicit Guard(PoisonMutex& owner)
        : owner_(owner), lock_(owner.mutex_), exceptions_(std::uncaught_exceptions()) {}
    ~Guard() {
      if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_) owner_.poisoned_ = true;
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    bool poisoned() const { return owner_.poisoned_; }
    T& operator*() { return owner_.value_; }
    T* operator->() { return &owner_.value_; }
    // Gives the lock up before the guard goes (a lookup that hands the held
    // lock over releases it itself).
    void unlock() { lock_.unlock(); }

   private:
    PoisonMutex& owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  Guard lock() { return Guard(*this); }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;  // written and read only under mutex_
  T value_{};
};

}  // namespace kivo::loopback
