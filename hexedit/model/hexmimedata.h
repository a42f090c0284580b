// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's data object as Qt's clipboard and drag code see it: one MIME
// type per rendered format, each rendered only when a program asks for it.
#pragma once

#include "hexedit/model/dataobject.h"

#include <QMimeData>
#include <memory>

class THexMimeData : public QMimeData {
public:
  explicit THexMimeData(std::shared_ptr<hexclip::THexDataObject> object);

  [[nodiscard]] const std::shared_ptr<hexclip::THexDataObject> &DataObject() const noexcept { return object_; }
  [[nodiscard]] QStringList formats() const override;
  [[nodiscard]] bool hasFormat(const QString &mimeType) const override;
  // A plain copy with every format rendered: what the clipboard keeps when
  // the editor that made this object goes away.
  [[nodiscard]] std::unique_ptr<QMimeData> RenderAll() const;

protected:
  [[nodiscard]] QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
  std::shared_ptr<hexclip::THexDataObject> object_;
};
