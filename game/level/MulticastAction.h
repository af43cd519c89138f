#pragma once
#include <functional>
#include <utility>
#include <vector>

// A notification with any number of subscribers: each adds its own handler and removes it by
// the id it got. Invoking one without subscribers does nothing.
template <class... Args>
class MulticastAction {
public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler handler) {
    _handlers.emplace_back(++_lastId, std::move(handler));
    return _lastId;
  }
  void Remove(int id) {
    for (auto it = _handlers.begin(); it != _handlers.end(); ++it)
      if (it->first == id) {
        _handlers.erase(it);
        return;
      }
  }
  // Handlers added or removed by a handler take effect from the next call.
  void operator()(Args... args) const {
    auto copy = _handlers;
    for (auto& [id, h] : copy) h(args...);
  }
  int Count() const { return int(_handlers.size()); }

private:
  std::vector<std::pair<int, Handler>> _handlers;  // in subscription order
  int _lastId = 0;
};
