/*
 * Builds the settings dialog and carries its commands to the two pages. The constructor lays out
 * the notebook above the button bar, then initializePart connects the bar to this object and makes
 * the pages, which share the one profile. Apply and Cancel both finish through dismiss, which
 * gives the modal run its result, and then close, after which the window deletes itself.
 */
#include "ui/settings/Settings.h"

#include "platform/ui/INotebook.h"
#include "resources/ResourceIds.h"
#include "ui/Look.h"
#include "ui/dialogs/ButtonBarConnection.h"
#include "ui/settings/AudioSettingsPage.h"
#include "ui/settings/DeviceSettingsPage.h"

namespace {

const std::string kTitle = "Settings";

// The frame's place on the desktop, from its top edge down.
constexpr long kLeft = 50;
constexpr long kTopGap = 55;
constexpr long kWidth = 436;
constexpr long kHeight = 460;
constexpr long kNotebookWidth = 400;
constexpr long kNotebookHeight = 367;

// The client canvas's grid: empty column 1 and rows 1 and 3 are the margins
// and the gap above the buttons.
constexpr unsigned long kContentColumn = 2;
constexpr unsigned long kNotebookRow = 2;
constexpr unsigned long kButtonRow = 4;

constexpr unsigned long kModalApplied = 1;
constexpr unsigned long kModalCancelled = 0;

}  // namespace

IStyle Settings::defaultStyle() {
  return (IFrameWindow::defaultStyle() - IFrameWindow::windowList - IFrameWindow::minimizeButton -
          IFrameWindow::maximizeButton - IFrameWindow::hideButton) |
         IFrameWindow::dialogBorder | IFrameWindow::dialogBackground | IFrameWindow::noMoveWithOwner |
         IWindow::visible;
}

IRectangle Settings::defaultFramingSpec() {
  // Window coordinates start at the bottom left, so the gap and the height are taken from the
  // desktop's height: at 768 the bottom edge is 768 - 55 - 460 = 253 and the top edge 713.
  const long desktopHeight = IWindow::desktopWindow()->size().height();
  return IRectangle(IPoint(kLeft, desktopHeight - kTopGap - kHeight), ISize(kWidth, kHeight));
}

std::string Settings::defaultTitle() { return kTitle; }

Settings::Settings(unsigned long id, IWindow* parent, IWindow* owner, IProfile* profile, const IRectangle& rectangle,
                   IStyle style, const std::string& title)
    : IFrameWindow(id, parent, owner, rectangle, style, title),
      clientCanvas_(FID_CLIENT, this, this),
      buttonBar_(ids::window::kButtonBar, &clientCanvas_, &clientCanvas_),
      profile(profile) {
  // The rectangle is empty because the canvas places the notebook, with the minimum size set below
  // as its lower bound.
  notebook = new INotebook(ids::window::kSettingsNotebook, &clientCanvas_, &clientCanvas_, IRectangle(),
                           INotebook::majorTabsOnTop | INotebook::statusTextRight | INotebook::tabbedDialog);
  notebook->setFont(look::dialogFont());
  notebook->setMinimumSize(ISize(kNotebookWidth, kNotebookHeight));
  clientCanvas_.addToCell(notebook, kContentColumn, kNotebookRow);
  clientCanvas_.addToCell(&buttonBar_, kContentColumn, kButtonRow);
  clientCanvas_.setFont(look::dialogFont());
  setClient(&clientCanvas_);
  // Must follow the making of the notebook, which the pages take as an argument. Called from a
  // constructor, it runs this class's version even when a derived class overrides it.
  initializePart();
  setAutoDeleteObject();
  setFocus();
}

void Settings::initializePart() {
  enableNotification();
  clientCanvas_.enableNotification();
  notebook->enableNotification();
  buttonBar_.enableNotification();
  notebook->show();
  clientCanvas_.setBackgroundColor(IColor::paleGray());

  connection->source = &buttonBar_;
  connection->target = this;
  connection->enableNotification();
  connection->handleNotificationsFor(buttonBar_);

  devicePage_ = new DeviceSettingsPage(ids::window::kDeviceSettingsPage, this, this, notebook);
  audioPage_ = new AudioSettingsPage(ids::window::kAudioSettingsPage, this, this, notebook);
  devicePage_->setProfile(profile);
  audioPage_->setProfile(profile);
}

Settings::~Settings() {
  // The button bar is a member and still exists here; it is destroyed only after this body.
  connection->stopHandlingNotificationsFor(buttonBar_);
  // The pages go before the notebook that shows them. The client is cleared last, so the frame
  // does not keep a canvas that is destroyed before its base class.
  delete devicePage_;
  delete audioPage_;
  delete notebook;
  setClient(nullptr);
}

// Both pages are always asked: the device page's keys stay written even
// when the audio page refuses.
void Settings::apply() {
  // With an odd buffer count such as 3 the audio page returns -1, and the dialog stays open for a
  // correction.
  const std::int32_t device = devicePage_->apply();
  const std::int32_t audio = audioPage_->apply();
  if (device != 0 || audio != 0) return;
  dismiss(kModalApplied);
  close();
}

void Settings::cancel() {
  dismiss(kModalCancelled);
  close();
}

void Settings::help() {}
