// The checks a props plug-in file passes before anything of it runs, and the loader the real
// backend uses. Only the program folder's own copy, by absolute path, ever reaches dlopen.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace jj {

// Why the file at folder/relativePath may not be loaded, or empty when it may. The file and every
// folder from the program folder down to it must be real (no symbolic links), belong to the user
// running the program or to root, and be writable by nobody else; the file must be a regular file.
std::string PluginFileProblem(const std::string& programFolder, const std::string& relativePath);

// dlopen of an absolute path without "." or ".." parts; empty when it cannot be loaded. A bare
// name would go through the library search path, so it is refused.
std::unique_ptr<Module> OpenSharedLibrary(const std::string& absolutePath);

}  // namespace jj
