// SPDX-License-Identifier: GPL-3.0-or-later
// GHex's side of the side-by-side benchmark: its library's document, with
// the buffer back end the library picks by default. GTK 4, so its own program.
#include "bench/peers/peerbench.h"

extern "C" {
#include <gtkhex.h>
}

namespace {

// Adapts a GHex HexDocument to TPeer; doc_ is null whenever no document is open, and every loading
// method releases the old one first.
class TGHex : public peerbench::TPeer {
public:
  ~TGHex() override { Close(); }

  // The document reads its file asynchronously, as GHex's window has it do.
  void Load(const std::string &path) override {
    Close();
    GFile *file = g_file_new_for_path(path.c_str());
    doc_ = hex_document_new_from_file(file);
    g_object_unref(file);
    if (!doc_)
      peerbench::Fail("cannot open " + path);
    // The callback gets only one pointer, so the loop to stop and the read's outcome travel
    // together in this stack struct.
    struct TWait {
      GMainLoop *loop;
      gboolean ok;
    } wait{g_main_loop_new(nullptr, FALSE), FALSE};
    // The callback records the result and quits the loop; running the loop below blocks until
    // then, so Load returns with the whole file read and wait stays alive throughout.
    hex_document_read_async(
        doc_, nullptr,
        [](GObject *source, GAsyncResult *result, gpointer data) {
          auto *w = static_cast<TWait *>(data);
          w->ok = hex_document_read_finish(HEX_DOCUMENT(source), result, nullptr);
          g_main_loop_quit(w->loop);
        },
        &wait);
    g_main_loop_run(wait.loop);
    g_main_loop_unref(wait.loop);
    if (!wait.ok)
      peerbench::Fail("cannot read " + path);
  }
  void Reset(const std::vector<std::uint8_t> &data) override {
    Close();
    doc_ = hex_document_new();
    // The FALSE, against Insert's TRUE, keeps this setup out of the undo history that Reset must
    // not leave.
    hex_document_set_data(doc_, 0, data.size(), 0, reinterpret_cast<char *>(const_cast<std::uint8_t *>(data.data())),
                          FALSE);
  }
  // With no document open the size is 0 rather than a null dereference.
  std::int64_t Size() override { return doc_ ? hex_buffer_get_payload_size(hex_document_get_buffer(doc_)) : 0; }
  void Read(std::uint8_t *dest, std::int64_t offset, std::int64_t count) override {
    // The returned copy belongs to the caller, hence the g_free after copying it out.
    char *bytes = hex_buffer_get_data(hex_document_get_buffer(doc_), offset, size_t(count));
    if (!bytes)
      peerbench::Fail("no data at " + std::to_string(offset));
    std::memcpy(dest, bytes, size_t(count));
    g_free(bytes);
  }
  void Save(const std::string &path) override {
    GFile *file = g_file_new_for_path(path.c_str());
    const gboolean ok = hex_document_write_to_file(doc_, file);
    g_object_unref(file);
    if (!ok)
      peerbench::Fail("cannot write " + path);
  }
  std::int64_t Find(const char *pattern, int length) override {
    gint64 offset = -1;
    // A failed find returns -1 whatever offset holds.
    return hex_document_find_forward(doc_, 0, pattern, size_t(length), &offset) ? offset : -1;
  }
  std::int64_t FindIgnoreCase(const char *pattern, int length) override {
    // find->what only points at the caller's pattern, so freeing the struct leaves the pattern
    // alone.
    HexDocumentFindData *find = hex_document_find_data_new();
    find->start = 0;
    find->what = pattern;
    find->len = size_t(length);
    find->flags = HEX_SEARCH_IGNORE_CASE;
    const std::int64_t at = hex_document_find_forward_full(doc_, find) ? find->offset : -1;
    g_free(find);
    return at;
  }
  void Insert(std::int64_t offset, const std::uint8_t *data, std::int64_t count) override {
    hex_document_set_data(doc_, offset, size_t(count), 0, reinterpret_cast<char *>(const_cast<std::uint8_t *>(data)),
                          TRUE);
  }
  void Overwrite(std::int64_t offset, std::uint8_t value) override {
    hex_document_set_byte(doc_, char(value), offset, FALSE, TRUE);
  }
  void Undo() override { hex_document_undo(doc_); }
  // Safe to call twice: doc_ is nulled after the unref.
  void Close() override {
    if (doc_)
      g_object_unref(doc_);
    doc_ = nullptr;
  }

private:
  HexDocument *doc_ = nullptr;
};

} // namespace

int main(int argc, char **argv) {
  TGHex ghex;
  return peerbench::Run(ghex, argc, argv);
}
