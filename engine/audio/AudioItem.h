#pragma once
#include <string>
#include <vector>

namespace engine {

template <class T> class TypeBuilder;

// One playable item of an audio bank: an ID, clip variations picked at random, a category,
// a volume and whether it loops.
struct AudioItem {
  static void Reflect(TypeBuilder<AudioItem>& t);
  std::string _id;                   // "Whoosh", "BGM"
  std::vector<std::string> _clips;   // resource paths ("Audio/Clips/Whoosh"), one picked per play
  std::string _category = "Sound";   // "Sound" or "Music"
  float _volume = 1;                 // 0..1, multiplied with the request and the category
  bool _loop = false;
};

}  // namespace engine
