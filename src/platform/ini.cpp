#include "platform/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/codepage.h"

// Header-only use of the narrow-character parser: the wide one would need an extra conversion
// library, and the packaged header keeps its template bodies behind SI_IMPLEMENTATION.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace jj {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

enum class ReadStatus { kOk, kMissing, kTooLarge, kUnusable };

struct FileData {
  ReadStatus status = ReadStatus::kMissing;
  std::string bytes;  // at most kMaxIniFileSize
  mode_t mode = 0;
};

// Reads no more than the size limit, and refuses anything that is not a regular file: opening
// without blocking means a FIFO or device in the way cannot stall the caller.
FileData ReadLimited(const std::string& path) {
  FileData file;
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    file.status = (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::kMissing : ReadStatus::kUnusable;
    return file;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    file.status = ReadStatus::kUnusable;
    return file;
  }
  file.mode = st.st_mode & 07777;
  // One byte past the limit tells a file that fits exactly from one that does not.
  const std::size_t want = kMaxIniFileSize + 1;
  const auto expected = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : std::size_t{0};
  file.bytes.resize(std::min(want, expected > 0 ? expected + 1 : std::size_t{4096}));
  std::size_t got = 0;
  while (got < want) {
    if (got == file.bytes.size()) file.bytes.resize(std::min(want, file.bytes.size() * 2));
    const ssize_t n = read(fd, file.bytes.data() + got, file.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      file.bytes.clear();
      file.status = ReadStatus::kUnusable;
      return file;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  file.status = got > kMaxIniFileSize ? ReadStatus::kTooLarge : ReadStatus::kOk;
  file.bytes.resize(std::min(got, kMaxIniFileSize));
  return file;
}

// The parser puts two blank lines between sections; one is what people write by hand.
class BlankLineWriter : public CSimpleIniCaseA::OutputWriter {
 public:
  explicit BlankLineWriter(std::string& out) : out_(out) {}
  void Write(const char* text) override {
    for (; *text != '\0'; ++text) {
      if (*text == '\n' && out_.ends_with("\n\n")) continue;
      out_ += *text;
    }
  }

 private:
  std::string& out_;
};

// Text as a file keeps it: in UTF-8 when it has the signature, else in the code page.
std::string InFileEncoding(bool utf8, std::string_view text) { return utf8 ? std::string(text) : codepage::FromUtf8(text); }

// A parsed file. A file saved with a UTF-8 signature (as some editors do) is taken as UTF-8, so
// names and values are looked up and stored in the encoding the file already uses.
class Profile {
 public:
  explicit Profile(std::string_view bytes) : ini_(false, false, false) {
    ini_.SetSpaces(false);
    ini_.SetQuotes(false);
    if (bytes.starts_with(kUtf8Bom)) {
      utf8_ = true;
      bytes.remove_prefix(kUtf8Bom.size());
    }
    // A parse failure is only an allocation failure; whatever was parsed stays usable.
    ini_.LoadData(bytes.data(), bytes.size());
  }

  std::string ToFile(std::string_view text) const { return InFileEncoding(utf8_, text); }
  std::string FromFile(std::string_view bytes) const { return utf8_ ? std::string(bytes) : codepage::ToUtf8(bytes); }

  bool Save(std::string& out) const {
    if (utf8_) out.assign(kUtf8Bom);
    BlankLineWriter writer(out);
    if (ini_.Save(writer, false) < 0) return false;
    // GBK text that happens to begin with the signature bytes would read back as UTF-8.
    if (!utf8_ && out.starts_with(kUtf8Bom)) out.insert(0, "\n");
    return true;
  }

  CSimpleIniCaseA& Ini() { return ini_; }

 private:
  CSimpleIniCaseA ini_;
  bool utf8_ = false;
};

// The parser drops blanks and tabs around names, so lookups do too.
std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool HasLineBreakOrNul(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// Rejects what would not read back as the same entry: it would spill onto another line, turn into
// a section header or comment, or split at the wrong '='.
bool Writable(std::string_view section, const std::optional<std::string_view>& key,
              const std::optional<std::string_view>& value) {
  if (HasLineBreakOrNul(section) || section.find(']') != section.npos) return false;
  if (key) {
    const std::string_view name = TrimBlanks(*key);
    if (name.empty() || HasLineBreakOrNul(name) || name.find('=') != name.npos || name.front() == '[' ||
        name.front() == ';' || name.front() == '#') {
      return false;
    }
  }
  return !value || !HasLineBreakOrNul(*value);
}

// Writes go through one lock so two threads updating the same file cannot lose each other's change.
std::mutex& WriteMutex() {
  static std::mutex mutex;
  return mutex;
}

int OpenUniqueTemp(const std::filesystem::path& folder, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = ".ini-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
    tempPath = (folder / name).string();
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST && errno != EINTR) return -1;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes the whole content beside the target and renames it over the target, so a reader or a
// crash sees either the old file or the new one, never a mix.
bool ReplaceFile(const std::string& target, std::string_view content, std::optional<mode_t> mode) {
  std::filesystem::path folder = std::filesystem::path(target).parent_path();
  if (folder.empty()) folder = ".";
  std::string tempPath;
  const int fd = OpenUniqueTemp(folder, tempPath);
  if (fd < 0) return false;
  bool ok = (!mode || fchmod(fd, *mode) == 0) && WriteAll(fd, content) && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  if (ok && rename(tempPath.c_str(), target.c_str()) == 0) return true;
  unlink(tempPath.c_str());
  return false;
}

// The file a write should replace: through a symbolic link to the file it names, so the link stays.
std::optional<std::string> WriteTarget(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) return path;
  const auto resolved = std::filesystem::weakly_canonical(path, ec);
  if (ec) return std::nullopt;
  return resolved.string();
}

}  // namespace

namespace {

std::string LookUp(Profile& profile, std::string_view section, std::string_view key, std::string_view defaultValue) {
  const std::string sectionName = profile.ToFile(TrimBlanks(section));
  const std::string keyName = profile.ToFile(TrimBlanks(key));
  const char* found = profile.Ini().GetValue(sectionName.c_str(), keyName.c_str(), nullptr);
  if (found == nullptr) return std::string(defaultValue);
  std::string_view value(found);
  // Quote bytes never occur inside a GBK character, so checking the raw bytes is safe.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return profile.FromFile(value);
}

enum class Edit { kFailed, kUnchanged, kChanged };

// Reads the file once, lets change edit it and replaces the file when the text differs.
template <typename Change>
bool RewriteFile(const std::string& path, Change change) {
  const std::lock_guard lock(WriteMutex());
  const std::optional<std::string> target = WriteTarget(path);
  if (!target) return false;
  const FileData file = ReadLimited(*target);
  if (file.status == ReadStatus::kTooLarge || file.status == ReadStatus::kUnusable) return false;

  Profile profile(file.bytes);
  const Edit edit = change(profile);
  if (edit != Edit::kChanged) return edit == Edit::kUnchanged;
  std::string content;
  if (!profile.Save(content)) return false;
  if (file.status == ReadStatus::kOk && content == file.bytes) return true;
  return ReplaceFile(*target, content,
                     file.status == ReadStatus::kOk ? std::optional<mode_t>(file.mode) : std::nullopt);
}

// True when a line of the text may open the section: the name between brackets with nothing but
// blanks around it. The text is a piece of the file: where the blanks run to an edge that is not
// the file's, the answer is yes. A false alarm only costs a whole rewrite.
bool MayHoldSection(std::string_view bytes, std::string_view name, bool fileStart, bool fileEnd) {
  if (name.empty()) return true;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  for (std::size_t at = bytes.find(name); at != std::string_view::npos; at = bytes.find(name, at + 1)) {
    std::size_t before = at;
    while (before > 0 && blank(bytes[before - 1])) --before;
    std::size_t after = at + name.size();
    while (after < bytes.size() && blank(bytes[after])) ++after;
    const bool opens = before == 0 ? !fileStart : bytes[before - 1] == '[';
    const bool closes = after == bytes.size() ? !fileEnd : bytes[after] == ']';
    if (opens && closes) return true;
  }
  return false;
}

// The same over a whole file, read in pieces of one size: a file that grows by a section a round
// must not make every round's check take more memory. Yes when it cannot be read.
bool FileMayHoldSection(int fd, std::size_t size, std::string_view name) {
  constexpr std::size_t kPiece = 64 * 1024;
  const std::size_t keep = name.size() + 256;  // a name and its brackets across two pieces
  std::string window;
  window.reserve(kPiece + keep);
  std::size_t windowStart = 0;
  for (std::size_t at = 0; at < size;) {
    const std::size_t old = window.size();
    window.resize(old + std::min(kPiece, size - at));
    const ssize_t n = pread(fd, window.data() + old, window.size() - old, static_cast<off_t>(at));
    if (n <= 0) return true;
    window.resize(old + static_cast<std::size_t>(n));
    at += static_cast<std::size_t>(n);
    if (MayHoldSection(window, name, windowStart == 0, at >= size)) return true;
    if (window.size() > keep) {
      windowStart += window.size() - keep;
      window.erase(0, window.size() - keep);
    }
  }
  return false;
}

// One section as the parser writes it: the header, then each key once, at its first place with
// its last value, as "key=value".
std::string SectionText(std::string_view section, const ProfileEntries& entries, bool utf8) {
  const auto toFile = [utf8](std::string_view text) { return InFileEncoding(utf8, text); };
  std::vector<std::pair<std::string, std::string>> lines;
  lines.reserve(entries.size());  // the views below stay on their lines
  std::unordered_map<std::string_view, std::size_t> place;
  std::size_t length = section.size() + 3;
  for (const auto& [key, value] : entries) {
    std::string name = toFile(TrimBlanks(key));
    if (const auto it = place.find(name); it != place.end()) {
      lines[it->second].second = toFile(value);
      continue;
    }
    lines.emplace_back(std::move(name), toFile(value));
    place.emplace(lines.back().first, lines.size() - 1);
  }
  for (const auto& [key, value] : lines) length += key.size() + value.size() + 2;
  std::string text;
  text.reserve(length);
  text.append("[").append(toFile(TrimBlanks(section))).append("]\n");
  for (const auto& [key, value] : lines) text.append(key).append("=").append(value).append("\n");
  return text;
}

// A section that is not in the file yet goes at its end as the parser would write it, without
// parsing and rewriting the rest: an archive that grows by a section a round would otherwise cost
// more time and memory at every round. Empty when the whole file has to be rewritten instead.
std::optional<bool> AppendNewSection(const std::string& path, std::string_view section, const ProfileEntries& entries) {
  // Keys outside any section are written before the first one.
  if (TrimBlanks(section).empty()) return std::nullopt;
  const std::lock_guard lock(WriteMutex());
  const std::optional<std::string> target = WriteTarget(path);
  if (!target) return std::nullopt;
  int fd;
  do {
    fd = open(target->c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  // No file yet: the section is the whole of it.
  if (fd < 0 && errno == ENOENT) return ReplaceFile(*target, SectionText(section, entries, false), std::nullopt);
  if (fd < 0) return std::nullopt;
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) close(fd);
    }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return std::nullopt;
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size > kMaxIniFileSize) return std::nullopt;

  char head[3] = {};
  char tail[2] = {};
  const std::size_t tailSize = std::min<std::size_t>(size, 2);
  if (pread(fd, head, std::min<std::size_t>(size, 3), 0) < 0 ||
      pread(fd, tail, tailSize, static_cast<off_t>(size - tailSize)) != static_cast<ssize_t>(tailSize)) {
    return std::nullopt;
  }
  const bool utf8 = size >= 3 && std::string_view(head, 3) == kUtf8Bom;
  if (FileMayHoldSection(fd, size, InFileEncoding(utf8, TrimBlanks(section)))) return std::nullopt;
  std::string text = SectionText(section, entries, utf8);
  // One blank line between sections, as a rewrite leaves them.
  const std::string_view last(tail, tailSize);
  if (last != "\n\n") text.insert(0, last.ends_with('\n') ? "\n" : "\n\n");
  // A new section that does not fit would not fit a rewrite either: no need to parse the full file.
  if (size + text.size() > kMaxIniFileSize) return false;

  bool ok = WriteAll(fd, text) && fsync(fd) == 0;
  // A half-written section must not stay behind.
  if (!ok && ftruncate(fd, st.st_size) != 0) ok = false;
  closer.fd = -1;
  ok = (close(fd) == 0) && ok;
  return ok;
}

}  // namespace

std::string GetPrivateProfileString(const std::string& path, std::string_view section, std::string_view key,
                                    std::string_view defaultValue) {
  const FileData file = ReadLimited(path);
  if (file.status != ReadStatus::kOk && file.status != ReadStatus::kTooLarge) return std::string(defaultValue);
  Profile profile(file.bytes);
  return LookUp(profile, section, key, defaultValue);
}

bool WritePrivateProfileString(const std::string& path, std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value) {
  if (!Writable(section, key, value)) return false;
  return RewriteFile(path, [&](Profile& profile) {
    CSimpleIniCaseA& ini = profile.Ini();
    const std::string sectionName = profile.ToFile(TrimBlanks(section));
    if (!key) return ini.Delete(sectionName.c_str(), nullptr) ? Edit::kChanged : Edit::kUnchanged;
    const std::string keyName = profile.ToFile(TrimBlanks(*key));
    if (!value) return ini.Delete(sectionName.c_str(), keyName.c_str()) ? Edit::kChanged : Edit::kUnchanged;
    return ini.SetValue(sectionName.c_str(), keyName.c_str(), profile.ToFile(*value).c_str()) < 0 ? Edit::kFailed
                                                                                                   : Edit::kChanged;
  });
}

bool WritePrivateProfileKeys(const std::string& path, std::string_view section, const ProfileEntries& entries) {
  for (const auto& [key, value] : entries) {
    if (!Writable(section, std::string_view(key), std::string_view(value))) return false;
  }
  const auto setAll = [&](Profile& profile) {
    CSimpleIniCaseA& ini = profile.Ini();
    const std::string sectionName = profile.ToFile(TrimBlanks(section));
    for (const auto& [key, value] : entries) {
      const std::string keyName = profile.ToFile(TrimBlanks(key));
      if (ini.SetValue(sectionName.c_str(), keyName.c_str(), profile.ToFile(value).c_str()) < 0) return Edit::kFailed;
    }
    return Edit::kChanged;
  };
  if (const std::optional<bool> appended = AppendNewSection(path, section, entries)) return *appended;
  return RewriteFile(path, setAll);
}

struct ProfileSnapshot::Parsed {
  explicit Parsed(std::string_view bytes) : profile(bytes) {}
  Profile profile;
};

ProfileSnapshot::ProfileSnapshot(const std::string& path) {
  const FileData file = ReadLimited(path);
  if (file.status == ReadStatus::kOk || file.status == ReadStatus::kTooLarge) parsed_ = std::make_unique<Parsed>(file.bytes);
}

ProfileSnapshot::~ProfileSnapshot() = default;

std::string ProfileSnapshot::Get(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  if (!parsed_) return std::string(defaultValue);
  return LookUp(parsed_->profile, section, key, defaultValue);
}

}  // namespace jj
