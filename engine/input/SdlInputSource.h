#pragma once
#include <functional>
#include <vector>

#include "engine/input/InputSource.h"

union SDL_Event;

namespace engine {

// Reads SDL's event queue: mouse, touch, keys and quit. Events input has no use for (window
// resizes and the like) go to the listeners, so the renderer can see them although input
// empties the queue. Positions are scaled from window points to Screen pixels.
class SdlInputSource : public InputSource {
public:
  using Listener = std::function<void(const SDL_Event&)>;
  SdlInputSource();
  // Called, in Poll, with every SDL event this source does not turn into input.
  void AddListener(Listener listener);
  void Collect(std::vector<InputEvent>& out) override;

private:
  std::vector<Listener> _listeners;
};

}  // namespace engine
