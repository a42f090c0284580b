// SPDX-License-Identifier: GPL-3.0-or-later
// Tarvel's side of the side-by-side benchmark: the hex editor core.
#include "bench/peers/peerbench.h"
#include "hexedit/model/hexeditorcore.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <memory>

namespace {

// Adapts the hex editor core to peerbench's TPeer calls; every method except Load, Reset, Size and
// Close uses core_ without a check, so a Load or Reset must come first and after Close.
class TTarvel : public peerbench::TPeer {
public:
  void Load(const std::string &path) override {
    core_ = std::make_unique<THexEditorCore>();
    core_->LoadFromFile(QString::fromStdString(path));
  }
  void Reset(const std::vector<std::uint8_t> &data) override {
    core_ = std::make_unique<THexEditorCore>();
    // fromRawData wraps the vector's bytes without copying, which holds because data outlives the
    // LoadFromStream call.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    core_->LoadFromStream(buffer);
  }
  // Reports 0 before any load or after Close instead of touching an empty core_.
  std::int64_t Size() override { return core_ ? core_->DataSize() : 0; }
  void Read(std::uint8_t *dest, std::int64_t offset, std::int64_t count) override {
    // The core takes 32-bit offsets and counts, so both are narrowed to qint32.
    core_->ReadData(dest, qint32(offset), qint32(count));
  }
  void Save(const std::string &path) override { core_->SaveToFile(QString::fromStdString(path), false); }
  std::int64_t Find(const char *pattern, int length) override {
    // Searches from offset 0 through the last byte index, DataSize() - 1, with the last flag
    // false.
    return core_->Find(pattern, length, 0, core_->DataSize() - 1, false);
  }
  std::int64_t FindIgnoreCase(const char *pattern, int length) override {
    // Find receives the prepared bytes and their own size, not the raw pattern and length.
    const QByteArray prepared = core_->PrepareSearchData(QByteArray(pattern, length), true, true);
    return core_->Find(prepared.constData(), qint32(prepared.size()), 0, core_->DataSize() - 1, true);
  }
  void Insert(std::int64_t offset, const std::uint8_t *data, std::int64_t count) override {
    core_->InsertData(data, qint32(count), qint32(offset));
  }
  void Overwrite(std::int64_t offset, std::uint8_t value) override {
    // Replaces a range of one byte with one byte, so the data size stays the same.
    core_->ReplaceRange(&value, qint32(offset), 1, 1);
  }
  void Undo() override { core_->Undo(); }
  // Destroys the core; a later Load or Reset builds a fresh one.
  void Close() override { core_.reset(); }

private:
  std::unique_ptr<THexEditorCore> core_;
};

} // namespace

int main(int argc, char **argv) {
  TTarvel tarvel;
  return peerbench::Run(tarvel, argc, argv);
}
