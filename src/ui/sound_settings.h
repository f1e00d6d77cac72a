// The sound settings window VosSet, opened and closed by the toolbar's sound button.
#pragma once

#include <array>

#include "platform/forms.h"
#include "ui/form_table.h"

namespace jj {

class Client;

struct SoundSettingsForm {
  explicit SoundSettingsForm(Desktop& d) : form(d, "VosSet") {}
  static FormTable<SoundSettingsForm> Table();
  Form form;
  std::array<Control*, 2> Command1{};  // OK and Cancel
};

void CreateSoundSettingsForm(SoundSettingsForm& settings);

// OK (0) keeps the changes, Cancel (1) switches them back; both close the window.
void VosSet_Command1_Click(Client& client, int index);

}  // namespace jj
