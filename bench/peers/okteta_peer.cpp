// SPDX-License-Identifier: GPL-3.0-or-later
// Okteta's side of the side-by-side benchmark: its core library's piece
// table model, the model Okteta's documents edit. Qt 5, so its own program.
#include "bench/peers/peerbench.h"

#include <Okteta/CharCodec>
#include <Okteta/PieceTableByteArrayModel>
#include <QByteArray>
#include <QFile>
#include <memory>

namespace {

class TOkteta : public peerbench::TPeer {
public:
  TOkteta() : codec_(Okteta::CharCodec::createCodec(Okteta::ISO8859_1Encoding)) {}

  // As Okteta's file loader does: the file into one byte array, the model
  // over it.
  void Load(const std::string &path) override {
    model_.reset();
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
      peerbench::Fail("cannot open " + path);
    QByteArray bytes(int(file.size()), Qt::Uninitialized);
    if (file.read(bytes.data(), bytes.size()) != bytes.size())
      peerbench::Fail("cannot read " + path);
    model_ = std::make_unique<Okteta::PieceTableByteArrayModel>(bytes);
  }
  void Reset(const std::vector<std::uint8_t> &data) override {
    model_ = std::make_unique<Okteta::PieceTableByteArrayModel>(
        QByteArray(reinterpret_cast<const char *>(data.data()), int(data.size())));
  }
  std::int64_t Size() override { return model_ ? model_->size() : 0; }
  void Read(std::uint8_t *dest, std::int64_t offset, std::int64_t count) override {
    model_->copyTo(reinterpret_cast<Okteta::Byte *>(dest), Okteta::Address(offset), Okteta::Size(count));
  }
  // The core library has no file writer: the data goes out through its
  // copy function, chunk by chunk.
  void Save(const std::string &path) override {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
      peerbench::Fail("cannot create " + path);
    QByteArray chunk(int(peerbench::ChunkSize), Qt::Uninitialized);
    for (Okteta::Address at = 0; at < model_->size(); at += chunk.size()) {
      const Okteta::Size n = model_->copyTo(reinterpret_cast<Okteta::Byte *>(chunk.data()), at, chunk.size());
      if (file.write(chunk.constData(), n) != n)
        peerbench::Fail("cannot write " + path);
    }
  }
  std::int64_t Find(const char *pattern, int length) override {
    return model_->indexOf(reinterpret_cast<const Okteta::Byte *>(pattern), length, 0, -1);
  }
  std::int64_t FindIgnoreCase(const char *pattern, int length) override {
    return model_->indexOfCaseInsensitive(codec_.get(), QByteArray(pattern, length), 0, -1);
  }
  void Insert(std::int64_t offset, const std::uint8_t *data, std::int64_t count) override {
    model_->insert(Okteta::Address(offset), reinterpret_cast<const Okteta::Byte *>(data), int(count));
  }
  void Overwrite(std::int64_t offset, std::uint8_t value) override {
    model_->setByte(Okteta::Address(offset), Okteta::Byte(value));
  }
  void Undo() override { model_->revertToVersionByIndex(model_->versionIndex() - 1); }
  void Close() override { model_.reset(); }

private:
  std::unique_ptr<Okteta::CharCodec> codec_;
  std::unique_ptr<Okteta::PieceTableByteArrayModel> model_;
};

} // namespace

int main(int argc, char **argv) {
  TOkteta okteta;
  return peerbench::Run(okteta, argc, argv);
}
