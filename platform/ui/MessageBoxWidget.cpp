// The message box on Qt Widgets, installed as IMessageBox's implementation
// with the application object.

#include "platform/base/IMessageBox.h"

#include "platform/base/IWindow.h"
#include "platform/base/ModalScript.h"
#include "platform/ui/WindowLayer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <utility>
#include <vector>

namespace {

QMessageBox::Icon qtIcon(IMessageBox::Icon icon) {
  switch (icon) {
    case IMessageBox::Icon::error: return QMessageBox::Critical;
    case IMessageBox::Icon::warning: return QMessageBox::Warning;
    case IMessageBox::Icon::information: return QMessageBox::Information;
    case IMessageBox::Icon::none: break;
  }
  return QMessageBox::NoIcon;
}

// The reverse of qtIcon; icons that qtIcon never sets read back as none.
IMessageBox::Icon iconOf(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Critical: return IMessageBox::Icon::error;
    case QMessageBox::Warning: return IMessageBox::Icon::warning;
    case QMessageBox::Information: return IMessageBox::Icon::information;
    default: return IMessageBox::Icon::none;
  }
}

// The answer when no button was recorded as clicked: a box with only OK has no cancel to give.
IMessageBox::Response closeResponse(IMessageBox::Buttons buttons) {
  return buttons == IMessageBox::Buttons::ok ? IMessageBox::ok : IMessageBox::cancel;
}

using ButtonMap = std::vector<std::pair<QAbstractButton*, IMessageBox::Response>>;

// Adds the buttons and pairs each with its response. The order matters: the first becomes the
// default button and the last the escape button, which for a lone OK are the same one.
ButtonMap addButtons(QMessageBox& box, IMessageBox::Buttons buttons) {
  ButtonMap map;
  switch (buttons) {
    case IMessageBox::Buttons::ok:
      map.emplace_back(box.addButton(QMessageBox::Ok), IMessageBox::ok);
      break;
    case IMessageBox::Buttons::enterCancel:
      map.emplace_back(box.addButton(QStringLiteral("Enter"), QMessageBox::AcceptRole), IMessageBox::enter);
      map.emplace_back(box.addButton(QMessageBox::Cancel), IMessageBox::cancel);
      break;
    case IMessageBox::Buttons::retryCancel:
      map.emplace_back(box.addButton(QMessageBox::Retry), IMessageBox::retry);
      map.emplace_back(box.addButton(QMessageBox::Cancel), IMessageBox::cancel);
      break;
  }
  box.setDefaultButton(static_cast<QPushButton*>(map.front().first));
  box.setEscapeButton(map.back().first);
  return map;
}

// What the box shows, read from the widget itself.
uitest::ShownMessageBox readBack(const QMessageBox& box, HWND owner) {
  std::vector<std::string> texts;
  for (QAbstractButton* button : box.buttons()) texts.push_back(button->text().remove('&').toStdString());
  // The Enter button is a custom one and so is missing from the standard set: an enterCancel box
  // shows up here as Cancel alone.
  const auto standard = box.standardButtons();
  IMessageBox::Buttons buttons = IMessageBox::Buttons::ok;
  if (standard == (QMessageBox::Retry | QMessageBox::Cancel)) buttons = IMessageBox::Buttons::retryCancel;
  else if (standard == QMessageBox::Cancel) buttons = IMessageBox::Buttons::enterCancel;
  return {owner, box.windowTitle().toStdString(), box.text().toStdString(), iconOf(box.icon()), buttons,
          texts};
}

}  // namespace

namespace ui {

// Runs the box modally and turns the clicked button into a response. An active script is asked for
// its answer from inside the box's own event loop, so scripted and human choices end in the same
// code below.
IMessageBox::Response showMessageBox(IWindow* owner, const std::string& title, const std::string& text,
                                     IMessageBox::Icon icon, IMessageBox::Buttons buttons) {
  uitest::ModalScript* script = uitest::ModalScript::active();
  const HWND ownerHandle = owner ? owner->handle() : 0;
  QMessageBox box(owner ? ui::widgetOf(*owner) : nullptr);
  box.setWindowTitle(QString::fromStdString(title));
  // Plain text keeps Qt from reading markup characters in the message as formatting.
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(text));
  box.setIcon(qtIcon(icon));
  const ButtonMap map = addButtons(box, buttons);
  if (script) {
    // Queued before exec, the timer fires once the box's loop runs. The references stay good
    // because box and map outlive that loop, and the box as context drops the call if it is
    // destroyed first.
    QTimer::singleShot(0, &box, [&box, &map, script, ownerHandle] {
      auto answer = script->takeAnswer(readBack(box, ownerHandle));
      if (answer.step) {
        uitest::runStep(answer.step);
        // The step may already have ended the box, so it is closed only if still showing.
        if (box.isVisible()) box.close();
        return;
      }
      for (const auto& [button, response] : map)
        if (answer.response && *answer.response == response) {
          button->click();
          return;
        }
      // No answer, or one the box has no button for, such as retry on an OK box, closes it like
      // the escape button.
      box.close();
    });
  }
  box.exec();
  for (const auto& [button, response] : map)
    if (box.clickedButton() == button) return response;
  return closeResponse(buttons);
}

}  // namespace ui
