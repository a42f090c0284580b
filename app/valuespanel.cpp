// SPDX-License-Identifier: GPL-3.0-or-later
// The data inspector panel.
#include "app/valuespanel.h"

#include "app/errorbox.h"
#include "hexedit/model/hexeditorcore.h"
#include "hexedit/model/numbertext.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

using namespace bytevalues;

TInspectorPanel::TInspectorPanel(THexEditorCore &editor, QWidget *parent) : QWidget(parent), editor_(editor) {
  // The loop below stores each edit at edits_[field], so the array's 13 slots must match the
  // fields listed; the build stops if that count changes.
  static_assert(std::tuple_size_v<decltype(edits_)> == 13);
  // The fields scroll when the window is low, so the panel never makes the
  // window taller than it was designed.
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  // The content takes the area's width and scrolls only vertically, and FitFieldWidths keeps that
  // width from cutting values.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll_);
  content_ = new QWidget(scroll_);
  auto *grid = new QGridLayout(content_);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setVerticalSpacing(2);
  auto *title = new QLabel(QStringLiteral("Data Inspector"), content_);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  grid->addWidget(title, 0, 0, 1, 2);
  laPosition = new QLabel(content_);
  grid->addWidget(laPosition, 1, 0, 1, 2);
  // Index 0 is little-endian and 1 big-endian; BigEndian and SetBigEndian depend on this order.
  cbByteOrder = new QComboBox(content_);
  cbByteOrder->addItems({QStringLiteral("Little-endian"), QStringLiteral("Big-endian")});
  cbByteOrder->setToolTip(QStringLiteral("Byte order of the values of more than one byte"));
  grid->addWidget(new QLabel(QStringLiteral("Byte order"), content_), 2, 0);
  grid->addWidget(cbByteOrder, 2, 1);

  // Rows 0 to 2 hold the title, the position and the byte order, so the fields start at row 3.
  int row = 3;
  for (const TFieldInfo &info : Fields()) {
    auto *label = new QLabel(QString::fromLatin1(info.Name), content_);
    auto *edit = new QLineEdit(content_);
    edit->setObjectName(QStringLiteral("ed_%1").arg(QLatin1String(info.Name)));
    if (info.Field == TField::UInt48)
      label->setToolTip(QStringLiteral("48-bit unsigned: the width of an attribute's raw value"));
    if (info.Editable) {
      edit->setToolTip(QStringLiteral("Type a value and press Enter to write its %1 byte(s) here").arg(info.Width));
      // The field is copied into the lambda so that each edit's Enter writes its own field.
      const TField field = info.Field;
      connect(edit, &QLineEdit::returnPressed, this, [this, field] { ApplyField(field); });
      // Leaving the field without Enter drops what was typed.
      connect(edit, &QLineEdit::editingFinished, this, [this] { Refresh(); });
    } else {
      edit->setReadOnly(true);
    }
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    edits_[size_t(info.Field)] = edit;
    ++row;
  }
  // The stretch row after the last field keeps the fields at the top, and column 1 takes the spare
  // width for the edits.
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  scroll_->setWidget(content_);
  // The first fit uses the font at construction; changeEvent fits again once the window's font
  // arrives.
  FitFieldWidths();

  // A new byte order decodes every field again and then gives any listener the new choice.
  connect(cbByteOrder, &QComboBox::currentIndexChanged, this, [this] {
    Refresh();
    if (OnByteOrderChanged)
      OnByteOrderChanged(BigEndian());
  });
}

bool TInspectorPanel::BigEndian() const { return cbByteOrder->currentIndex() == 1; }

void TInspectorPanel::SetBigEndian(bool value) { cbByteOrder->setCurrentIndex(value ? 1 : 0); }

qint64 TInspectorPanel::InspectedPosition() const {
  // With a selection, its first byte is inspected; otherwise the caret is clamped to 0..DataSize,
  // so a caret at the end reads no bytes.
  if (editor_.HasSelection())
    return editor_.Selection().First;
  return std::clamp<qint64>(editor_.Caret().Position, 0, editor_.DataSize());
}

void TInspectorPanel::Refresh() {
  // A hidden panel skips the work; showEvent refreshes it when it appears.
  if (!isVisible())
    return;
  const qint64 position = InspectedPosition();
  std::array<std::uint8_t, 8> bytes{};
  // At most 8 bytes are read: in 10 bytes of data, position 7 gives 3, and position 10 gives 0, so
  // nothing is read and the span is empty.
  const qint64 available = std::clamp<qint64>(editor_.DataSize() - position, 0, qint64(bytes.size()));
  if (available > 0)
    editor_.ReadData(bytes.data(), qint32(position), qint32(available));
  const std::span<const std::uint8_t> shown(bytes.data(), size_t(available));

  const QString where = QStringLiteral("At %1 (%2)").arg(HexNumberText(position)).arg(position);
  // The label is set only when its text differs.
  if (laPosition->text() != where)
    laPosition->setText(where);
  const bool bigEndian = BigEndian();
  for (const TFieldInfo &info : Fields()) {
    QLineEdit *edit = edits_[size_t(info.Field)];
    // A value being typed stays until Enter or leaving the field.
    if (edit->hasFocus() && edit->isModified())
      continue;
    const QString text = Decode(info.Field, shown, bigEndian);
    if (edit->text() != text) {
      edit->setText(text);
      // Placing the cursor at 0 shows the start of a value too long for the edit.
      edit->setCursorPosition(0);
    }
    // An edit becomes read-only when its field is not editable, Decode returned empty text for it,
    // or the editor's view is read-only; ApplyField then refuses it.
    edit->setReadOnly(!info.Editable || text.isEmpty() || editor_.ReadOnlyView());
  }
}

bool TInspectorPanel::ApplyField(TField field) {
  QLineEdit *edit = FieldEdit(field);
  if (edit->isReadOnly())
    return false;
  const TEncoded encoded = Encode(field, edit->text(), BigEndian());
  bool written = false;
  if (encoded.Ok())
    written = errorbox::Guard([&] { Overwrite(editor_, qint32(InspectedPosition()), encoded.Bytes); });
  // Shows the value the data now holds, also in place of a refused text.
  edit->setModified(false);
  // Without the cleared flag, Refresh would skip this edit while it keeps the focus.
  Refresh();
  if (!encoded.Ok())
    errorbox::Inform(encoded.Error);
  return written;
}

void TInspectorPanel::FitFieldWidths() {
  // Room for the longest value, "-2.2250738585072014e-308", uncut.
  for (QLineEdit *edit : edits_)
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(24, QLatin1Char('8'))) + 12);
  // The scroll area's minimum width is the content's minimum plus a vertical scroll bar, so the
  // bar never covers the fields when it appears.
  scroll_->setMinimumWidth(content_->minimumSizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width());
}

void TInspectorPanel::changeEvent(QEvent *event) {
  // The base class handles the event first.
  QWidget::changeEvent(event);
  // The window's font arrives once the page is placed in it.
  if (event->type() == QEvent::FontChange)
    FitFieldWidths();
}

void TInspectorPanel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  Refresh();
}
