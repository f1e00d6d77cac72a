// jj-assets: draws every picture of the table and writes them with the resource list that compiles them in.
//
//   jj-assets --out DIR                 DIR/pictures/<number>.png and DIR/pictures.qrc
//   --contact-sheet FILE                all pictures on one sheet, large ones shrunk, each with its number
//   --detail-sheet FILE                 the cards, buttons and marks at full size (or --zoom times that)
//   --only FIRST-LAST                   limits the detail sheet to a range of numbers
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>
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

std::vector<Drawn> DrawAll() {
  std::vector<Drawn> drawn;
  for (const PictureEntry& entry : jj::assets::Catalogue()) {
    QImage image(entry.width, entry.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    jj::assets::RoutineFor(entry.family)(image, entry);
    drawn.push_back({&entry, std::move(image)});
  }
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

bool WritePictures(const std::vector<Drawn>& drawn, const QString& outDir) {
  const QDir dir(outDir);
  if (!dir.mkpath(QStringLiteral("pictures"))) {
    std::fprintf(stderr, "cannot create %s/pictures\n", qPrintable(outDir));
    return false;
  }
  for (const Drawn& d : drawn) {
    const QString path = dir.filePath(QStringLiteral("pictures/%1.png").arg(d.entry->id));
    const QImage::Format format = IsOpaque(d.image) ? QImage::Format_RGB32 : QImage::Format_ARGB32;
    if (!d.image.convertToFormat(format).save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return false;
    }
  }
  // Written last and always, so that anything depending on the list sees the new pictures.
  QSaveFile qrc(dir.filePath(QStringLiteral("pictures.qrc")));
  if (!qrc.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  QTextStream out(&qrc);
  out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/pictures\">\n";
  for (const Drawn& d : drawn) {
    out << QStringLiteral("  <file alias=\"%1.png\">pictures/%1.png</file>\n").arg(d.entry->id);
  }
  out << "</qresource>\n</RCC>\n";
  out.flush();
  return qrc.commit();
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
