/*
 * Plays named clips on an object, moving each one's time forward, posing the object and sending
 * the events passed on the way. Clips become AnimationState objects on first use, and every entry
 * point that needs them calls EnsureStates() first. Play() and Stop() only change a state's flags
 * and time; Step() does the work, in the order collect events, apply pose, store time, send
 * events. Event handlers may call back into the component, so Step() finishes its own bookkeeping
 * before sending. A state's time is unbounded for cycling modes and is folded into the clip only
 * when posing or collecting events.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kMaxCyclesPerStep = 64;  // a huge step fires a looping clip's events at most this often
}

void Animation::Reflect(TypeBuilder<Animation>& t) {
  t.Field<&Animation::_clip>("clip");
  t.Field<&Animation::_clips>("clips");
  t.Field<&Animation::_playAutomatically>("playAutomatically");
  // "Once" and "Clamp" share the value 1, so both names load as the same mode.
  t.Enum<&Animation::_wrapMode>("wrapMode", {{"Default", 0}, {"Once", 1}, {"Clamp", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}});
  t.Enum<&Animation::_updateMode>("updateMode", {{"Normal", 0}, {"UnscaledTime", 1}});
}

void Animation::EnsureStates() {
  if (_statesBuilt) return;
  _statesBuilt = true;
  auto add = [&](const std::shared_ptr<AnimationClip>& c) {
    if (!c) return;
    for (auto& s : _states)
      if (s->name() == c->name()) {
        if (s->_clip != c)
          Log::Warning("Animation on '" + gameObject()->name() + "': two clips are named '" + c->name() +
                       "'; the first is kept");
        return;
      }
    _states.push_back(std::make_unique<AnimationState>(c->name(), c));
  };
  // The list goes first, so on a name clash it wins over the default clip. A default clip that is
  // also in the list is the same pointer and is skipped without a warning.
  for (auto& c : _clips) add(c);
  add(_clip);
}

void Animation::SetClip(std::shared_ptr<AnimationClip> clip) {
  // Must run before _clip changes, so that the previous default clip still gets its state.
  EnsureStates();
  _clip = std::move(clip);
  if (_clip && !GetState(_clip->name())) _states.push_back(std::make_unique<AnimationState>(_clip->name(), _clip));
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name) {
  if (!clip) return;
  EnsureStates();
  for (auto& s : _states)
    if (s->name() == name) {
      // Replacing the state destroys the old one: pointers from GetState() to it become invalid,
      // and its time and playing flag are lost.
      s = std::make_unique<AnimationState>(name, clip);
      return;
    }
  _states.push_back(std::make_unique<AnimationState>(name, clip));
}

int Animation::GetClipCount() {
  EnsureStates();
  return int(_states.size());
}

AnimationState* Animation::GetState(std::string_view name) {
  EnsureStates();
  for (auto& s : _states)
    if (s->name() == name) return s.get();
  return nullptr;
}

bool Animation::Play() {
  if (!_clip) {
    Log::Warning("Animation on '" + gameObject()->name() + "': Play() without a default clip");
    return false;
  }
  EnsureStates();
  // The default clip's state is the one holding that clip (AddClip may have renamed it).
  for (auto& s : _states)
    if (s->_clip == _clip) return Play(s->name());
  return Play(_clip->name());
}

bool Animation::Play(std::string_view name) {
  AnimationState* state = GetState(name);
  if (!state) {
    Log::Warning("Animation on '" + gameObject()->name() + "': no clip named '" + std::string(name) + "' to play");
    return false;
  }
  for (auto& s : _states)
    if (s.get() != state && s->_enabled) StopState(*s);
  // A state that is already playing is left untouched, so repeated calls neither restart it nor
  // repeat its first events.
  if (!state->_enabled) {
    state->_enabled = true;
    // Lets an event placed exactly at the start time fire in the first step.
    state->_fromInclusive = true;
    ++state->_playId;
  }
  return true;
}

void Animation::StopState(AnimationState& s) {
  s._enabled = false;
  s._time = 0;
  s._fromInclusive = true;
  s._poseDirty = false;
  // The changed id tells an event loop running in Step() that its playback has ended, so the
  // remaining events are dropped.
  ++s._playId;
}

void Animation::Stop() {
  EnsureStates();
  for (auto& s : _states) StopState(*s);
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = GetState(name)) StopState(*s);
}

bool Animation::isPlaying() {
  EnsureStates();
  return std::any_of(_states.begin(), _states.end(), [](auto& s) { return s->_enabled; });
}

bool Animation::IsPlaying(std::string_view name) {
  AnimationState* s = GetState(name);
  return s && s->_enabled;
}

// The state's own mode comes first, then the component's, and Once when both are Default.
WrapMode Animation::EffectiveMode(const AnimationState& s) const {
  WrapMode m = s._wrapMode != WrapMode::Default ? s._wrapMode : _wrapMode;
  return m == WrapMode::Default ? WrapMode::Once : m;
}

namespace {

// Clip time shown at unbounded playback time `t` for a cycling mode.
float WrapTime(float t, float len, WrapMode mode) {
  if (len <= 0) return 0;
  if (mode == WrapMode::Loop) {
    // fmod keeps the sign of t, hence the correction. For a clip of length 2, t = 5 shows 1 and t
    // = -0.5 shows 1.5.
    float r = std::fmod(t, len);
    return r < 0 ? r + len : r;
  }
  if (mode == WrapMode::PingPong) {
    // A full period is there and back. For length 2, t = 3 is on the way back and shows 4 - 3 = 1.
    float r = std::fmod(t, 2 * len);
    if (r < 0) r += 2 * len;
    return r <= len ? r : 2 * len - r;
  }
  return std::clamp(t, 0.0f, len);
}

}  // namespace

void Animation::CollectEvents(AnimationState& s, float from, float to, WrapMode mode, std::vector<AnimationEvent>& out) {
  const AnimationClip& clip = *s._clip;
  float len = clip.length();
  bool incl = s._fromInclusive;
  if (clip.events().empty()) return;
  if (len <= 0 || mode == WrapMode::Once || mode == WrapMode::ClampForever) {
    // Time beyond either end is cut off. In a clip of length 2, a step from 1.9 to 2.1 covers only
    // 1.9 to 2.
    float a = std::clamp(from, 0.0f, len), b = std::clamp(to, 0.0f, len);
    if (b >= a) clip.EventsBetween(a, b, incl, out);
    else clip.EventsBetweenBackward(a, b, incl, out);
    return;
  }
  // Cycling modes: walk the playback time through each pass over the clip.
  bool forward = to >= from;
  // k is the index of the pass that playback is about to cross. With length 2 and from = 4,
  // forward playback starts in pass 2 and backward playback in pass 1.
  int k = forward ? int(std::floor(from / len)) : int(std::ceil(from / len)) - 1;
  float cur = from;
  for (int pass = 0; pass < kMaxCyclesPerStep; ++pass) {
    float segStart = float(k) * len, segEnd = segStart + len;
    // Landing exactly on a boundary is not the last pass. Looping a clip of length 2 from 3.5 to 4
    // goes on into pass 2 with the empty range 0 to 0, inclusive, so an event at 0 fires in this
    // step. The next step starts exclusive and does not repeat it.
    bool last = forward ? to < segEnd : to > segStart;
    float a = cur - segStart;
    float b = std::clamp(to - segStart, 0.0f, len);
    // Odd passes of a ping-pong run from the end to the start, so their times are mirrored: with
    // length 2, playback time 2.5 is 0.5 into pass 1 and maps to clip time 1.5. Comparing with 0
    // also works for negative k, where k % 2 is -1.
    bool reversed = mode == WrapMode::PingPong && (k % 2 != 0);
    if (reversed) {
      a = len - a;
      b = len - b;
    }
    // Clip time rises when exactly one of the two reversals is absent: forward on an even pass, or
    // backward on a mirrored one.
    if (forward != reversed) clip.EventsBetween(a, b, incl, out);
    else clip.EventsBetweenBackward(a, b, incl, out);
    if (last) return;
    k += forward ? 1 : -1;
    cur = forward ? segEnd : segStart;
    incl = mode == WrapMode::Loop;  // a loop starts over at 0; ping-pong turns at a time already passed
  }
}

void Animation::Step(float delta) {
  EnsureStates();
  // Becomes null if an event handler destroys this component, which is checked before any member
  // is touched again.
  Ref<Animation> self(this);
  // Indexed because a handler may add clips, and growing the vector would invalidate iterators.
  for (size_t i = 0; i < _states.size(); ++i) {
    AnimationState& s = *_states[i];
    if (!s._enabled || !s._clip) continue;
    WrapMode mode = EffectiveMode(s);
    float len = s.length();
    float from = s._time, to = from + delta * s._speed;
    _firing.clear();
    CollectEvents(s, from, to, mode, _firing);
    s._fromInclusive = false;
    s._poseDirty = false;
    // Only Once ends by itself, at the clip's end for forward speed and at 0 for negative speed.
    bool finished = mode == WrapMode::Once && (s._speed >= 0 ? to >= len : to <= 0);
    // Posed before the events go out, so handlers see the object as it is at the new time. A
    // finished clip leaves its end pose behind.
    s._binding.Apply(*s._clip, transform(), WrapTime(to, len, mode));
    s._time = to;
    if (finished) {
      // Done before the events are sent, so a handler of the last event finds the clip stopped and
      // can play it again.
      s._enabled = false;
      s._time = 0;
      s._fromInclusive = true;
    }
    if (_firing.empty()) continue;
    std::vector<AnimationEvent> events;
    events.swap(_firing);  // a handler may step or play this component again
    int playId = s._playId;
    // Copied because a handler may replace the state, after which s must not be used.
    std::string clipName = s._clip->name();
    for (const AnimationEvent& e : events) {
      e.Send(gameObject(), clipName);
      // Stops sending once the component is gone or the state was stopped or restarted by a
      // handler.
      if (!self || i >= _states.size() || _states[i]->_playId != playId) break;
    }
    if (!self) return;
    if (_firing.empty()) _firing.swap(events);  // keep the buffer
  }
}

void Animation::Sample() {
  EnsureStates();
  // Playing clips take precedence; stopped ones with a newly set time pose the object only when
  // nothing is playing. No events are sent from here.
  bool any = std::any_of(_states.begin(), _states.end(), [](auto& s) { return s->_enabled; });
  for (auto& s : _states) {
    if (s->_clip && (any ? s->_enabled : s->_poseDirty))
      s->_binding.Apply(*s->_clip, transform(), WrapTime(s->_time, s->length(), EffectiveMode(*s)));
    s->_poseDirty = false;
  }
}

void Animation::OnEnable() {
  if (Engine* e = Engine::Current())
    if (auto* m = e->GetModule<AnimationModule>()) m->Add(this);
  // Playback is only marked here; the pose changes at the next Step() or Sample().
  if (_playAutomatically && _clip) Play();
}

void Animation::OnDisable() {
  if (Engine* e = Engine::Current())
    if (auto* m = e->GetModule<AnimationModule>()) m->Remove(this);
}

}  // namespace engine
