#pragma once
#include <any>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>

namespace engine {

class GameEventArgs;

// A subscriber of the event bus: what to call, and who it is. Two handlers are the same when
// they name the same receiver and the same operation, so a newly made handler for the same
// (object, member function) pair unsubscribes the one subscribed earlier:
//   bus->Subscribe(HandArg::EventID, EventHandler(this, &HandController::DealWithHandEvent));
//   bus->Unsubscribe(HandArg::EventID, EventHandler(this, &HandController::DealWithHandEvent));
// A plain callable needs an explicit key for the same purpose: EventHandler(this, "refresh", fn).
class EventHandler {
public:
  using Callback = std::function<void(const std::any& sender, const GameEventArgs& args)>;

  EventHandler() = default;
  template <class R> EventHandler(R* receiver, void (R::*method)(const std::any&, const GameEventArgs&))
      : _receiver(receiver) {
    if (!receiver || !method) return;
    _key.assign(reinterpret_cast<const char*>(&method), sizeof(method));
    _operation = &typeid(method);
    _callback = [receiver, method](const std::any& sender, const GameEventArgs& args) {
      (receiver->*method)(sender, args);
    };
  }
  EventHandler(const void* receiver, std::string key, Callback callback)
      : _receiver(receiver), _key(std::move(key)), _operation(&typeid(std::string)), _callback(std::move(callback)) {}

  // False for a default-made handler or one without a callable.
  bool IsValid() const { return static_cast<bool>(_callback); }
  void operator()(const std::any& sender, const GameEventArgs& args) const { _callback(sender, args); }
  bool operator==(const EventHandler& other) const {
    return _receiver == other._receiver && _key == other._key && _operation && other._operation &&
           *_operation == *other._operation;
  }

private:
  const void* _receiver = nullptr;             // the receiving object
  std::string _key;                            // the operation: member pointer bytes or a given name
  const std::type_info* _operation = nullptr;  // type of the operation, so keys of different kinds never match
  Callback _callback;
};

}  // namespace engine
