#include "qt/picture_store_qt.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QResource>
#include <QtGlobal>
#include <optional>

#include "dense_pictures_file.h"
#include "platform/data_folder.h"

namespace jj::qt {

namespace {

QString FilesFolder() {
  return QString::fromStdString(ReadFoldersOf(QCoreApplication::applicationDirPath().toStdString()).files);
}

const uchar* Bytes(const QByteArray& data) { return reinterpret_cast<const uchar*>(data.constData()); }

// A picture as it is kept and drawn: an opaque one in 3 bytes a pixel (the table's background alone is 3 MB in 4),
// one with transparency premultiplied, as the painter blends it.
QImage Kept(QImage image, int scale) {
  const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB888;
  image = std::move(image).convertToFormat(format);
  image.setDevicePixelRatio(scale);
  return image;
}

// Reads the dense pictures' file into data, or says why it cannot be used. Qt would follow the offsets in a
// resource file unchecked, and the file lies outside the program: only the very file this build wrote is taken,
// its size checked before anything is read and its digest before it is registered, from the bytes checked.
std::optional<QString> ReadDenseFile(const QString& path, QByteArray& data) {
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("it is missing");
  if (!info.isFile()) return QStringLiteral("it is not a file");
  if (info.size() != dense_pictures::kFileSize) {
    return QStringLiteral("it has %1 bytes, not %2").arg(info.size()).arg(dense_pictures::kFileSize);
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return file.errorString();
  data.resize(dense_pictures::kFileSize);
  if (file.read(data.data(), data.size()) != data.size()) return QStringLiteral("it cannot be read whole");
  if (QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex() != dense_pictures::kFileSha256) {
    return QStringLiteral("it is not the one built with this program");
  }
  if (!QResource::registerResource(Bytes(data))) return QStringLiteral("it is not a resource file");
  return std::nullopt;
}

}  // namespace

// Found from the program's folder, never the current one: the program may be started from anywhere.
ResourcePictures::ResourcePictures()
    : folder_(QDir(FilesFolder()).filePath(QStringLiteral("pictures"))),
      denseState_(DenseFile::kUntried) {}

ResourcePictures::ResourcePictures(QString folder, QString denseFile)
    : folder_(std::move(folder)),
      denseFile_(std::move(denseFile)),
      denseState_(denseFile_.isEmpty() ? DenseFile::kNone : DenseFile::kUntried) {}

ResourcePictures::~ResourcePictures() {
  if (denseState_ == DenseFile::kRegistered) QResource::unregisterResource(Bytes(denseData_));
}

int ResourcePictures::ScaleFor(qreal devicePixelRatio) { return devicePixelRatio > 1 ? 2 : 1; }

QString ResourcePictures::PathOf(int number, int scale) const {
  if (scale == 1) return QStringLiteral("%1/%2.png").arg(folder_).arg(number);
  // The dense pictures' file registers them below :/pictures.
  const QString root = denseState_ == DenseFile::kNone ? folder_ : QStringLiteral(":/pictures");
  return QStringLiteral("%1/%2x/%3.png").arg(root).arg(scale).arg(number);
}

QImage ResourcePictures::Picture(int number, qreal devicePixelRatio) {
  const int scale = ScaleFor(devicePixelRatio);
  const auto it = cache_.find({number, scale});
  if (it != cache_.end()) return it->second;
  const QImage image = scale == 1 ? LoadListed(number) : LoadDense(number, scale);
  cache_.emplace(std::make_pair(number, scale), image);
  return image;
}

QImage ResourcePictures::LoadListed(int number) {
  if (!folderChecked_) {
    folderChecked_ = true;
    if (!QFileInfo(folder_).isDir()) qWarning("the table's pictures are missing: %s is no folder", qPrintable(folder_));
  }
  // A number without a file is not stored: asking for it is no fault.
  QFile file(PathOf(number, 1));
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Only the PNG reader is asked: guessing the format would load every image plug-in Qt has.
  QImageReader reader(&file, "PNG");
  reader.setAutoDetectImageFormat(false);
  QImage image = reader.read();
  if (image.isNull()) {
    qWarning("picture %d in %s cannot be read (%s); it stays blank", number, qPrintable(file.fileName()),
             qPrintable(reader.errorString()));
    return {};
  }
  return Kept(std::move(image), 1);
}

bool ResourcePictures::DensePicturesReady() {
  if (denseState_ != DenseFile::kUntried) return denseState_ != DenseFile::kUnusable;
  const QString path = denseFile_.isEmpty()
                           ? QDir(FilesFolder()).filePath(dense_pictures::kFileName)
                           : denseFile_;
  const std::optional<QString> unusable = ReadDenseFile(path, denseData_);
  if (unusable) {
    denseData_.clear();
    denseState_ = DenseFile::kUnusable;
    qWarning("the dense screens' pictures in %s cannot be used (%s); the listed ones are enlarged", qPrintable(path),
             qPrintable(*unusable));
    return false;
  }
  denseState_ = DenseFile::kRegistered;
  return true;
}

QImage ResourcePictures::LoadDense(int number, int scale) {
  // The listed picture's size comes from its header alone: a dense screen never decodes the listed picture unless
  // it has to stand in.
  QFile listedFile(PathOf(number, 1));
  if (!listedFile.open(QIODevice::ReadOnly)) return Picture(number, 1);  // not a stored number, or no folder
  QImageReader header(&listedFile, "PNG");
  header.setAutoDetectImageFormat(false);
  const QSize listed = header.size();
  if (!listed.isValid()) return Picture(number, 1);  // says what is wrong with it
  if (!DensePicturesReady()) return Picture(number, 1);
  // The size is checked from the header before anything is decoded; nothing but the PNG reader sees the bytes.
  QFile file(PathOf(number, scale));
  QImageReader reader(&file, "PNG");
  reader.setAutoDetectImageFormat(false);
  if (file.open(QIODevice::ReadOnly) && reader.size() == listed * scale) {
    QImage image = reader.read();
    if (image.size() == listed * scale) return Kept(std::move(image), scale);
  }
  qWarning("picture %d has no %dx version of %dx%d pixels; the listed one is enlarged", number, scale,
           listed.width() * scale, listed.height() * scale);
  return Picture(number, 1);
}

}  // namespace jj::qt
