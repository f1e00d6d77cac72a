// The table's pictures: pictures/<number>.png at the listed size, in the folder beside the client, each read when
// first shown, and ":/pictures/2x/<number>.png", drawn with twice the pixels each way for dense screens, from the
// resource file pictures@2x.rcc beside the program.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <map>
#include <utility>

#include "qt/picture_source.h"

namespace jj::qt {

class ResourcePictures : public PictureSource {
 public:
  // The pictures in the program's folder: the listed ones in pictures/, the dense ones in the resource file.
  ResourcePictures();
  // The listed pictures of another folder. The dense ones are registered from denseFile when one is named, else
  // looked for in the folder's 2x/ as they are.
  ResourcePictures(QString folder, QString denseFile);
  ~ResourcePictures() override;
  ResourcePictures(const ResourcePictures&) = delete;
  ResourcePictures& operator=(const ResourcePictures&) = delete;

  // Loaded on first use and kept, each density apart: a screen never loads the density it does not show, and a
  // plain screen never reads the dense pictures' file. A number that is not stored gives a null image, and is
  // remembered as such; so does a listed picture that cannot be read (a warning says so), and a missing folder
  // leaves every picture blank with one warning. Where the dense picture is missing or not exactly twice the listed one, the listed one
  // stands in (a warning says so once); where the dense pictures' file is missing or not the one this program was
  // built with, the listed ones stand in for all of them (one warning in all).
  QImage Picture(int number, qreal devicePixelRatio) override;

  // The density drawn for a screen: 2 above a ratio of 1, as a dense picture shrunk a little stays sharp where a
  // listed one enlarged would blur; 1 otherwise.
  static int ScaleFor(qreal devicePixelRatio);

 private:
  enum class DenseFile { kUntried, kRegistered, kUnusable, kNone };

  QString PathOf(int number, int scale) const;
  QImage LoadListed(int number);
  QImage LoadDense(int number, int scale);
  // Registers the dense pictures' file the first time; false when it cannot be used.
  bool DensePicturesReady();

  QString folder_;
  QString denseFile_;  // empty while untried: the one in the program's folder, found when first needed
  DenseFile denseState_;
  bool folderChecked_ = false;
  QByteArray denseData_;  // the file's bytes as checked and registered, kept while registered
  std::map<std::pair<int, int>, QImage> cache_;  // by number and scale
};

}  // namespace jj::qt
