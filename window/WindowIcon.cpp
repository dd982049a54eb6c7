#include "window/WindowIcon.h"

#include <QDir>

namespace brimbel {

QIcon WindowIcon() {
  QIcon icon;
  const QDir pictures(":/icons");
  for (const QString& name : pictures.entryList({"*.png"}, QDir::Files)) {
    icon.addFile(pictures.filePath(name));
  }
  return icon;
}

}  // namespace brimbel
