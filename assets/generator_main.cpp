// jj-assets: draws every picture of the table and writes them with the resource lists that package them.
//
//   jj-assets --out DIR                 DIR/pictures/<number>.png and <number>@2x.png, DIR/pictures.qrc naming the
//                                       first as <number>.png (for the folder beside the client), and
//                                       DIR/pictures@2x.qrc naming the others as :/pictures/2x/<number>.png (for
//                                       the resource file beside the client)
//   --contact-sheet FILE                all pictures on one sheet, large ones shrunk, each with its number
//   --detail-sheet FILE                 the cards, buttons and marks at full size (or --zoom times that)
//   --only FIRST-LAST                   limits the detail sheet to a range of numbers
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "contact_sheet.h"
#include "painters.h"
#include "picture_list.h"

namespace {

using jj::assets::Drawn;
using jj::assets::PictureEntry;

struct Options {
  QString outDir;
  QString contactSheet;
  QString detailSheet;
  double zoom = 1;
  int first = 0;
  int last = 1 << 30;
};

bool ParseOptions(const QStringList& args, Options& options) {
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--out" && hasValue) {
      options.outDir = args[++i];
    } else if (a == "--contact-sheet" && hasValue) {
      options.contactSheet = args[++i];
    } else if (a == "--detail-sheet" && hasValue) {
      options.detailSheet = args[++i];
    } else if (a == "--zoom" && hasValue) {
      options.zoom = args[++i].toDouble();
    } else if (a == "--only" && hasValue) {
      const QStringList range = args[++i].split('-');
      options.first = range.value(0).toInt();
      options.last = range.size() > 1 ? range[1].toInt() : options.first;
    } else {
      return false;
    }
  }
  return options.zoom > 0 &&
         !(options.outDir.isEmpty() && options.contactSheet.isEmpty() && options.detailSheet.isEmpty());
}

// Every picture is drawn for screens of these device pixel ratios: at its listed size, and at twice as many pixels
// each way for dense screens, where the painter maps the routine's units to the finer pixels. The client loads
// only the one its screen needs. Each density has a resource list of its own: the listed pictures go into a folder
// beside the program, one file each; the dense ones, most of the bytes and no use on a plain screen, into a
// resource file of their own.
struct Density {
  int scale;
  const char* suffix;          // of the file written
  const char* resourceFolder;  // below the list's root
  const char* list;            // the resource list naming them
};
constexpr Density kDensities[] = {{1, "", "", "pictures.qrc"}, {2, "@2x", "2x/", "pictures@2x.qrc"}};

QImage Draw(const PictureEntry& entry, int scale) {
  QImage image(entry.width * scale, entry.height * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  jj::assets::RoutineFor(entry.family)(image, entry);
  return image;
}

std::vector<Drawn> DrawAll() {
  std::vector<Drawn> drawn;
  for (const PictureEntry& entry : jj::assets::Catalogue()) drawn.push_back({&entry, Draw(entry, 1)});
  return drawn;
}

bool IsOpaque(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) != 255) return false;
    }
  }
  return true;
}

QString FileName(const PictureEntry& entry, const Density& density) {
  return QStringLiteral("%1%2.png").arg(entry.id).arg(QLatin1String(density.suffix));
}

bool WritePicture(const QImage& image, const QString& path) {
  const QImage::Format format = IsOpaque(image) ? QImage::Format_RGB32 : QImage::Format_ARGB32;
  // Quality 0 is the PNG writer's strongest compression: the pictures are written once and shipped.
  if (image.convertToFormat(format).save(path, "PNG", 0)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

bool WritePictures(const std::vector<Drawn>& drawn, const QString& outDir) {
  const QDir dir(outDir);
  if (!dir.mkpath(QStringLiteral("pictures"))) {
    std::fprintf(stderr, "cannot create %s/pictures\n", qPrintable(outDir));
    return false;
  }
  // The strongest compression takes most of the time and every picture stands alone: each core takes the next.
  std::atomic<std::size_t> next{0};
  std::atomic<bool> written{true};
  const auto work = [&] {
    for (std::size_t i = next++; i < drawn.size() && written; i = next++) {
      const Drawn& d = drawn[i];
      for (const Density& density : kDensities) {
        // The sheets use the pictures at their listed size; the denser ones are drawn only to be written.
        const QImage image = density.scale == 1 ? d.image : Draw(*d.entry, density.scale);
        if (!WritePicture(image, dir.filePath(QStringLiteral("pictures/") + FileName(*d.entry, density)))) {
          written = false;
        }
      }
    }
  };
  std::vector<std::thread> workers(std::max(1u, std::thread::hardware_concurrency()) - 1);
  for (std::thread& worker : workers) worker = std::thread(work);
  work();
  for (std::thread& worker : workers) worker.join();
  if (!written) return false;
  // Written last and always, so that anything depending on the lists sees the new pictures.
  for (const Density& density : kDensities) {
    QSaveFile qrc(dir.filePath(QLatin1String(density.list)));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/pictures\">\n";
    for (const Drawn& d : drawn) {
      out << QStringLiteral("  <file alias=\"%1%2.png\">pictures/%3</file>\n")
                 .arg(QLatin1String(density.resourceFolder))
                 .arg(d.entry->id)
                 .arg(FileName(*d.entry, density));
    }
    out << "</qresource>\n</RCC>\n";
    out.flush();
    if (!qrc.commit()) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing needs fonts but no screen: build machines have none.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  Options options;
  if (!ParseOptions(QCoreApplication::arguments(), options)) {
    std::fprintf(stderr,
                 "usage: jj-assets [--out DIR] [--contact-sheet FILE] [--detail-sheet FILE] [--zoom Z] "
                 "[--only FIRST-LAST]\n");
    return 2;
  }
  if (!QFontDatabase::hasFamily(QStringLiteral("WenQuanYi Micro Hei"))) {
    std::fprintf(stderr, "jj-assets: the font WenQuanYi Micro Hei is missing; words will be drawn with another\n");
  }
  const std::vector<Drawn> drawn = DrawAll();
  if (!options.outDir.isEmpty() && !WritePictures(drawn, options.outDir)) return 1;
  if (!options.contactSheet.isEmpty() && !jj::assets::ContactSheet(drawn).save(options.contactSheet)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(options.contactSheet));
    return 1;
  }
  if (!options.detailSheet.isEmpty() &&
      !jj::assets::DetailSheet(drawn, options.zoom, options.first, options.last).save(options.detailSheet)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(options.detailSheet));
    return 1;
  }
  return 0;
}
