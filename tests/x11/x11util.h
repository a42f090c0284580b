// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the tests on a real X server: running xclip while this process
// keeps serving its own clipboard, and a main window set up for copying.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TfmMain;

namespace x11test {

struct TRun {
  int ExitCode = -1;
  QByteArray Output;
  QByteArray Errors;
};

// Runs a program to its end, feeding it input, while the event loop runs:
// the clipboard this process owns is answered from there.
TRun Run(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray());
// xclip on the clipboard selection.
TRun Xclip(const QStringList &arguments, const QByteArray &input = QByteArray());
// What xclip puts on the clipboard: xclip keeps serving it in the background.
void XclipPut(const QString &target, const QByteArray &data);
// Waits until the clipboard lists the MIME type.
[[nodiscard]] bool WaitForClipboardFormat(const QString &mimeType);

// Shows the window on the hex page with the bytes in heData, focused.
void ShowWithHexData(TfmMain &window, const QByteArray &bytes);
// The --copy-and-wait mode.
int CopyAndWait();

} // namespace x11test
