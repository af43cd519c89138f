/*
 * Numbers objects from 1 and nulls the control block's target on destruction, so surviving weak
 * references read empty.
 */
#include "engine/core/Object.h"

namespace engine {

namespace {
uint32_t NextInstanceId() {
  static uint32_t next = 0;
  return ++next;
}
}  // namespace

Object::Object() : _control(std::make_shared<ObjectControl>()), _instanceId(NextInstanceId()) {
  _control->_target = this;
}

Object::~Object() { _control->_target = nullptr; }

}  // namespace engine
