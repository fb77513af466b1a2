// The open dialog on Qt Widgets, installed as IFileDialog's implementation
// with the application object.

#include "platform/base/IFileDialog.h"

#include "platform/base/IWindow.h"
#include "platform/base/ModalScript.h"
#include "platform/ui/WindowLayer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

namespace {

// File names are the system's bytes; Qt's own conversion keeps them intact.
QString fromLocal(const std::string& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }
std::string toLocal(const QString& name) { return QFile::encodeName(name).toStdString(); }

// An initial name taken apart. At most one of nameFilter and fileName is filled, depending on
// whether the last part holds a wildcard.
struct InitialName {
  std::string folder;  // absolute
  std::string nameFilter;
  std::string fileName;
};

InitialName splitInitialName(const std::string& initial) {
  const std::size_t slash = initial.rfind('/');
  // The slash stays with the folder, so that "/take.wav" gives "/" and not the empty string, which
  // means the current directory below.
  std::string folder = slash == std::string::npos ? std::string() : initial.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? initial : initial.substr(slash + 1);
  InitialName result;
  result.folder = toLocal(QDir(folder.empty() ? QDir::currentPath() : fromLocal(folder)).absolutePath());
  // Without a wildcard the name is taken literally, semicolons included.
  if (name.find_first_of("*?") == std::string::npos) {
    result.fileName = name;
    return result;
  }
  // "*.wav;*.aif" becomes the one filter "*.wav *.aif".
  for (char c : name) result.nameFilter += c == ';' ? ' ' : c;
  return result;
}

}  // namespace

namespace ui {

std::optional<std::string> showFileDialog(IWindow* owner, const IFileDialog::Settings& settings) {
  uitest::ModalScript* script = uitest::ModalScript::active();
  const HWND ownerHandle = owner ? owner->handle() : 0;
  const InitialName initial = splitInitialName(settings.fileName());

  QFileDialog dialog(owner ? ui::widgetOf(*owner) : nullptr, QString::fromStdString(settings.title()),
                     fromLocal(initial.folder));
  // Qt's own dialog on every desktop, the one the tests drive.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Accepts a name that does not exist too, so the caller must be ready for a file that cannot be
  // opened.
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!initial.nameFilter.empty()) dialog.setNameFilter(QString::fromStdString(initial.nameFilter));
  if (!initial.fileName.empty()) dialog.selectFile(fromLocal(initial.fileName));
  if (script) {
    // Queued before exec, so it runs inside the dialog's own event loop. The references stay valid
    // because exec does not return to this frame until the dialog is closed.
    QTimer::singleShot(0, &dialog, [&dialog, &initial, script, ownerHandle] {
      std::vector<std::string> filters;
      for (const QString& filter : dialog.nameFilters()) filters.push_back(filter.toStdString());
      auto answer = script->takeAnswer(uitest::ShownFileDialog{ownerHandle, dialog.windowTitle().toStdString(),
                                                               toLocal(dialog.directory().absolutePath()),
                                                               filters, initial.fileName});
      if (answer.step) {
        uitest::runStep(answer.step);
        // The step may have closed the dialog already; if not, it is cancelled here so that exec
        // can return.
        if (dialog.isVisible()) dialog.reject();
        return;
      }
      if (!answer.fileName) {
        dialog.reject();
        return;
      }
      dialog.selectFile(fromLocal(*answer.fileName));
      // The call goes through QDialog because accept is protected in QFileDialog; being virtual,
      // it still reaches that version.
      static_cast<QDialog&>(dialog).accept();  // QFileDialog::accept checks the name like the Open button
    });
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return toLocal(chosen.first());
}

}  // namespace ui
