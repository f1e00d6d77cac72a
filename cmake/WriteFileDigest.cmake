# Writes OUT, a C++ header with FILE's name, size and SHA-256 in namespace NAMESPACE: a program that reads a file
# from beside itself at run time can then accept only the very file it was built with.
file(SIZE "${FILE}" size)
file(SHA256 "${FILE}" digest)
get_filename_component(name "${FILE}" NAME)
file(WRITE "${OUT}" "// Written at build time from ${name}.
#pragma once

namespace ${NAMESPACE} {
inline constexpr char kFileName[] = \"${name}\";
inline constexpr long long kFileSize = ${size};
inline constexpr char kFileSha256[] = \"${digest}\";
}  // namespace ${NAMESPACE}
")
