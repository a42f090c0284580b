// SPDX-License-Identifier: GPL-3.0-or-later
// File mappings and the SIGBUS handler that keeps a file cut short by
// another program from ending this one.
#include "base/filemapping.h"

#include "base/exceptions.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace filemapping {

#ifdef __linux__
namespace {

// The mappings the handler knows; a fixed table, since the handler may
// neither lock nor allocate. More mappings at once than this are refused
// and their files read instead.
struct TSlot {
  std::atomic<bool> Taken{false};
  std::atomic<std::uintptr_t> Begin{0};
  std::atomic<std::uintptr_t> End{0};
  std::atomic<qint64> CutAt{-1};
};
std::array<TSlot, 64> slots;
std::uintptr_t pageSize = 4096;
struct sigaction previous {};

void OnBusError(int signal, siginfo_t *info, void *context) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (TSlot &slot : slots) {
    const std::uintptr_t begin = slot.Begin.load();
    const std::uintptr_t end = slot.End.load();
    if (begin == 0 || at < begin || at >= end)
      continue;
    // Zero pages from the lost one to the mapping's end; the access that
    // faulted runs again and reads zeros.
    const std::uintptr_t page = at & ~(pageSize - 1);
    if (mmap(reinterpret_cast<void *>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
        MAP_FAILED)
      break;
    const auto cut = qint64(page - begin);
    qint64 known = slot.CutAt.load();
    while ((known < 0 || cut < known) && !slot.CutAt.compare_exchange_weak(known, cut)) {
    }
    return;
  }
  // Not one of ours: what would have happened without this handler.
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
    return;
  }
  // Returning faults again, now with the default action.
  ::signal(SIGBUS, SIG_DFL);
}

void InstallHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &previous);
  });
}

int TakeSlot() {
  for (size_t i = 0; i < slots.size(); ++i) {
    bool expected = false;
    if (slots[i].Taken.compare_exchange_strong(expected, true))
      return int(i);
  }
  return -1;
}

} // namespace

std::shared_ptr<const TMapping> TMapping::Map(const QFile &file) {
  const qint64 size = file.size();
  const int handle = file.handle();
  if (size < MapFrom || handle < 0)
    return nullptr;
  InstallHandler();
  const int slot = TakeSlot();
  if (slot < 0)
    return nullptr;
  void *data = mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, handle, 0);
  // Kept open to see the file's size later: a cut inside the last page, or
  // past pages never touched, raises no signal.
  const int kept = data == MAP_FAILED ? -1 : fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (kept < 0) {
    if (data != MAP_FAILED)
      munmap(data, size_t(size));
    slots[size_t(slot)].Taken = false;
    return nullptr;
  }
  const auto mapped = qint64((std::uintptr_t(size) + pageSize - 1) & ~(pageSize - 1));
  TSlot &s = slots[size_t(slot)];
  s.CutAt = -1;
  s.End = reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(mapped);
  s.Begin = reinterpret_cast<std::uintptr_t>(data);
  return std::shared_ptr<const TMapping>(
      new TMapping(static_cast<const char *>(data), size, mapped, slot, kept, file.fileName()));
}

TMapping::~TMapping() {
  TSlot &s = slots[size_t(slot_)];
  s.Begin = 0;
  s.End = 0;
  munmap(const_cast<char *>(data_), size_t(mapped_));
  s.Taken = false;
  close(file_);
}

qint64 TMapping::ModifiedNs() const noexcept {
  struct stat now {};
  if (fstat(file_, &now) != 0)
    return -1;
  return qint64(now.st_mtim.tv_sec) * 1000000000 + now.st_mtim.tv_nsec;
}

// Only the modification time: a save of ours replaces the file by a
// rename, which changes the old file's change time but not this.
bool TMapping::WrittenElsewhere() const noexcept { return ModifiedNs() != modifiedNs_; }

qint64 TMapping::CutAt() const noexcept {
  qint64 cut = slots[size_t(slot_)].CutAt.load();
  struct stat now {};
  if (fstat(file_, &now) == 0 && now.st_size < size_ && (cut < 0 || now.st_size < cut))
    cut = now.st_size;
  return cut < 0 ? -1 : std::min(cut, size_);
}

#else

std::shared_ptr<const TMapping> TMapping::Map(const QFile &) { return nullptr; }
TMapping::~TMapping() = default;
qint64 TMapping::ModifiedNs() const noexcept { return 0; }
bool TMapping::WrittenElsewhere() const noexcept { return false; }
qint64 TMapping::CutAt() const noexcept { return -1; }

#endif

TMapping::TMapping(const char *data, qint64 size, qint64 mapped, int slot, int file, QString name)
    : data_(data), size_(size), mapped_(mapped), slot_(slot), file_(file), name_(std::move(name)) {
  modifiedNs_ = ModifiedNs();
}

void TMapping::RequireIntact() const {
  const qint64 cut = CutAt();
  if (cut >= 0)
    throw EReadError(QStringLiteral("\"%1\" was cut short by another program while it was open: its bytes from "
                                    "offset %2 (0x%3) on are lost and read as zeros. Nothing was written from them.")
                         .arg(name_)
                         .arg(cut)
                         .arg(QString::number(cut, 16).toUpper()));
  if (WrittenElsewhere())
    throw EReadError(QStringLiteral("\"%1\" was written to by another program while it was open: the bytes not "
                                    "edited here may no longer be the ones opened. Nothing was written from them.")
                         .arg(name_));
}

} // namespace filemapping
