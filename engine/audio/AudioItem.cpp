/*
 * Binds the item's five members to the key names that each entry of a bank uses.
 */
#include "engine/audio/AudioItem.h"

#include "engine/assets/TypeInfo.h"

namespace engine {

void AudioItem::Reflect(TypeBuilder<AudioItem>& t) {
  t.Field<&AudioItem::_id>("id");
  t.Field<&AudioItem::_clips>("clips");
  t.Field<&AudioItem::_category>("category");
  t.Field<&AudioItem::_volume>("volume");
  t.Field<&AudioItem::_loop>("loop");
}

}  // namespace engine
