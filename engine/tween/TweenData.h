#pragma once
// Internal to engine/tween: the state of one tween as the manager keeps it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine {

// What a tween drives: captures its start value when the tween starts, then applies eased
// progress (0 = start, 1 = end; OutBack overshoots).
class TweenBody {
public:
  virtual ~TweenBody() = default;
  virtual void Begin(bool relative) = 0;
  virtual void Apply(float eased) = 0;
};

// One entry of a sequence's timeline: a child tween or a callback.
struct SequenceItem {
  uint32_t _slot = UINT32_MAX;      // child tween; UINT32_MAX for a callback
  uint32_t _generation = 0;         // the child's generation: a killed child's slot may be reused
  float _start = 0;                 // s from the start of the sequence's loop
  float _length = 0;                // s the child takes: its delay plus all its loops
  std::function<void()> _callback;  // for callback entries
  bool _begun = false;              // the child took its start values
};

struct TweenData {
  uint32_t _generation = 0;  // bumped when killed; handles must match
  uint32_t _slot = 0;        // own index in the manager's table
  bool _alive = false;
  bool _isSequence = false;
  bool _inSequence = false;  // stepped by its sequence, not by the manager
  bool _started = false;     // delay over, start values taken
  bool _paused = false;
  bool _complete = false;  // at its end (stays so when auto-kill is off)
  bool _unscaled = false;  // runs on real time
  bool _relative = false;
  bool _autoKill = true;
  bool _hasTarget = false;  // dies when _target reads empty
  Ease _ease = Ease::OutQuad;
  LoopType _loopType = LoopType::Restart;
  int _loops = 1;       // -1 = endless
  float _duration = 0;  // s, one loop
  float _delay = 0;     // s before the first loop
  float _elapsed = 0;   // s since it began or restarted, delay included
  RefBase _target;
  std::unique_ptr<TweenBody> _body;  // null for sequences and delayed calls
  std::function<void()> _onComplete;
  std::function<void()> _onUpdate;
  // Sequences only.
  std::vector<SequenceItem> _items;
  float _lastStart = 0;  // s, start of the item appended last (Join uses it)
  float _seqPrev = -1;   // s, position reached in the current loop (-1 = before 0)
  int _seqLoop = 0;      // loop the sequence is in
};

}  // namespace engine
