#include "game/ui/plus_one.h"

namespace game {

namespace {

/// The position in `images` of the picture for `value`; -1 when there is none.
int PictureFor(int value) {
  switch (value) {
    case 1: return 0;
    case -1: return 1;
    case 20: return 2;
    case 30: return 3;
    default: return -1;
  }
}

}  // namespace

void PlusOne::ShowValue(int value) {
  for (const platform::Ref<platform::Image>& image : images) {
    if (image) image->gameObject().SetActive(false);
  }
  const int picture = PictureFor(value);
  if (picture < 0 || picture >= static_cast<int>(images.size())) return;
  if (platform::Image* shown = images[picture].Get()) shown->gameObject().SetActive(true);
}

}  // namespace game
