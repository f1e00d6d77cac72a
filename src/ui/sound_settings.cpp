#include "ui/sound_settings.h"

#include "client.h"
#include "ui/dialogs.h"
#include "ui/picture_ids.h"

namespace jj {

namespace {

using S = SoundSettingsForm;
using enum ControlKind;

constexpr Look kButton{.stretch = true, .cursor = Cursor::kHand};
constexpr double kButtonWidth = 65;

// clang-format off
constexpr ControlRow<S> kSoundSettings[] = {
    {"Command1", Element(0), kImage, kOnForm, At(28, 264, kButtonWidth, 30), kPictureDialogOk, kShown, kButton,
     Into<&S::Command1>},
    {"Command1", Element(1), kImage, kOnForm, At(28 + 1.4 * kButtonWidth, 264, kButtonWidth, 30), kPictureDialogCancel,
     kShown, kButton, Into<&S::Command1>},
};
// clang-format on

}  // namespace

FormTable<SoundSettingsForm> SoundSettingsForm::Table() { return kSoundSettings; }

void CreateSoundSettingsForm(SoundSettingsForm& settings) { CreateDialog(settings, "音效设置", 260, 310); }

void VosSet_Command1_Click(Client& client, int) { client.VosSet.form.Hide(); }

}  // namespace jj
