// SPDX-License-Identifier: GPL-3.0-or-later
// Unsaved changes in the main window: what the title and the status bar say,
// and the question each gesture asks before it would lose changes (closing,
// opening, dropping, "Load From..." and saving on the other page), with what
// each answer does.
#include "app/listview.h"
#include "app/statusbar.h"
#include "hexedit/ext/hexeditorex.h"
#include "tools/modulebuilder.h"
#include "windowfixture.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <QtEndian>
#include <functional>

using modulebuilder::Build;
using modulebuilder::TModuleOptions;

namespace {

// The %1 in each question is filled by the gesture: "closing" where Save is offered, "opening
// another module" or "loading another file" elsewhere.
const QString HexQuestion = QStringLiteral("The Hex page has unsaved changes.\nSave them before %1?");
const QString AttributesQuestion = QStringLiteral("The Attributes page has unsaved changes.\nSave them before %1?");
// Asked after a Hex page Save whose file dialog was cancelled: the module took the page's bytes,
// yet no file holds them.
const QString ModuleQuestion = QStringLiteral("The module has changes that no file has received.\nSave it before %1?");
// This question offers no Save, so its %1 takes a verb form that fits "Discard both and %1?", e.g.
// "close" or "open another module".
const QString BothQuestion =
    QStringLiteral("The Hex page and the Attributes page both have unsaved changes. Saving either page discards the "
                   "other's; to keep one page's changes, cancel and save that page.\nDiscard both and %1?");
// Asked by one page's Save while the other page has edits; it comes before the file dialog, so
// Cancel leaves no file and no proposal.
const QString HexDropped =
    QStringLiteral("The Hex page has unsaved changes that this save will discard.\nDiscard them and save?");
const QString AttributesDropped =
    QStringLiteral("The Attributes page has unsaved changes that this save will discard.\nDiscard them and save?");

// Each test starts from a two-attribute module written as 21.mod and opened, with nothing unsaved;
// nextOpen, nextSave and nextAnswer set what the dialogs return, while questions, saveOffered,
// proposals and errors record what was shown.
class UnsavedChanges : public TWindowTest {
protected:
  void SetUp() override {
    TWindowTest::SetUp();
    TModuleOptions options;
    // IDs 01h and 05h; the second's flags word 0032h is what FlagsOfSecond reads, and hiding that
    // attribute turns it into 00B2h in the image.
    options.Attributes = {{0x01, 0x000F, 200, 200, 0, 0, 51}, {0x05, 0x0032, 140, 140, 37, 0, 100}};
    built = Build(options);
    path = Write("21.mod", built.Image);
    // A byte of the first filler section: no header, directory or
    // attribute byte, so every image with it edited still decodes.
    hexOffset = built.SectionOffsets[0] + 4;
    OpenModule();
  }
  void OpenModule() {
    nextOpen = path;
    window.btOpen2Click();
    // The open must raise no error and list one row per built attribute, or every later test would
    // fail for another reason.
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(window.SmartList->topLevelItemCount(), 2);
  }
  // Types a byte into the Hex page's hex field, as a user does.
  void EditHexPage(std::uint8_t value = 0xAB) {
    window.GotoOffset(hexOffset);
    // The value is typed as two lowercase hex digits, 0x0B as "0b" thanks to the padding, so the
    // whole byte is written; each digit is an undo step, hence Undo(2) for one call.
    QTest::keyClicks(window.heData, QString::number(value, 16).rightJustified(2, QLatin1Char('0')));
    // Checks the digits landed at hexOffset, so a lost key or a wrong caret fails here and not in
    // a later expectation.
    ASSERT_EQ(window.heData->ByteAt(hexOffset), value);
  }
  // Each typed digit is an undo step of its own.
  void Undo(int steps) {
    for (int i = 0; i < steps; ++i)
      QTest::keyClick(window.heData, Qt::Key_Z, Qt::ControlModifier);
  }
  // Ctrl+Shift+Z redoes one step, which after a typed byte is only its first digit, so callers
  // check just the high nibble.
  void Redo() { QTest::keyClick(window.heData, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
  // Hides the second attribute with its check box.
  void EditAttributesPage() {
    // Unchecking the second row is the Attributes page edit; at once the document image's second
    // flags word reads 00B2h.
    window.SmartList->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    ASSERT_TRUE(window.AttributesPageUnsaved());
  }
  // A Hex page Save whose file dialog was cancelled.
  void SaveHexPageWithoutAFile() {
    // An empty nextSave cancels the save dialog: the page's bytes become the module, so
    // HexPageUnsaved turns false while ModuleUnsaved stays true.
    nextSave.clear();
    window.btSaveClick();
    ASSERT_TRUE(window.ModuleUnsaved());
    ASSERT_FALSE(window.HexPageUnsaved());
  }
  [[nodiscard]] QByteArray HexBytes() const {
    // Copies the Hex page's whole buffer, to compare with images and written files.
    QByteArray out(window.heData->DataSize(), '\0');
    window.heData->ReadData(out.data(), 0, out.size());
    return out;
  }
  [[nodiscard]] std::uint16_t FlagsOfSecond(const QByteArray &image) const {
    // Skips the value table's first 2 bytes, the first 12-byte record and the second record's
    // one-byte ID, then reads the flags little-endian.
    return qFromLittleEndian<quint16>(image.constData() + built.ValueTableOffset + 2 + 12 + 1);
  }
  // The file the last save wrote.
  [[nodiscard]] QByteArray Written() const { return testutil::ReadFile(nextSave); }

  // Image, SectionOffsets and ValueTableOffset of the built module place the edits and the reads.
  modulebuilder::TBuiltModule built;
  QString path;
  // Where EditHexPage types; a test may move it to edit a second byte.
  qint32 hexOffset = 0;
};

// One state of unsaved changes, made from a freshly opened module.
struct TUnsavedState {
  const char *Name;
  // Runs right after a fresh open, so its edits are the only unsaved ones.
  std::function<void()> Make;
  // With %1 for what the gesture is about to do ("closing", or "close"
  // where Save is not offered); empty when nothing is asked.
  QString Question;
  // False only where both pages hold edits; it also picks the %1 verb form.
  bool CanSave;
};

} // namespace

// The title's star follows anything unsaved, while the status field follows only the Hex page.
TEST_F(UnsavedChanges, TitleAndStatusBarShowWhatIsUnsaved) {
  QLabel *modified = window.sbMain->lbModified;
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - 21.mod"));
  EXPECT_EQ(modified->text(), QString());

  EditHexPage();
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - 21.mod*"));
  EXPECT_EQ(modified->text(), QStringLiteral("Modified"));
  EXPECT_TRUE(window.HexPageUnsaved());
  // Undone to the module as opened: nothing is unsaved any more.
  for (int i = 0; i < 10 && window.heData->CanUndo(); ++i)
    QTest::keyClick(window.heData, Qt::Key_Z, Qt::ControlModifier);
  // Undone back to the built byte, the page counts as saved, so the star and "Modified" go.
  EXPECT_EQ(window.heData->ByteAt(hexOffset), std::uint8_t(built.Image[hexOffset]));
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - 21.mod"));
  EXPECT_EQ(modified->text(), QString());

  EditAttributesPage();
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - 21.mod*"));
  EXPECT_FALSE(window.HexPageUnsaved());
  EXPECT_EQ(modified->text(), QString()); // the Hex page's own field
  nextSave = dir.filePath(QStringLiteral("saved.mod"));
  // Saving the Attributes page to a new file clears the star without a question, as the Hex page
  // is clean by now.
  window.btSave2Click();
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - 21.mod"));
  EXPECT_FALSE(window.ModuleUnsaved());
  EXPECT_TRUE(questions.isEmpty());
}

TEST_F(UnsavedChanges, NothingLoadedGivesAPlainTitle) {
  TfmMain fresh;
  (void)fresh.winId();
  // winId() above creates the native window, so windowHandle() is set and its title can be read.
  EXPECT_EQ(fresh.windowHandle()->title(), QStringLiteral("Tarvel"));
  EXPECT_FALSE(fresh.HexPageUnsaved());
  EXPECT_FALSE(fresh.ModuleUnsaved());
}

TEST_F(UnsavedChanges, ClosingAsksOnlyWhenSomethingIsUnsavedAndCancelKeepsEverything) {
  const TUnsavedState states[] = {
      {"nothing", [] {}, QString(), false},
      {"hex", [this] { EditHexPage(); }, HexQuestion, true},
      {"attributes", [this] { EditAttributesPage(); }, AttributesQuestion, true},
      {"module",
       [this] {
         EditHexPage();
         SaveHexPageWithoutAFile();
       },
       ModuleQuestion, true},
      // The Hex page's Save covers a module whose last Save wrote no file.
      {"hex after a save without a file",
       [this] {
         EditHexPage(0x12);
         SaveHexPageWithoutAFile();
         EditHexPage(0x5C);
       },
       HexQuestion, true},
      {"both",
       [this] {
         EditHexPage();
         EditAttributesPage();
       },
       BothQuestion, false},
  };
  for (const TUnsavedState &state : states) {
    SCOPED_TRACE(state.Name);
    // A close that succeeds hides the window, so each state shows it again before reopening the
    // file.
    window.show();
    window.OpenModule(path);
    state.Make();
    // Snapshots for checking that Cancel changes neither the module nor the Hex page.
    const QByteArray image = window.Document().Image();
    const QByteArray hex = HexBytes();
    questions.clear();
    saveOffered.clear();
    // Cancel comes first: close() returns false, the window stays visible and the edits stay.
    nextAnswer = TUnsavedAnswer::Cancel;
    if (state.Question.isEmpty()) {
      EXPECT_TRUE(window.close());
      EXPECT_TRUE(questions.isEmpty());
      continue;
    }
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    // "closing" fits "Save them before %1?" and "close" fits "Discard both and %1?".
    const QString closing = state.CanSave ? QStringLiteral("closing") : QStringLiteral("close");
    EXPECT_EQ(questions, QStringList{state.Question.arg(closing)});
    EXPECT_EQ(saveOffered, QList<bool>{state.CanSave});
    // Cancel changes nothing: the edits stay where they were, and bound.
    EXPECT_EQ(window.Document().Image(), image);
    EXPECT_EQ(HexBytes(), hex);
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_TRUE(window.Document().AttributesLoaded());

    // Discard then closes; questions now holds two entries, as the Cancel's question was not
    // cleared.
    nextAnswer = TUnsavedAnswer::Discard;
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(questions.size(), 2);
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Each state is answered with Save three times: a cancelled dialog and a failing path keep the
// window open, and only a writable path lets it close.
TEST_F(UnsavedChanges, SaveWhenClosingWritesThePageThatHoldsTheChanges) {
  struct TCase {
    TUnsavedState State;
    std::function<void(const QByteArray &)> CheckWritten;
  };
  const TCase cases[] = {
      {{"hex", [this] { EditHexPage(); }, HexQuestion, true},
       [this](const QByteArray &written) {
         // The Hex state writes the typed byte and leaves the flags at 0032h; the Attributes state
         // below keeps the byte as built with flags 00B2h.
         EXPECT_EQ(std::uint8_t(written[hexOffset]), 0xAB);
         EXPECT_EQ(FlagsOfSecond(written), 0x0032);
       }},
      {{"attributes", [this] { EditAttributesPage(); }, AttributesQuestion, true},
       [this](const QByteArray &written) {
         EXPECT_EQ(written[hexOffset], built.Image[hexOffset]);
         EXPECT_EQ(FlagsOfSecond(written), 0x00B2);
       }},
      {{"module",
        [this] {
          EditHexPage();
          SaveHexPageWithoutAFile();
        },
        ModuleQuestion, true},
       [this](const QByteArray &written) {
         EXPECT_EQ(std::uint8_t(written[hexOffset]), 0xAB);
         EXPECT_EQ(FlagsOfSecond(written), 0x0032);
       }},
  };
  // Numbers the files closed1.mod, closed2.mod and so on, so no case reads another's output.
  int n = 0;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.State.Name);
    window.show();
    window.OpenModule(path);
    c.State.Make();
    nextAnswer = TUnsavedAnswer::Save;
    errors.clear();

    // A cancelled save dialog keeps the window open with its changes.
    nextSave.clear();
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isWindowModified());
    // So does a save that fails.
    nextSave = dir.filePath(QStringLiteral("no such folder/21.mod"));
    EXPECT_FALSE(window.close());
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(window.isWindowModified());

    nextSave = dir.filePath(QStringLiteral("closed%1.mod").arg(++n));
    EXPECT_TRUE(window.close());
    const QByteArray written = Written();
    // Whatever page was saved, the file keeps the built size and its checksum is right.
    EXPECT_EQ(written.size(), built.Image.size());
    EXPECT_TRUE(module::ChecksumIsRight(written));
    EXPECT_EQ(testutil::WordSum(written), 0u);
    c.CheckWritten(written);
  }
}

// Each gesture runs four rounds: nothing unsaved, a Hex edit cancelled then discarded, an
// Attributes edit saved first, and both pages cancelled.
TEST_F(UnsavedChanges, OpenAndDropAskBeforeReplacingUnsavedChanges) {
  TModuleOptions otherOptions;
  // other.mod's image then differs from 21.mod's, so Document().Image() shows which module is
  // loaded.
  otherOptions.Royl = false;
  const QByteArray other = Build(otherOptions).Image;
  const QString otherPath = Write("other.mod", other);
  struct TGesture {
    const char *Name;
    std::function<void(const QString &)> Open;
  };
  const TGesture gestures[] = {
      {"Open",
       [this](const QString &file) {
         nextOpen = file;
         window.btOpen->click();
       }},
      {"drop message", [this](const QString &file) { window.WMDropFiles({file}); }},
      {"drop event",
       [this](const QString &file) {
         QMimeData mime;
         mime.setUrls({QUrl::fromLocalFile(file)});
         // The drag-enter goes before the drop, in the order a real drag sends them, with the same
         // mime data.
         QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(&window, &enter);
         QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(&window, &drop);
         // Lets anything the drop posted run before the checks.
         QCoreApplication::processEvents();
       }},
  };
  for (const TGesture &g : gestures) {
    SCOPED_TRACE(g.Name);
    window.OpenModule(path);
    // Nothing unsaved: no question.
    questions.clear();
    g.Open(otherPath);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(window.Document().Image(), other);

    window.OpenModule(path);
    EditHexPage();
    nextAnswer = TUnsavedAnswer::Cancel;
    g.Open(otherPath);
    // Cancel leaves the module, the typed byte and the starred title as they were.
    EXPECT_EQ(questions, QStringList{HexQuestion.arg(QStringLiteral("opening another module"))});
    EXPECT_EQ(window.Document().Image(), built.Image);
    EXPECT_EQ(window.heData->ByteAt(hexOffset), 0xAB);
    EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - 21.mod*"));

    nextAnswer = TUnsavedAnswer::Discard;
    g.Open(otherPath);
    EXPECT_EQ(window.Document().Image(), other);
    EXPECT_EQ(HexBytes(), other);
    EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - other.mod"));

    // Save writes the changes first, then opens.
    window.OpenModule(path);
    EditAttributesPage();
    nextAnswer = TUnsavedAnswer::Save;
    nextSave = dir.filePath(QStringLiteral("kept.mod"));
    questions.clear();
    g.Open(otherPath);
    EXPECT_EQ(questions, QStringList{AttributesQuestion.arg(QStringLiteral("opening another module"))});
    // kept.mod got the attribute edit before other.mod replaced the module.
    EXPECT_EQ(FlagsOfSecond(Written()), 0x00B2);
    EXPECT_EQ(window.Document().Image(), other);
    // Removed so that a later round cannot read this round's file through Written().
    QFile::remove(nextSave);

    // Both pages: Discard or Cancel only.
    window.OpenModule(path);
    EditHexPage();
    EditAttributesPage();
    nextAnswer = TUnsavedAnswer::Cancel;
    questions.clear();
    saveOffered.clear();
    g.Open(otherPath);
    EXPECT_EQ(questions, QStringList{BothQuestion.arg(QStringLiteral("open another module"))});
    // With both pages edited no Save is offered, and Cancel keeps the attribute edit in the image.
    EXPECT_EQ(saveOffered, QList<bool>{false});
    EXPECT_EQ(FlagsOfSecond(window.Document().Image()), 0x00B2);
    questions.clear();
  }
  // A cancelled open dialog asks nothing.
  nextOpen.clear();
  // An empty nextOpen is a cancelled open dialog, which asks nothing.
  window.btOpenClick();
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// "Load From..." replaces only the Hex page's bytes, so only that page's edits raise a question.
TEST_F(UnsavedChanges, LoadFromAsksAboutTheHexPageOnly) {
  const QByteArray raw = testutil::RandomBytes(300, 7);
  nextOpen = Write("raw.bin", raw);
  // Attribute edits are not the Hex page's: no question, and they stay.
  EditAttributesPage();
  window.miLoadFrom->trigger();
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_EQ(HexBytes(), raw);
  // The attribute edit survives the load in the module image.
  EXPECT_EQ(FlagsOfSecond(window.Document().Image()), 0x00B2);
  // Loaded bytes are not the module until the page's Save.
  EXPECT_TRUE(window.HexPageUnsaved());
  // Save stays enabled so the loaded bytes can be made the module.
  EXPECT_TRUE(window.btSave->isEnabled());

  window.OpenModule(path);
  EditHexPage();
  nextAnswer = TUnsavedAnswer::Cancel;
  window.miLoadFrom->trigger();
  EXPECT_EQ(questions, QStringList{HexQuestion.arg(QStringLiteral("loading another file"))});
  EXPECT_EQ(window.heData->ByteAt(hexOffset), 0xAB);
  // Cancel keeps the page's size and typed byte, not raw.bin's.
  EXPECT_EQ(window.heData->DataSize(), built.Image.size());

  nextAnswer = TUnsavedAnswer::Discard;
  window.miLoadFrom->trigger();
  EXPECT_EQ(HexBytes(), raw);
  // Discard puts raw.bin on the Hex page while the module keeps its built image.
  EXPECT_EQ(window.Document().Image(), built.Image);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(UnsavedChanges, SavingOnOnePageAsksBeforeDroppingTheOtherPagesEdits) {
  // The Attributes page's Save over Hex page edits.
  EditHexPage();
  EditAttributesPage();
  nextSave = dir.filePath(QStringLiteral("attributes.mod"));
  nextAnswer = TUnsavedAnswer::Cancel;
  proposals.clear();
  window.btSave2Click();
  EXPECT_EQ(questions, QStringList{HexDropped});
  EXPECT_TRUE(proposals.isEmpty()); // asked before the file dialog
  EXPECT_FALSE(QFileInfo::exists(nextSave));
  EXPECT_EQ(window.heData->ByteAt(hexOffset), 0xAB);
  EXPECT_TRUE(window.HexPageUnsaved());
  EXPECT_TRUE(window.AttributesPageUnsaved());

  nextAnswer = TUnsavedAnswer::Discard;
  window.btSave2Click();
  // Discard lets the Attributes Save write the module without the Hex byte, and the Hex page then
  // shows exactly the written file.
  EXPECT_EQ(Written()[hexOffset], built.Image[hexOffset]);
  EXPECT_EQ(FlagsOfSecond(Written()), 0x00B2);
  EXPECT_EQ(HexBytes(), Written());
  EXPECT_FALSE(window.isWindowModified());

  // The Hex page's Save over Attributes page edits.
  questions.clear();
  window.OpenModule(path);
  EditHexPage();
  EditAttributesPage();
  nextSave = dir.filePath(QStringLiteral("hex.mod"));
  nextAnswer = TUnsavedAnswer::Cancel;
  proposals.clear();
  window.btSaveClick();
  // The Hex page's Save asks the mirror question, again before any file dialog.
  EXPECT_EQ(questions, QStringList{AttributesDropped});
  EXPECT_TRUE(proposals.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(nextSave));
  EXPECT_EQ(FlagsOfSecond(window.Document().Image()), 0x00B2);
  EXPECT_EQ(window.heData->ByteAt(hexOffset), 0xAB);

  nextAnswer = TUnsavedAnswer::Discard;
  window.btSaveClick();
  EXPECT_EQ(std::uint8_t(Written()[hexOffset]), 0xAB);
  EXPECT_EQ(FlagsOfSecond(Written()), 0x0032);
  // After the Hex Save the attribute edit is gone: its check box is ticked again and the file's
  // flags read 0032h.
  EXPECT_EQ(window.SmartList->topLevelItem(1)->checkState(0), Qt::Checked);
  EXPECT_FALSE(window.isWindowModified());

  // Each page alone: no question.
  questions.clear();
  // nextSave still names hex.mod, so both saves write there without asking anything.
  EditHexPage(0x11);
  window.btSaveClick();
  EditAttributesPage();
  window.btSave2Click();
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(UnsavedChanges, HexSaveShowsTheBytesWrittenAndKeepsItsUndo) {
  TModuleOptions options;
  // The module is built with a wrong checksum, so the test can see the Hex Save write a corrected
  // one.
  options.FixChecksum = false;
  const QByteArray image = Build(options).Image;
  window.OpenModule(Write("wrong.mod", image));
  ASSERT_FALSE(module::ChecksumIsRight(image));
  window.pgcMain->setCurrentWidget(window.tsHex);
  EditHexPage();
  nextSave = dir.filePath(QStringLiteral("saved.mod"));
  // A real click on the button, not a direct call to its handler.
  QTest::mouseClick(window.btSave, Qt::LeftButton);
  const QByteArray saved = Written();
  ASSERT_TRUE(module::ChecksumIsRight(saved));
  EXPECT_EQ(std::uint8_t(saved[hexOffset]), 0xAB);
  // Checksum included, byte for byte; nothing marked or modified.
  EXPECT_EQ(HexBytes(), saved);
  // Every position is checked, so the written checksum bytes show no change mark either.
  for (qint32 p = 0; p < window.heData->Core().ChangeMarks().Length(); ++p)
    ASSERT_FALSE(window.heData->IsByteModified(p)) << p;
  EXPECT_FALSE(window.heData->DataModified());
  EXPECT_EQ(window.sbMain->lbModified->text(), QString());
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - wrong.mod"));

  // The edit before the save is still undone by Ctrl+Z, and the page is
  // unsaved again; so is it after a redo.
  Undo(2);
  EXPECT_EQ(window.heData->ByteAt(hexOffset), std::uint8_t(image[hexOffset]));
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - wrong.mod*"));
  EXPECT_EQ(window.sbMain->lbModified->text(), QStringLiteral("Modified"));
  Redo();
  // Redo brings back the first digit only, so just the high nibble is A.
  EXPECT_EQ(window.heData->ByteAt(hexOffset) >> 4, 0xA);
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - wrong.mod*"));

  // A "Save As..." right after a Save writes the module that was saved.
  nextSave = dir.filePath(QStringLiteral("again.mod"));
  // The module is saved again; Save As below must write these exact bytes.
  window.btSaveClick();
  const QByteArray again = Written();
  ASSERT_TRUE(module::ChecksumIsRight(again));
  const QString raw = dir.filePath(QStringLiteral("raw.bin"));
  nextSave = raw;
  // Save As writes the Hex page's raw bytes, equal here to the module just saved.
  window.acFileSaveAs->trigger();
  EXPECT_EQ(testutil::ReadFile(raw), again);

  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(UnsavedChanges, AnEditUndoneAfterASaveLeavesThePageSaved) {
  EditHexPage();
  nextSave = dir.filePath(QStringLiteral("saved.mod"));
  window.btSaveClick();
  ASSERT_FALSE(window.isWindowModified());
  // The second byte typed after the save puts the star back, and undoing its two digits removes
  // it.
  EditHexPage(0x77);
  EXPECT_TRUE(window.isWindowModified());
  Undo(2);
  EXPECT_EQ(window.heData->ByteAt(hexOffset), 0xAB);
  EXPECT_FALSE(window.isWindowModified());
  EXPECT_EQ(window.sbMain->lbModified->text(), QString());
}

TEST_F(UnsavedChanges, RedoOfAStepUndoneBeforeTheSaveIsUnsaved) {
  EditHexPage(0x11);
  const qint32 first = hexOffset;
  // The second byte goes to the next offset, so each byte has its own two steps.
  hexOffset += 1;
  EditHexPage(0x22);
  // Only the two digits of 0x22 are undone; 0x11 stays and is what the save writes.
  Undo(2);
  ASSERT_EQ(window.heData->ByteAt(hexOffset), std::uint8_t(built.Image[hexOffset]));
  nextSave = dir.filePath(QStringLiteral("saved.mod"));
  window.btSaveClick();
  ASSERT_EQ(std::uint8_t(Written()[first]), 0x11);
  ASSERT_FALSE(window.isWindowModified());
  // Only the last undone step comes back: the first digit.
  Redo();
  ASSERT_EQ(window.heData->ByteAt(hexOffset) >> 4, 0x2);
  EXPECT_TRUE(window.HexPageUnsaved());
  EXPECT_TRUE(window.isWindowModified());
}

TEST_F(UnsavedChanges, SaveAsLeavesTheHexPageUnsavedForTheModule) {
  EditHexPage();
  nextSave = dir.filePath(QStringLiteral("page.bin"));
  // Save As writes a raw file, not the module.
  window.acFileSaveAs->trigger();
  // The raw file has the bytes: not modified against it. The module does not.
  EXPECT_EQ(window.sbMain->lbModified->text(), QString());
  EXPECT_TRUE(window.HexPageUnsaved());
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - 21.mod*"));
  nextAnswer = TUnsavedAnswer::Cancel;
  EXPECT_FALSE(window.close());
  EXPECT_EQ(questions, QStringList{HexQuestion.arg(QStringLiteral("closing"))});
}

// A module with a wrong checksum, compare mode on and an attribute selected fill the views that a
// failed open must empty.
TEST_F(UnsavedChanges, NothingOfThePreviousModuleStaysOnShowAfterAnUndecodableOpen) {
  TModuleOptions options;
  options.FixChecksum = false;
  // The second attribute's value is 150, not 140, so comparing with 21.mod has a difference to
  // show.
  options.Attributes = {{0x01, 0x000F, 200, 200, 0, 0, 51}, {0x05, 0x0032, 150, 140, 37, 0, 100}};
  window.OpenModule(Write("wrong.mod", Build(options).Image));
  nextOpen = path; // differs in the second attribute's value
  window.miCompare->trigger();
  ASSERT_TRUE(window.miCompare->isChecked());
  window.SmartList->setCurrentItem(window.SmartList->topLevelItem(1));
  ASSERT_FALSE(window.heAtt->ReadOnlyView());
  ASSERT_FALSE(window.laChecksum->text().isEmpty());
  ASSERT_FALSE(window.sbMain->lbChecksum->text().isEmpty());

  errors.clear();
  // Three bytes cannot be decoded: the first error line reads "Stream read error".
  nextOpen = Write("three.mod", QByteArray("abc"));
  window.btOpenClick();
  EXPECT_EQ(testutil::FirstLines(errors), QStringList{QStringLiteral("Stream read error")});
  EXPECT_EQ(window.laChecksum->text(), QString());
  EXPECT_EQ(window.sbMain->lbChecksum->text(), QString());
  // The attribute view falls back to 12 zero bytes, read-only.
  EXPECT_EQ(window.heAtt->DataSize(), 12);
  for (qint32 p = 0; p < 12; ++p)
    EXPECT_EQ(window.heAtt->ByteAt(p), 0) << p;
  EXPECT_TRUE(window.heAtt->ReadOnlyView());
  EXPECT_FALSE(window.miCompare->isChecked());
  EXPECT_EQ(window.SmartList->topLevelItemCount(), 0);
  EXPECT_FALSE(window.btSave2->isEnabled());
  EXPECT_TRUE(window.btSave->isEnabled()); // for the repair
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - three.mod"));
  EXPECT_EQ(window.sbMain->lbAttribute->text(), QString());
}
