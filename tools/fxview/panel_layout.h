// Where the panel puts its fixed rows, in window pixels from the top left.
// The panel and the tests that drive it with the mouse share these numbers.
#pragma once

namespace fxview::layout {

constexpr int kPanelWidth = 380;
constexpr int kTopMargin = 8;
constexpr int kRowPitch = 24;  // one row's top to the next
constexpr int kLeft = 8;
constexpr int kResetWidth = 22;           // a parameter's reset button
constexpr int kControlLeft = kLeft + 28;  // a parameter's control
constexpr int kControlWidth = 190;
constexpr int kLabelLeft = kControlLeft + kControlWidth + 8;
constexpr int kButtonWidth = 92;  // the buttons of the top rows
constexpr int kPathLeft = kLeft + 2 * (kButtonWidth + 6);

enum Row {
  kTitleRow = 0,
  kPluginRow = 1,  // [Load plug-in] path
  kPresetRow = 2,  // [Save preset] [Load preset] path
  kResetAllRow = 3,
  kFirstParameterRow = 4,
};

constexpr float RowTop(int row) { return static_cast<float>(kTopMargin + row * kRowPitch); }

}  // namespace fxview::layout
