#include "window/WindowIcon.h"

#include <QDirIterator>
#include <QImageReader>
#include <QPixmap>

namespace brimbel {

QIcon WindowIcon() {
  QIcon icon;
  QDirIterator pictures(":/icons", QDir::Files);
  while (pictures.hasNext()) {
    // Read as PNG by Qt's own reader: left to guess, Qt would first load every image format
    // plugin installed (SVG, JPEG, GIF...) to ask each whether it knows the file.
    QImageReader reader(pictures.next(), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
  }
  return icon;
}

}  // namespace brimbel
