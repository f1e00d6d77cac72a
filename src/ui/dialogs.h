// The look the table's own windows share: parchment behind dark brown text, lighter lists.
#pragma once

#include <cstdint>
#include <string_view>

namespace jj {

class Form;

inline constexpr std::uint32_t kDialogBack = 0xF4EBD0;
inline constexpr std::uint32_t kDialogText = 0x3A2A10;
inline constexpr std::uint32_t kListBack = 0xFFFDF4;

// The caption, the size, the see-through level and the background of one of those windows.
void SetUpDialog(Form& form, std::string_view caption, double width, double height);

}  // namespace jj
