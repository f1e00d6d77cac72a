// The sample plug-in draws its pictures itself: four props and the two faces of a treasure box.
#pragma once

#include "ui/plugin_api.h"

namespace jj::props_plugin {

void DrawProp(int kind, JjPluginPicture& out);
void DrawBox(bool opened, JjPluginPicture& out);

}  // namespace jj::props_plugin
