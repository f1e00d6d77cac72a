// The look the table's own windows share: parchment behind dark brown text, lighter lists.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/form_table.h"

namespace jj {

inline constexpr std::uint32_t kDialogBack = 0xF4EBD0;
inline constexpr std::uint32_t kDialogText = 0x3A2A10;
inline constexpr std::uint32_t kListBack = 0xFFFDF4;

// The caption, the size, the see-through level and the background of one of those windows.
void SetUpDialog(Form& form, std::string_view caption, double width, double height);
// Shows a notice centred over the table window and above every other window.
void ShowOverTable(Form& dialog, const Form& table);

// A dialog set up so, with the controls of its table at their places.
template <typename F>
void CreateDialog(F& dialog, std::string_view caption, double width, double height) {
  SetUpDialog(dialog.form, caption, width, height);
  CreateControls(dialog, F::Table());
  PlaceControls(dialog, F::Table());
}

}  // namespace jj
