// The table client: the core over the Qt backend and view.
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "flow/client.h"
#include "flow/describe.h"
#include "flow/table_load.h"
#include "qt/picture_source.h"
#include "qt/picture_store_qt.h"
#include "qt/plugin_pictures.h"
#include "qt/qt_platform.h"
#include "qt/view.h"
#include "session/launch.h"
#include "version.h"

namespace {

// The lobby passes one argument; several are joined the way a command line reads.
std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) break;
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

// Removes the password's bytes from the argument strings in place, so that other users' process
// listings no longer show it. Offsets refer to the joined line.
void ScrubPassword(int argc, char** argv, const std::string& line) {
  const auto field = jj::PasswordField(line);
  if (!field) return;
  const std::size_t begin = std::min(field->first, line.size());
  const std::size_t end = begin + std::min(field->second, line.size() - begin);
  if (begin == end) return;
  std::size_t offset = 0;  // where argv[i] starts in the line
  for (int i = 1; i < argc && argv[i]; ++i) {
    char* arg = argv[i];
    const std::size_t length = std::strlen(arg);
    const std::size_t from = std::max(begin, offset);
    const std::size_t to = std::min(end, offset + length);
    if (from < to) {
      const std::size_t cut = to - from;
      std::memmove(arg + (from - offset), arg + (to - offset), length - (to - offset));
      std::memset(arg + length - cut, 0, cut);
    }
    offset += length + 1;
  }
}

constexpr char kUsage[] =
    "usage: jinjiu LINE\n"
    "The table client of 锦九. A lobby starts it with one argument of fifteen fields, each ended by \"$\":\n"
    "  account$password$host$port$room$mode$proxyHost$proxyPort$proxyUser$proxyPassword$autoLaunch$lobbyTitle$"
    "caption$pluginSwitch$pluginParameter$\n"
    "and a spectator's lobby adds the number of the watched seat's player after the last \"$\".\n"
    "jinjiu-lobby starts it so; jinjiu-practice starts a practice table with three bots.\n"
    "  --describe                     the texts of a play's and a pass's announcements, as JSON\n"
    "  --describe-hand-order CODE...  the card codes in the order the hand shows them, as JSON\n"
    "  --help                         this text\n"
    "  --version                      the version\n";

// Asking the font database whether the family exists would wait for it to fill; a missing family
// falls back to the system's own choice anyway.
void UseChineseFont() {
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  font.setPixelSize(12);
  QApplication::setFont(font);
}

// Lets the sound libraries load once a window of the table is on the screen, or after a while for
// a table that starts hidden, and removes itself.
class LoadSoundWhenShown final : public QObject {
 public:
  explicit LoadSoundWhenShown(jj::qt::QtSound& sound) : sound_(sound) {
    qApp->installEventFilter(this);
    QTimer::singleShot(kLatestMs, this, [this] { Allow(); });
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose) Allow();
    return false;
  }

 private:
  static constexpr int kLatestMs = 500;
  void Allow() {
    sound_.AllowLoading();
    qApp->removeEventFilter(this);
  }
  jj::qt::QtSound& sound_;
};

// On a Wayland desktop a window cannot place itself, and the table places its dialogs beside it:
// there the client goes through XWayland when an X display is offered, unless the user chose a
// platform. Qt takes the next one of the list when the first cannot connect.
bool PreferXWayland() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY")) return false;
  return qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  // No lobby's line is one of these: it has fifteen "$"-terminated fields.
  if (argc == 2 && argv[1] && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0)) {
    if (std::strcmp(argv[1], "--help") == 0) {
      std::fputs(kUsage, stdout);
    } else {
      std::printf("jinjiu %s\n", jj::kVersion);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Before any of Qt: a description needs no display and shows nothing.
  if (argc > 1 && argv[1] && jj::AsksForDescription(argv[1])) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc && argv[i]; ++i) args.emplace_back(argv[i]);
    const jj::Description d = jj::Describe(args);
    std::fputs(d.out.c_str(), stdout);
    std::fputs(d.error.c_str(), stderr);
    return std::fflush(stdout) == 0 ? d.status : 1;
  }

  std::string line = JoinArguments(argc, argv);
  ScrubPassword(argc, argv, line);

  // A peer that hangs up must not kill the client in the middle of a write.
  std::signal(SIGPIPE, SIG_IGN);

  // Qt sees only the program name: the command line belongs to the lobby, not to Qt's options.
  static char fallbackName[] = "jinjiu";
  static char platformOption[] = "-platform";
  static char platforms[] = "xcb;wayland";
  static char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr, nullptr, nullptr};
  static int qtArgc = 1;
  // An option, not the environment: what the client starts, a browser say, keeps the desktop's choice.
  if (PreferXWayland()) {
    qtArgv[qtArgc++] = platformOption;
    qtArgv[qtArgc++] = platforms;
  }
  QApplication app(qtArgc, qtArgv);
  QApplication::setQuitOnLastWindowClosed(false);
  UseChineseFont();
  // Filling the font database takes a good part of the start-up and the first text box waits for
  // it: it fills beside the rest of the start-up (its functions are thread-safe).
  std::jthread fonts([] { QFontDatabase::families(); });

  jj::qt::QtPlatform platform;
  int exitCode = 0;
  {
    jj::Client client(platform);
    jj::qt::ResourcePictures tablePictures;
    jj::qt::PluginPictures pictures(tablePictures, client.plugin);
    jj::qt::View view(client.desktop, platform, pictures);
    const LoadSoundWhenShown loadSound(platform.qtSound());
    platform.SetAfterEvent([&view] { view.ScheduleSync(); });
    // The panels lie on the table canvas, among the controls they are placed by.
    platform.webPanels().SetHost([&] { return view.WidgetOf(*client.MainForm.Pic1); });
    platform.Dispatch([&] { jj::MainForm_Load(client, line); });
    // The table shows now, not after whatever the event loop queued meanwhile.
    if (!platform.ended()) view.Sync();
    exitCode = platform.ended() ? platform.exitCode() : QApplication::exec();
    platform.SetAfterEvent({});
    platform.webPanels().SetHost({});
  }
  std::fill(line.begin(), line.end(), '\0');
  return exitCode;
}
