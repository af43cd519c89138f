#pragma once
#include <functional>
#include <vector>

namespace engine {

// A list of callbacks run in the order they were added (a button's onClick).
template <class... Args>
class UiEvent {
public:
  void AddListener(std::function<void(Args...)> f) { _listeners.push_back(std::move(f)); }
  void RemoveAllListeners() { _listeners.clear(); }
  size_t ListenerCount() const { return _listeners.size(); }
  void Invoke(Args... args) {
    // A listener may add listeners; run the ones present now.
    auto copy = _listeners;
    for (auto& f : copy) f(args...);
  }

private:
  std::vector<std::function<void(Args...)>> _listeners;
};

}  // namespace engine
