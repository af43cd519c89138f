#pragma once

// Which groups of the top bar are shown; the top bar names it UIMenuPanel::TopLayout.
enum class UIMenuPanelTopLayout : int {
  Left = 0,
  Right = 1,
  All = 2,
  None = 3,
};
