// The pictures as the client loads them: every picture at its listed size in the folder beside the program, and
// drawn with twice the pixels for dense screens in a resource file beside it, and the store hands out the density
// that suits a screen at the listed size in table pixels. A picture, a folder or a file that is missing or
// unreadable falls back or stays blank, never breaks the table.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>

#include "picture_list.h"
#include "qt/picture_store_qt.h"

namespace jj::qt {
namespace {

using assets::Catalogue;
using assets::PictureEntry;

QSize ListedSize(const PictureEntry& e) { return {e.width, e.height}; }

// Counts the warnings while it lives, and shows them.
class WarningCount {
 public:
  WarningCount() : previous_(qInstallMessageHandler(Count)) { count_ = 0; }
  ~WarningCount() { qInstallMessageHandler(previous_); }
  int operator()() const { return count_; }

 private:
  static void Count(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtWarningMsg) return;
    ++count_;
    std::fprintf(stderr, "warning: %s\n", qPrintable(message));
  }

  static inline int count_ = 0;
  QtMessageHandler previous_;
};

QStringList StoredBelow(const QString& folder) {
  QStringList stored;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) stored << it.next().mid(folder.size() + 1);
  return stored;
}

void ExpectExactly(const QStringList& stored, const QSet<QString>& expected) {
  for (const QString& name : stored) EXPECT_TRUE(expected.contains(name)) << name.toStdString() << " is not listed";
  EXPECT_EQ(static_cast<qsizetype>(stored.size()), expected.size());
}

QString ListedFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"); }

// The folder beside the program holds the listed pictures and nothing more, and the program none of them.
TEST(PictureScale, FolderBesideProgramHoldsEveryListedPictureOnly) {
  QSet<QString> expected;
  for (const PictureEntry& e : Catalogue()) {
    expected.insert(QStringLiteral("%1.png").arg(e.id));
    const QImage plain(QStringLiteral("%1/%2.png").arg(ListedFolder()).arg(e.id));
    ASSERT_FALSE(plain.isNull()) << "picture " << e.id;
    EXPECT_EQ(plain.size(), ListedSize(e)) << "picture " << e.id;
  }
  ExpectExactly(StoredBelow(ListedFolder()), expected);
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral(":/pictures")));
}

// The resource file the build put beside the program, as a dense screen registers it.
TEST(PictureScale, FileBesideProgramHoldsEveryPictureAtTwiceTheSize) {
  ASSERT_TRUE(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures@2x.rcc")));
  const WarningCount warnings;
  ResourcePictures store;
  QSet<QString> expected;
  for (const PictureEntry& e : Catalogue()) {
    const QImage picture = store.Picture(e.id, 2);
    ASSERT_FALSE(picture.isNull()) << "picture " << e.id;
    EXPECT_EQ(picture.devicePixelRatio(), 2) << "picture " << e.id;
    EXPECT_EQ(picture.size(), ListedSize(e) * 2) << "picture " << e.id;
    const QImage dense(QStringLiteral(":/pictures/2x/%1.png").arg(e.id));
    EXPECT_EQ(dense.size(), ListedSize(e) * 2) << "picture " << e.id;
    expected.insert(QStringLiteral("2x/%1.png").arg(e.id));
  }
  ExpectExactly(StoredBelow(QStringLiteral(":/pictures")), expected);
  EXPECT_EQ(warnings(), 0);
}

// The store at the screens' ratios: the density it picks, and the listed size the picture keeps in table pixels.
TEST(PictureScale, StoreChoosesDensityByScreenRatio) {
  struct Screen {
    qreal ratio;
    qreal pictureRatio;
  };
  constexpr Screen kScreens[] = {{1, 1}, {1.25, 2}, {1.5, 2}, {2, 2}, {3, 2}};
  ResourcePictures store;
  for (const Screen& screen : kScreens) {
    for (const PictureEntry& e : Catalogue()) {
      const QImage picture = store.Picture(e.id, screen.ratio);
      ASSERT_FALSE(picture.isNull()) << "picture " << e.id << " at ratio " << screen.ratio;
      EXPECT_EQ(picture.devicePixelRatio(), screen.pictureRatio) << "picture " << e.id << " at ratio " << screen.ratio;
      EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(ListedSize(e)))
          << "picture " << e.id << " at ratio " << screen.ratio;
      // An opaque picture is kept in three bytes a pixel.
      if (!picture.hasAlphaChannel()) {
        EXPECT_EQ(picture.depth(), 24) << "picture " << e.id;
      }
    }
  }
  EXPECT_TRUE(store.Picture(99999, 1).isNull());
  EXPECT_TRUE(store.Picture(99999, 2).isNull());
}

// Pictures in a folder of their own, as a damaged or incomplete build would leave them.
struct Stored {
  enum Kind { kMissing, kGarbage, kImage } kind = kMissing;
  QSize size;
};
constexpr Stored kMissing{};
constexpr Stored kGarbage{Stored::kGarbage, {}};
constexpr Stored Image(int width, int height) { return {Stored::kImage, {width, height}}; }

void Write(const QString& path, const Stored& stored) {
  if (stored.kind == Stored::kImage) {
    QImage image(stored.size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
  } else if (stored.kind == Stored::kGarbage) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x89PNG\r\n\x1a\n not a picture after all", 32));
  }
}

TEST(PictureScale, MissingOrDamagedPicturesFallBackOrStayBlank) {
  struct Case {
    const char* what;
    Stored plain;
    Stored dense;
    QSize shown;  // empty: no picture at any density
    qreal denseRatio;
    int warnings;
  };
  const Case kCases[] = {
      {"both densities", Image(10, 6), Image(20, 12), {10, 6}, 2, 0},
      {"no dense picture", Image(10, 6), kMissing, {10, 6}, 1, 1},
      {"dense picture not twice the listed", Image(10, 6), Image(21, 12), {10, 6}, 1, 1},
      {"dense picture unreadable", Image(10, 6), kGarbage, {10, 6}, 1, 1},
      {"no listed picture", kMissing, Image(20, 12), {}, 0, 0},
      {"listed picture unreadable", kGarbage, Image(20, 12), {}, 0, 1},
      {"nothing stored", kMissing, kMissing, {}, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("2x")));
    Write(folder.filePath(QStringLiteral("7.png")), c.plain);
    Write(folder.filePath(QStringLiteral("2x/7.png")), c.dense);
    ResourcePictures store(folder.path(), {});
    const WarningCount warnings;
    for (int ask = 0; ask < 2; ++ask) {  // the second time from the cache
      const QImage plain = store.Picture(7, 1);
      const QImage dense = store.Picture(7, 2);
      if (c.shown.isEmpty()) {
        EXPECT_TRUE(plain.isNull());
        EXPECT_TRUE(dense.isNull());
        continue;
      }
      ASSERT_FALSE(plain.isNull());
      ASSERT_FALSE(dense.isNull());
      EXPECT_EQ(plain.devicePixelRatio(), 1);
      EXPECT_EQ(plain.size(), c.shown);
      EXPECT_EQ(dense.devicePixelRatio(), c.denseRatio);
      EXPECT_EQ(dense.deviceIndependentSize(), QSizeF(c.shown));
    }
    EXPECT_EQ(warnings(), c.warnings);
  }
}

// A program folder without the pictures' folder: the table shows no pictures, and says so once.
TEST(PictureScale, MissingFolderLeavesEveryPictureBlankWithOneWarning) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ResourcePictures store(folder.filePath(QStringLiteral("pictures")), {});
  const WarningCount warnings;
  for (const PictureEntry& e : Catalogue()) {
    EXPECT_TRUE(store.Picture(e.id, 1).isNull()) << "picture " << e.id;
    EXPECT_TRUE(store.Picture(e.id, 2).isNull()) << "picture " << e.id;
  }
  EXPECT_EQ(warnings(), 1);
}

// The resource file as a program folder may hold it: only the file built with the program is registered; with any
// other, every dense screen gets the listed pictures and one warning says so. A plain screen never reads it.
TEST(PictureScale, UnusableDenseFileFallsBackWithOneWarning) {
  QFile built(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures@2x.rcc"));
  ASSERT_TRUE(built.open(QIODevice::ReadOnly));
  const QByteArray good = built.readAll();
  ASSERT_GT(good.size(), 1000);
  const auto changed = [&good](qsizetype at, char to) {
    QByteArray bytes = good;
    bytes[at] = to;
    return bytes;
  };
  struct Case {
    const char* what;
    enum { kFile, kNothing, kFolder } stored;
    QByteArray bytes;
    qreal denseRatio;
    int warnings;
  };
  const Case kCases[] = {
      {"the file as built", Case::kFile, good, 2, 0},
      {"no file", Case::kNothing, {}, 1, 1},
      {"a folder in its place", Case::kFolder, {}, 1, 1},
      {"an empty file", Case::kFile, QByteArray(), 1, 1},
      {"cut short", Case::kFile, good.left(good.size() / 2), 1, 1},
      {"one byte more", Case::kFile, good + '\0', 1, 1},
      {"a byte in the middle changed", Case::kFile, changed(good.size() / 2, ~good[good.size() / 2]), 1, 1},
      {"the tree's offset pointing far away", Case::kFile, changed(8, 0x7f), 1, 1},
      {"not a resource file", Case::kFile, changed(0, 'x'), 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("pictures@2x.rcc"));
    if (c.stored == Case::kFile) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_EQ(file.write(c.bytes), c.bytes.size());
    } else if (c.stored == Case::kFolder) {
      ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("pictures@2x.rcc")));
    }
    ResourcePictures store(ListedFolder(), path);
    const WarningCount warnings;
    for (const PictureEntry& e : Catalogue()) ASSERT_FALSE(store.Picture(e.id, 1).isNull()) << "picture " << e.id;
    EXPECT_EQ(warnings(), 0) << "at ratio 1";
    for (int ask = 0; ask < 2; ++ask) {  // the second time from the cache
      for (const PictureEntry& e : Catalogue()) {
        const QImage picture = store.Picture(e.id, 2);
        ASSERT_FALSE(picture.isNull()) << "picture " << e.id;
        EXPECT_EQ(picture.devicePixelRatio(), c.denseRatio) << "picture " << e.id;
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(ListedSize(e))) << "picture " << e.id;
      }
    }
    EXPECT_EQ(warnings(), c.warnings);
  }
}

}  // namespace
}  // namespace jj::qt

int main(int argc, char** argv) {
  // Pictures need a GUI application, not a screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
