#pragma once
#include "engine/ui/Text.h"

namespace engine {

// A rich text label: the same label with colour and size tags read.
class RichText : public Text {
public:
  RichText() { _richText = true; }
  static void Reflect(TypeBuilder<RichText>& t) { t.template Base<Text>(); }
};

}  // namespace engine
