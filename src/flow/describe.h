// What the client tells a script about itself, so that the end-to-end tests take the client's own
// texts and order of the hand instead of writing them again:
//   jinjiu --describe                     the texts a listener hears: the announcements of a play, a pass,
//                                         the deal and the hint, a chosen card's name, the prompt's keys,
//                                         the leave question and the rule notice
//   jinjiu --describe-hand-order CODE...  the card codes (decimal) in the order the own hand shows them
// Each prints one JSON object on one line. Nothing of the table is made, so no display is needed.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace jj {

inline constexpr std::string_view kDescribeSwitch = "--describe";
inline constexpr std::string_view kDescribeHandOrderSwitch = "--describe-hand-order";

// Whether the program's first argument asks for a description instead of the lobby's table. No
// line of the lobby is one of these: it has fifteen "$"-terminated fields.
bool AsksForDescription(std::string_view firstArgument);

struct Description {
  int status = 0;     // the exit status: 2 for arguments it cannot use
  std::string out;    // for standard output
  std::string error;  // why the arguments cannot be used, for standard error
};

// The arguments start at the switch.
Description Describe(std::span<const std::string_view> args);

}  // namespace jj
